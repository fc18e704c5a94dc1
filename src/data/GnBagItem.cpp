#include "data/GnBagItem.h"

#include <nlohmann/json.hpp>

#include "data/ZRJsonField.h"

void from_json(const nlohmann::json& j, GnBagItem& r) {
  Zarn::ReadJsonField(j, "ID", r.ID);
  Zarn::ReadJsonField(j, "IconUrl", r.IconUrl);
  Zarn::ReadJsonField(j, "UseTarget", r.UseTarget);
  Zarn::ReadJsonField(j, "PrefabName", r.PrefabName);
}
