#include "data/GnLvelClothCfg.h"

#include <nlohmann/json.hpp>

#include "data/ZRJsonField.h"

namespace {

// The one list of the record's members, read from a const or a mutable tree.
template <class Json>
void ReadGnLvelClothCfgMembers(Json& j, GnLvelClothCfg& r) {
  Zarn::ReadJsonField(j, "ID", r.ID);
  Zarn::ReadJsonField(j, "WinCloth", r.WinCloth);
}

}  // namespace

void from_json(const nlohmann::json& j, GnLvelClothCfg& r) { ReadGnLvelClothCfgMembers(j, r); }
void from_json(nlohmann::json&& j, GnLvelClothCfg& r) { ReadGnLvelClothCfgMembers(j, r); }
