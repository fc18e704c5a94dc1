#include "data/AchievementVo.h"

#include <nlohmann/json.hpp>

#include "data/ZRJsonField.h"

namespace {

// The one list of the record's members, read from a const or a mutable tree.
template <class Json>
void ReadAchievementVoMembers(Json& j, AchievementVo& r) {
  Zarn::ReadJsonField(j, "ID", r.ID);
  Zarn::ReadJsonField(j, "Path", r.Path);
}

}  // namespace

void from_json(const nlohmann::json& j, AchievementVo& r) { ReadAchievementVoMembers(j, r); }
void from_json(nlohmann::json&& j, AchievementVo& r) { ReadAchievementVoMembers(j, r); }
