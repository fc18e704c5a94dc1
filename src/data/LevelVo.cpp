#include "data/LevelVo.h"

#include <nlohmann/json.hpp>

#include "data/ZRJsonField.h"

void ListFields(Zarn::ZRFieldList& fields, LevelVo& r) {
  fields("ID", r.ID);
  fields("Path", r.Path);
  fields("Order", r.Order);
  fields("AnswerID", r.AnswerID);
  fields("NextID", r.NextID);
  fields("LockType", r.LockType);
  fields("Img", r.Img);
}

void from_json(const nlohmann::json& j, LevelVo& r) { Zarn::ReadJsonFields(j, r); }

LevelVo LevelVo::Clone() const { return *this; }
