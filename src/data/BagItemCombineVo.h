#pragma once
// A recipe: the ingredients that make one item.

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "data/ITabItem.h"

namespace Zarn {
class ZRFieldList;
}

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

// The members a table's text may hold, in the order they are checked.
void ListFields(Zarn::ZRFieldList& fields, BagItemCombineVo& r);
// Reads the listed members out of a parsed object: absent or null ones keep
// their defaults, one of the wrong form throws with its name.
void from_json(const nlohmann::json& j, BagItemCombineVo& r);
