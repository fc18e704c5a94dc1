#pragma once
// An item of the levels that drag scene objects.

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "data/ITabItem.h"

class GnBagItem : public Zarn::ITabItemWith1Key<std::int32_t> {
 public:
  // item number carried by the draggable object
  std::int32_t ID = 0;
  // drag image sprite in the item atlas; "null" keeps the template's own
  std::string IconUrl;
  // scene objects the item may be dropped on
  std::vector<std::string> UseTarget;
  std::string PrefabName;

  std::int32_t GetKey1() const override { return ID; }
};

// Members absent or null keep their defaults; a member of the wrong form
// throws with its name. The second form takes texts and arrays out of `j`
// instead of copying them (a table's loader, which owns its parsed tree).
void from_json(const nlohmann::json& j, GnBagItem& r);
void from_json(nlohmann::json&& j, GnBagItem& r);
