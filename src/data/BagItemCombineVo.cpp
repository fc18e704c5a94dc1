#include "data/BagItemCombineVo.h"

#include <nlohmann/json.hpp>

#include "data/ZRJsonField.h"

void ListFields(Zarn::ZRFieldList& fields, BagItemCombineVo& r) {
  fields("ID", r.ID);
  fields("ItemID", r.ItemID);
  fields("Items", r.Items);
  fields("ItemNums", r.ItemNums);
}

void from_json(const nlohmann::json& j, BagItemCombineVo& r) { Zarn::ReadJsonFields(j, r); }
