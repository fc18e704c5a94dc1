#pragma once
// An achievement.

#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "data/ITabItem.h"

namespace Zarn {
class ZRFieldList;
}

class AchievementVo : public Zarn::ITabItemWith1Key<std::int32_t> {
 public:
  // stored in the save file when earned
  std::int32_t ID = 0;
  // sprite path of its picture
  std::string Path;

  std::int32_t GetKey1() const override { return ID; }
};

// The members a table's text may hold, in the order they are checked.
void ListFields(Zarn::ZRFieldList& fields, AchievementVo& r);
// Reads the listed members out of a parsed object: absent or null ones keep
// their defaults, one of the wrong form throws with its name.
void from_json(const nlohmann::json& j, AchievementVo& r);
