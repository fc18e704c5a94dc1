#include "data/GnBagItem.h"

#include <nlohmann/json.hpp>

#include "data/ZRJsonField.h"

void ListFields(Zarn::ZRFieldList& fields, GnBagItem& r) {
  fields("ID", r.ID);
  fields("IconUrl", r.IconUrl);
  fields("UseTarget", r.UseTarget);
  fields("PrefabName", r.PrefabName);
}

void from_json(const nlohmann::json& j, GnBagItem& r) { Zarn::ReadJsonFields(j, r); }
