#include "data/TipVo.h"

#include <nlohmann/json.hpp>

#include "data/ZRJsonField.h"
#include "data/ZRLangText.h"

void ListFields(Zarn::ZRFieldList& fields, TipVo& r) {
  fields("LevelID", r.LevelID);
  fields("LangTxt", r.LangTxt);
}

void from_json(const nlohmann::json& j, TipVo& r) { Zarn::ReadJsonFields(j, r); }

const std::string& TipVo::GetLang(const std::string& lang) const { return Zarn::LangOrEnglish(LangTxt, lang); }
