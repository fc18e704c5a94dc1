#include "data/AnswerVo.h"

#include <nlohmann/json.hpp>

#include "data/ZRJsonField.h"
#include "data/ZRLangText.h"

void ListFields(Zarn::ZRFieldList& fields, AnswerVo& r) {
  fields("LevelID", r.LevelID);
  fields("TipImg", r.TipImg);
  fields("LangTxt", r.LangTxt);
}

void from_json(const nlohmann::json& j, AnswerVo& r) { Zarn::ReadJsonFields(j, r); }

const std::string& AnswerVo::GetLang(const std::string& lang) const { return Zarn::LangOrEnglish(LangTxt, lang); }

std::string AnswerVo::GetTipImg(const std::string& lang) const {
  const auto comma = TipImg.find(',');
  if (comma == std::string::npos) return TipImg;
  if (lang == "zh-cn") return TipImg.substr(0, comma);
  const auto end = TipImg.find(',', comma + 1);
  return TipImg.substr(comma + 1, end == std::string::npos ? std::string::npos : end - comma - 1);
}
