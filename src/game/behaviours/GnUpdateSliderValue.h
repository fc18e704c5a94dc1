#pragma once
// A slider that fills from 0 in a given time and then stops the level's
// swing ("PauseMoveRepeat") and enters a state; a stopped swing pauses it
// ("PauseSliderChange"), so the two end each other.

#include <string>

#include "engine/core/game_object.h"

namespace engine {
class Slider;
class StateMachine;
}  // namespace engine

class GnUpdateSliderValue : public engine::Component {
 public:
  engine::WeakRef<engine::Slider> slider;
  bool mIsRun = false;
  float mAllTime = 0;
  float offsetTime = 0;
  engine::WeakRef<engine::StateMachine> fsm;
  std::string mFsmName;

  void OnCreate() override;
  void Update(float dt) override;
  void Init(float paraTime, std::string paraFsmName);
  void StartRun();
  void ResetFunc();
};
