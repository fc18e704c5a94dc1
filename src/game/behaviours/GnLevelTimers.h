#pragma once
// Level behaviours that follow time or the level's stage.
//
// GnSetLv20AnimSpeed: a countdown in whole seconds (Entry) that sets an
// animator's speed from the three entries of `speedArry` by the time left:
// stage 2 - left / timeOffset (integer division), any stage other than 0 or
// 1 counting as 2. So the animation runs faster as the time runs out. When
// the count ends it enters `fsmName`.
//
// GnUvMove: scrolls the texture rectangle of a raw image.
//
// GnLevel23ShowZD: turns a page forward or back (states `nextPageFsm`,
// `prePageFsm`) when the level's stage changes.
//
// GnHideObjOnebyOne: hides `gos` one per HideOne call and enters
// `callBackState` after the last.

#include <any>
#include <span>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"

namespace engine {
class Animator;
class RawImage;
class StateMachine;
}  // namespace engine

class GnSetLv20AnimSpeed : public engine::Component {
 public:
  // Logged when the countdown ends with nowhere to go.
  static constexpr const char* kNoCallbackState = "回调状态未设置";

  std::vector<float> speedArry;
  int timeOffset = 0;
  std::string fsmName;
  int mSpeedIndex = 0;
  int mAllTime = 0;
  engine::WeakRef<engine::StateMachine> fsm;
  engine::WeakRef<engine::Animator> animator;

  void Entry(int timeCount);

  void OnCreate() override;

 private:
  engine::Routine count();
  void judgeSpeed();
};

class GnUvMove : public engine::Component {
 public:
  engine::Rect mUv;
  float mSpeed = 0;
  bool mIsX = false;
  bool mIsY = false;
  engine::WeakRef<engine::RawImage> mRImg;
  bool mIsPause = false;

  void PauseMove() { mIsPause = true; }
  void Restart() { mIsPause = false; }
  // The image follows on the next frame.
  void ResetUV() {
    mUv.x = 0;
    mUv.y = 0;
  }

  void OnEnable() override;
  void Update(float dt) override;

 private:
  bool m_Found = false;
};

class GnLevel23ShowZD : public engine::Component {
 public:
  std::string nextPageFsm;
  std::string prePageFsm;
  engine::WeakRef<engine::StateMachine> mFsm;

  void OnEnable() override;
  void OnDestroy() override;

 private:
  void onChangeStage(const std::string& tag, std::span<const std::any> args);
  bool m_Registered = false;
};

class GnHideObjOnebyOne : public engine::Component {
 public:
  std::vector<engine::WeakRef<engine::GameObject>> gos;
  std::string callBackState;
  int mIndex = 0;
  engine::WeakRef<engine::StateMachine> fsm;

  void HideOne();

  void OnCreate() override;
};
