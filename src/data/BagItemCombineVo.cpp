#include "data/BagItemCombineVo.h"

#include <nlohmann/json.hpp>

#include "data/ZRJsonField.h"

void from_json(const nlohmann::json& j, BagItemCombineVo& r) {
  Zarn::ReadJsonField(j, "ID", r.ID);
  Zarn::ReadJsonField(j, "ItemID", r.ItemID);
  Zarn::ReadJsonField(j, "Items", r.Items);
  Zarn::ReadJsonField(j, "ItemNums", r.ItemNums);
}
