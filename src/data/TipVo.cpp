#include "data/TipVo.h"

#include <nlohmann/json.hpp>

#include "data/ZRJsonField.h"
#include "data/ZRLangText.h"

void from_json(const nlohmann::json& j, TipVo& r) {
  Zarn::ReadJsonField(j, "LevelID", r.LevelID);
  Zarn::ReadJsonField(j, "LangTxt", r.LangTxt);
}

const std::string& TipVo::GetLang(const std::string& lang) const { return Zarn::LangOrEnglish(LangTxt, lang); }
