#pragma once
// The component every level scene carries on one of its root objects. While
// the level is up it keeps the HUD shown, owns the current stage and drives the
// stage transition, shows the first-time guide once and asks for the level's
// ads; when the level's script declares the game over it clears the scene's
// root objects (all but the camera) one frame later, so that only the result
// panel on the persistent canvas remains. The HUD and an open guide go with
// the level.

#include <any>
#include <cstdint>
#include <span>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/routine.h"

class EXStageTransitionBase;

class LevelScene : public engine::Component {
 public:
  void OnCreate() override;
  void OnStart() override;
  void OnDestroy() override;

  std::int32_t m_TotalStage = 1;
  // 1-based; the authored value is the starting stage.
  std::int32_t m_CurStage = 1;
  engine::WeakRef<EXStageTransitionBase> m_Transition;

 private:
  void onChangeStage(const std::string& tag, std::span<const std::any> args);
  void onGameOver(const std::string& tag, std::span<const std::any> args);
  engine::Routine delay();
};
