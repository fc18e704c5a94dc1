#pragma once
// The winning outfit of the dress-up level.

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "data/ITabItem.h"

class GnLvelClothCfg : public Zarn::ITabItemWith1Key<std::int32_t> {
 public:
  std::int32_t ID = 0;
  // sprite names that make up the outfit
  std::vector<std::string> WinCloth;

  std::int32_t GetKey1() const override { return ID; }
};

// Members absent or null keep their defaults; a member of the wrong form
// throws with its name. The second form takes texts and arrays out of `j`
// instead of copying them (a table's loader, which owns its parsed tree).
void from_json(const nlohmann::json& j, GnLvelClothCfg& r);
void from_json(nlohmann::json&& j, GnLvelClothCfg& r);
