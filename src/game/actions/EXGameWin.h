#pragma once
// The last action of a level script: the level is won or lost. Both stop
// touches on the level's objects, tell the HUD and the bag, show the result
// panel (with the script's picture, when it has one) and end the level scene.
//
// `sprite` is an object value holding a sprite: a path ("Sprites/Win"),
// {"resource": "Sprites/Win", "kind": "sprite"}, or an object variable; unset,
// or holding anything but a sprite, the panel keeps its default picture.

#include <memory>

#include "engine/fsm/state_machine.h"

namespace engine {
class Sprite;
}

class EXGameWin : public engine::FsmAction {
 public:
  // Shown by the win panel instead of its default picture.
  engine::FsmResource<engine::Sprite> sprite;
  void OnEnter() override;
};

class EXGameLose : public engine::FsmAction {
 public:
  engine::FsmResource<engine::Sprite> sprite;
  void OnEnter() override;
};
