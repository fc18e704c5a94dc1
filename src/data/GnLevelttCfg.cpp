#include "data/GnLevelttCfg.h"

#include <nlohmann/json.hpp>

#include "data/ZRJsonField.h"

namespace {

// The one list of the record's members, read from a const or a mutable tree.
template <class Json>
void ReadGnLevelttCfgMembers(Json& j, GnLevelttCfg& r) {
  Zarn::ReadJsonField(j, "ID", r.ID);
  Zarn::ReadJsonField(j, "Speed", r.Speed);
  Zarn::ReadJsonField(j, "OffsetX", r.OffsetX);
  Zarn::ReadJsonField(j, "HorizontalX", r.HorizontalX);
  Zarn::ReadJsonField(j, "BgMoveSpeed", r.BgMoveSpeed);
}

}  // namespace

void from_json(const nlohmann::json& j, GnLevelttCfg& r) { ReadGnLevelttCfgMembers(j, r); }
void from_json(nlohmann::json&& j, GnLevelttCfg& r) { ReadGnLevelttCfgMembers(j, r); }
