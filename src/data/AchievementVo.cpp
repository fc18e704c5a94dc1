#include "data/AchievementVo.h"

#include <nlohmann/json.hpp>

#include "data/ZRJsonField.h"

void ListFields(Zarn::ZRFieldList& fields, AchievementVo& r) {
  fields("ID", r.ID);
  fields("Path", r.Path);
}

void from_json(const nlohmann::json& j, AchievementVo& r) { Zarn::ReadJsonFields(j, r); }
