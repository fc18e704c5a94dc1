#pragma once
// An achievement.

#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "data/ITabItem.h"

class AchievementVo : public Zarn::ITabItemWith1Key<std::int32_t> {
 public:
  // stored in the save file when earned
  std::int32_t ID = 0;
  // sprite path of its picture
  std::string Path;

  std::int32_t GetKey1() const override { return ID; }
};

// Members absent or null keep their defaults; a member of the wrong form
// throws with its name. The second form takes texts and arrays out of `j`
// instead of copying them (a table's loader, which owns its parsed tree).
void from_json(const nlohmann::json& j, AchievementVo& r);
void from_json(nlohmann::json&& j, AchievementVo& r);
