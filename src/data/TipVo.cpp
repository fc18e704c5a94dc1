#include "data/TipVo.h"

#include <nlohmann/json.hpp>

#include "data/ZRJsonField.h"
#include "data/ZRLangText.h"

namespace {

// The one list of the record's members, read from a const or a mutable tree.
template <class Json>
void ReadTipVoMembers(Json& j, TipVo& r) {
  Zarn::ReadJsonField(j, "LevelID", r.LevelID);
  Zarn::ReadJsonField(j, "LangTxt", r.LangTxt);
}

}  // namespace

void from_json(const nlohmann::json& j, TipVo& r) { ReadTipVoMembers(j, r); }
void from_json(nlohmann::json&& j, TipVo& r) { ReadTipVoMembers(j, r); }

const std::string& TipVo::GetLang(const std::string& lang) const { return Zarn::LangOrEnglish(LangTxt, lang); }
