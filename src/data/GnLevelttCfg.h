#pragma once
// Movement tuning of the moving-lane levels.

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "data/ITabItem.h"

namespace Zarn {
class ZRFieldList;
}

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

// The members a table's text may hold, in the order they are checked.
void ListFields(Zarn::ZRFieldList& fields, GnLevelttCfg& r);
// Reads the listed members out of a parsed object: absent or null ones keep
// their defaults, one of the wrong form throws with its name.
void from_json(const nlohmann::json& j, GnLevelttCfg& r);
