#include "data/GnLvelClothCfg.h"

#include <nlohmann/json.hpp>

#include "data/ZRJsonField.h"

void from_json(const nlohmann::json& j, GnLvelClothCfg& r) {
  Zarn::ReadJsonField(j, "ID", r.ID);
  Zarn::ReadJsonField(j, "WinCloth", r.WinCloth);
}
