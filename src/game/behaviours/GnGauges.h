#pragma once
// Gauges of the timing levels.
//
// GnSetFillCount: an image's fill that drains every frame while running and
// that the player pushes up (AddFillCount, at most once a frame). The level
// is lost (state `mFsmName`) when the fill stays out of [mRangeMin,
// mRangeMax] for `mOutTime` seconds, or runs empty or full.
//
// GnSetKlFillMgr with GnSetKlFill: a drink timer. Every mOffsetTimer /
// mDrinkCount seconds the manager raises "ChangeUIFillCount" on the level bus
// with one share (1 / mDrinkCount), which every GnSetKlFill takes off its
// image, and enters `mDrinkName`. It goes on until StopFunc.

#include <string>

#include "engine/core/game_object.h"

namespace engine {
class Image;
class StateMachine;
}  // namespace engine

class GnSetFillCount : public engine::Component {
 public:
  std::string mFsmName;
  float mOrigValue = 0.6f;
  float mAllTime = 7;
  float mOffsetValue = 0;
  float mRangeMin = 0;
  float mRangeMax = 0;
  float mOutTime = 0;
  float timer = 0;
  engine::WeakRef<engine::Image> img;
  engine::WeakRef<engine::StateMachine> fsm;
  float mOffsetTime = 0;  // the drain per frame
  bool mIsAdd = false;
  bool mIsRun = false;
  float _offsetValue = 0;

  void StartFunc() { mIsRun = true; }
  void StopFunc() { mIsRun = false; }
  // Several calls in one frame push once.
  void AddFillCount() { mIsAdd = true; }

  void OnCreate() override;
  void Update(float dt) override;

 private:
  void judge(float dt);
};

class GnSetKlFill : public engine::Component {
 public:
  engine::WeakRef<engine::Image> mImg;

  void OnCreate() override;
  void OnDestroy() override;
};

class GnSetKlFillMgr : public engine::Component {
 public:
  std::string mDrinkName;
  int mDrinkCount = 0;
  float mOffsetTimer = 0;
  engine::WeakRef<engine::StateMachine> mFsm;
  float _offsetTime = 0;
  float offsetValue = 0;
  float _timer = 0;
  bool mIsRun = false;

  void StartFunc() { mIsRun = true; }
  void StopFunc() { mIsRun = false; }
  // Restarts the rhythm from 0.
  void InitFunc();

  void OnCreate() override;
  void Update(float dt) override;

 private:
  bool m_Valid = false;
};
