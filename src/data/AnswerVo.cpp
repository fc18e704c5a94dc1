#include "data/AnswerVo.h"

#include <nlohmann/json.hpp>

#include "data/ZRJsonField.h"
#include "data/ZRLangText.h"

namespace {

// The one list of the record's members, read from a const or a mutable tree.
template <class Json>
void ReadAnswerVoMembers(Json& j, AnswerVo& r) {
  Zarn::ReadJsonField(j, "LevelID", r.LevelID);
  Zarn::ReadJsonField(j, "TipImg", r.TipImg);
  Zarn::ReadJsonField(j, "LangTxt", r.LangTxt);
}

}  // namespace

void from_json(const nlohmann::json& j, AnswerVo& r) { ReadAnswerVoMembers(j, r); }
void from_json(nlohmann::json&& j, AnswerVo& r) { ReadAnswerVoMembers(j, r); }

const std::string& AnswerVo::GetLang(const std::string& lang) const { return Zarn::LangOrEnglish(LangTxt, lang); }

std::string AnswerVo::GetTipImg(const std::string& lang) const {
  const auto comma = TipImg.find(',');
  if (comma == std::string::npos) return TipImg;
  if (lang == "zh-cn") return TipImg.substr(0, comma);
  const auto end = TipImg.find(',', comma + 1);
  return TipImg.substr(comma + 1, end == std::string::npos ? std::string::npos : end - comma - 1);
}
