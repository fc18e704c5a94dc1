#pragma once
// The winning outfit of the dress-up level.

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "data/ITabItem.h"

namespace Zarn {
class ZRFieldList;
}

class GnLvelClothCfg : public Zarn::ITabItemWith1Key<std::int32_t> {
 public:
  std::int32_t ID = 0;
  // sprite names that make up the outfit
  std::vector<std::string> WinCloth;

  std::int32_t GetKey1() const override { return ID; }
};

// The members a table's text may hold, in the order they are checked.
void ListFields(Zarn::ZRFieldList& fields, GnLvelClothCfg& r);
// Reads the listed members out of a parsed object: absent or null ones keep
// their defaults, one of the wrong form throws with its name.
void from_json(const nlohmann::json& j, GnLvelClothCfg& r);
