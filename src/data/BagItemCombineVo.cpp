#include "data/BagItemCombineVo.h"

#include <nlohmann/json.hpp>

#include "data/ZRJsonField.h"

namespace {

// The one list of the record's members, read from a const or a mutable tree.
template <class Json>
void ReadBagItemCombineVoMembers(Json& j, BagItemCombineVo& r) {
  Zarn::ReadJsonField(j, "ID", r.ID);
  Zarn::ReadJsonField(j, "ItemID", r.ItemID);
  Zarn::ReadJsonField(j, "Items", r.Items);
  Zarn::ReadJsonField(j, "ItemNums", r.ItemNums);
}

}  // namespace

void from_json(const nlohmann::json& j, BagItemCombineVo& r) { ReadBagItemCombineVoMembers(j, r); }
void from_json(nlohmann::json&& j, BagItemCombineVo& r) { ReadBagItemCombineVoMembers(j, r); }
