#include "data/GnLevelttCfg.h"

#include <nlohmann/json.hpp>

#include "data/ZRJsonField.h"

void from_json(const nlohmann::json& j, GnLevelttCfg& r) {
  Zarn::ReadJsonField(j, "ID", r.ID);
  Zarn::ReadJsonField(j, "Speed", r.Speed);
  Zarn::ReadJsonField(j, "OffsetX", r.OffsetX);
  Zarn::ReadJsonField(j, "HorizontalX", r.HorizontalX);
  Zarn::ReadJsonField(j, "BgMoveSpeed", r.BgMoveSpeed);
}
