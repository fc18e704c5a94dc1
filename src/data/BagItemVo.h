#pragma once
// An item that can be picked up into the bag.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "data/ITabItem.h"

namespace Zarn {
class ZRFieldList;
}

class BagItemVo : public Zarn::ITabItemWith1Key<std::int32_t> {
 public:
  // the number level scripts use for the item
  std::int32_t ID = 0;
  // sprite name in the item atlas
  std::string IconUrl;
  bool IsUse = false;
  // scene objects the item may be dropped on
  std::vector<std::string> UseTarget;
  bool IsShow = false;
  std::string ShowUrl;
  // the recipe CombineItemID is tested when the item enters the bag
  bool IsCanCombine = false;
  std::int32_t CombineItemID = 0;
  bool IsCanDecompose = false;
  std::int32_t DecomposeItemID = 0;
  // several stack in one bag slot
  bool IsPile = false;
  // largest stack of one slot
  std::int32_t NumPile = 0;
  std::string Sound;
  // drag image template; empty means "DragItem"
  std::string CustomPrefab;
  // colliders that react while the item is dragged; may be absent
  std::optional<std::vector<std::string>> Triggers;
  // cannot be dragged out of the bag; a click raises a level event
  bool IsOnlyClick = false;

  std::int32_t GetKey1() const override { return ID; }
  // A deep copy; the bag changes clones, never the table's records.
  BagItemVo Clone() const;
};

// The members a table's text may hold, in the order they are checked.
void ListFields(Zarn::ZRFieldList& fields, BagItemVo& r);
// Reads the listed members out of a parsed object: absent or null ones keep
// their defaults, one of the wrong form throws with its name.
void from_json(const nlohmann::json& j, BagItemVo& r);
