#pragma once
// The tip shown for one AnswerID.

#include <cstdint>
#include <string>
#include <unordered_map>

#include <nlohmann/json_fwd.hpp>

#include "data/ITabItem.h"

namespace Zarn {
class ZRFieldList;
}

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

// The members a table's text may hold, in the order they are checked.
void ListFields(Zarn::ZRFieldList& fields, TipVo& r);
// Reads the listed members out of a parsed object: absent or null ones keep
// their defaults, one of the wrong form throws with its name.
void from_json(const nlohmann::json& j, TipVo& r);
