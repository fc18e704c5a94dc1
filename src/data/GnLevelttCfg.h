#pragma once
// Movement tuning of the moving-lane levels.

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "data/ITabItem.h"

class GnLevelttCfg : public Zarn::ITabItemWith1Key<std::int32_t> {
 public:
  std::int32_t ID = 0;
  // horizontal movement speed
  double Speed = 0;
  // how far a mover on the outermost lane swings out before coming back
  double OffsetX = 0;
  // lane x positions, left to right
  std::vector<double> HorizontalX;
  // scrolling speed of the background and moving items
  double BgMoveSpeed = 0;

  std::int32_t GetKey1() const override { return ID; }
};

// Members absent or null keep their defaults; a member of the wrong form
// throws with its name. The second form takes texts and arrays out of `j`
// instead of copying them (a table's loader, which owns its parsed tree).
void from_json(const nlohmann::json& j, GnLevelttCfg& r);
void from_json(nlohmann::json&& j, GnLevelttCfg& r);
