#pragma once
// An item of the levels that drag scene objects.

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "data/ITabItem.h"

namespace Zarn {
class ZRFieldList;
}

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

// The members a table's text may hold, in the order they are checked.
void ListFields(Zarn::ZRFieldList& fields, GnBagItem& r);
// Reads the listed members out of a parsed object: absent or null ones keep
// their defaults, one of the wrong form throws with its name.
void from_json(const nlohmann::json& j, GnBagItem& r);
