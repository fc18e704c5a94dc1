#pragma once
// A recipe: the ingredients that make one item.

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "data/ITabItem.h"

class BagItemCombineVo : public Zarn::ITabItemWith1Key<std::int32_t> {
 public:
  // referenced by BagItemVo::CombineItemID
  std::int32_t ID = 0;
  // the item produced
  std::int32_t ItemID = 0;
  // ingredient item IDs
  std::vector<std::int32_t> Items;
  // how many of the ingredient at the same position are needed
  std::vector<std::int32_t> ItemNums;

  std::int32_t GetKey1() const override { return ID; }
};

// Members absent or null keep their defaults; a member of the wrong form
// throws with its name. The second form takes texts and arrays out of `j`
// instead of copying them (a table's loader, which owns its parsed tree).
void from_json(const nlohmann::json& j, BagItemCombineVo& r);
void from_json(nlohmann::json&& j, BagItemCombineVo& r);
