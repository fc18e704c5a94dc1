#include "data/GnLvelClothCfg.h"

#include <nlohmann/json.hpp>

#include "data/ZRJsonField.h"

void ListFields(Zarn::ZRFieldList& fields, GnLvelClothCfg& r) {
  fields("ID", r.ID);
  fields("WinCloth", r.WinCloth);
}

void from_json(const nlohmann::json& j, GnLvelClothCfg& r) { Zarn::ReadJsonFields(j, r); }
