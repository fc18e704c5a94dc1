/*
 * Builds the shared error text of the level behaviours, taking the level's ID from the level
 * manager.
 */
#include "game/behaviours/LevelBehaviourUtil.h"

#include "data/LevelVo.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "game/flow/LevelManager.h"

namespace level_behaviours {

std::string CurrentLevelName() {
  LevelManager* manager = LevelManager::SP();
  // Either a missing manager or no current level ends in "(none)", so errors can also be logged
  // outside a level.
  const LevelVo* level = manager ? manager->CurLevelVo() : nullptr;
  return level ? "'" + level->ID + "'" : "(none)";
}

void FieldError(const engine::Component& who, std::string_view type, std::string_view field, std::string_view problem) {
  engine::Log::Errorf("{} on object '{}' in level {}: field '{}' {}", type, who.gameObject().name(), CurrentLevelName(),
                      field, problem);
}

}  // namespace level_behaviours
