#include "data/LevelVo.h"

#include <nlohmann/json.hpp>

#include "data/ZRJsonField.h"

void from_json(const nlohmann::json& j, LevelVo& r) {
  Zarn::ReadJsonField(j, "ID", r.ID);
  Zarn::ReadJsonField(j, "Path", r.Path);
  Zarn::ReadJsonField(j, "Order", r.Order);
  Zarn::ReadJsonField(j, "AnswerID", r.AnswerID);
  Zarn::ReadJsonField(j, "NextID", r.NextID);
  Zarn::ReadJsonField(j, "LockType", r.LockType);
  Zarn::ReadJsonField(j, "Img", r.Img);
}

LevelVo LevelVo::Clone() const { return *this; }
