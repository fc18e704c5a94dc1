#include "data/GnBagItem.h"

#include <nlohmann/json.hpp>

#include "data/ZRJsonField.h"

namespace {

// The one list of the record's members, read from a const or a mutable tree.
template <class Json>
void ReadGnBagItemMembers(Json& j, GnBagItem& r) {
  Zarn::ReadJsonField(j, "ID", r.ID);
  Zarn::ReadJsonField(j, "IconUrl", r.IconUrl);
  Zarn::ReadJsonField(j, "UseTarget", r.UseTarget);
  Zarn::ReadJsonField(j, "PrefabName", r.PrefabName);
}

}  // namespace

void from_json(const nlohmann::json& j, GnBagItem& r) { ReadGnBagItemMembers(j, r); }
void from_json(nlohmann::json&& j, GnBagItem& r) { ReadGnBagItemMembers(j, r); }
