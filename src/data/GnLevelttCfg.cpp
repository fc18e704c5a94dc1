#include "data/GnLevelttCfg.h"

#include <nlohmann/json.hpp>

#include "data/ZRJsonField.h"

void ListFields(Zarn::ZRFieldList& fields, GnLevelttCfg& r) {
  fields("ID", r.ID);
  fields("Speed", r.Speed);
  fields("OffsetX", r.OffsetX);
  fields("HorizontalX", r.HorizontalX);
  fields("BgMoveSpeed", r.BgMoveSpeed);
}

void from_json(const nlohmann::json& j, GnLevelttCfg& r) { Zarn::ReadJsonFields(j, r); }
