#pragma once
// The tip shown for one AnswerID.

#include <cstdint>
#include <string>
#include <unordered_map>

#include <nlohmann/json_fwd.hpp>

#include "data/ITabItem.h"

class TipVo : public Zarn::ITabItemWith1Key<std::int32_t> {
 public:
  // equals the AnswerID of the levels that show this tip
  std::int32_t LevelID = 0;
  // tip text per language code
  std::unordered_map<std::string, std::string> LangTxt;

  std::int32_t GetKey1() const override { return LevelID; }
  // The text for `lang`, else the "en" text (every record has one; the
  // empty text stands in for a record that breaks that rule).
  const std::string& GetLang(const std::string& lang) const;
};

// Members absent or null keep their defaults; a member of the wrong form
// throws with its name. The second form takes texts and arrays out of `j`
// instead of copying them (a table's loader, which owns its parsed tree).
void from_json(const nlohmann::json& j, TipVo& r);
void from_json(nlohmann::json&& j, TipVo& r);
