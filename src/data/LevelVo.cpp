#include "data/LevelVo.h"

#include <nlohmann/json.hpp>

#include "data/ZRJsonField.h"

namespace {

// The one list of the record's members, read from a const or a mutable tree.
template <class Json>
void ReadLevelVoMembers(Json& j, LevelVo& r) {
  Zarn::ReadJsonField(j, "ID", r.ID);
  Zarn::ReadJsonField(j, "Path", r.Path);
  Zarn::ReadJsonField(j, "Order", r.Order);
  Zarn::ReadJsonField(j, "AnswerID", r.AnswerID);
  Zarn::ReadJsonField(j, "NextID", r.NextID);
  Zarn::ReadJsonField(j, "LockType", r.LockType);
  Zarn::ReadJsonField(j, "Img", r.Img);
}

}  // namespace

void from_json(const nlohmann::json& j, LevelVo& r) { ReadLevelVoMembers(j, r); }
void from_json(nlohmann::json&& j, LevelVo& r) { ReadLevelVoMembers(j, r); }

LevelVo LevelVo::Clone() const { return *this; }
