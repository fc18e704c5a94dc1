#pragma once
// The opening animation's exit, and a component that hides its own object
// when it first starts.

#include "engine/core/game_object.h"

class StartAnim : public engine::Component {
 public:
  // Called by name at the end of the animation (and by the skip button).
  void LoadToScene();
};

class HideSceneObjectScript : public engine::Component {
 public:
  void OnStart() override { gameObject().SetActive(false); }
};
