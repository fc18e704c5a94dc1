#pragma once
// The last action of a level script: the level is won or lost. Both stop
// touches on the level's objects, tell the HUD and the bag, show the result
// panel (with the script's picture, when it has one) and end the level scene.

#include <memory>

#include "engine/fsm/state_machine.h"

namespace engine {
class Sprite;
}

class EXGameWin : public engine::FsmAction {
 public:
  // Shown by the win panel instead of its default picture.
  std::shared_ptr<engine::Sprite> sprite;
  void OnEnter() override;
};

class EXGameLose : public engine::FsmAction {
 public:
  std::shared_ptr<engine::Sprite> sprite;
  void OnEnter() override;
};
