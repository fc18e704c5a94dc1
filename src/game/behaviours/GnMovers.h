#pragma once
// Per-frame movers of the level scenes. Their fields come from the scene;
// their operations are called by name from the level's state machines;
// they start and stop on the level bus ("Level22StartMove",
// "Level22StopMove", "PauseMoveRepeat") and report outcomes by switching
// the state machine on their own object. A mover missing a field it cannot
// work without logs one error naming its object, the field and the level,
// and then does nothing.

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "game/behaviours/Utils.h"

namespace engine {
class StateMachine;
}

// A mover with a set-up hook run when it is created.
class MoveBase : public engine::Component {
 public:
  bool isX = false;
  bool isRun = false;
  float speed = 0;

  void OnCreate() override { Init(); }
  virtual void Init() {}
};

// Slides its object along x (isX) or y at `speed` units a second; a speed
// of 0 from the scene means the tuning row's background speed.
class GnMoveSelf : public MoveBase {
 public:
  void Init() override;
  void Update(float dt) override;
  void StartRun() { isRun = true; }
  void StopRun() { isRun = false; }
};

// An endless strip of two tiles `offsetValue` apart: a tile that has run
// past `offsetValue` (or below -offsetValue when moving back) jumps by two
// spacings before it moves on.
class GnItemMove : public engine::Component {
 public:
  bool isX = false;
  float offsetValue = 0;
  std::vector<engine::WeakRef<engine::Transform>> trans;
  float speed = 0;
  bool isRun = false;

  void OnCreate() override;
  void Update(float dt) override;
  void StartRun();
  void StopRun() { isRun = false; }
  void ResetFunc();

 private:
  bool m_Usable = false;
};

// The runner's lane changes: one lane left or right per call, a bounce out
// by `offsetX` at half speed at either edge.
class GnMoveHorizontal : public engine::Component {
 public:
  float speed = 0;
  std::vector<float> horizontalXArray;
  float offsetX = 0;
  int curIndex = 0;
  float curX = 0;
  float nextX = 0;
  bool isReback = false;
  bool isRun = false;

  void OnCreate() override;
  void MoveToLeftFunc() { Move(-1); }
  void MoveToRightFunc() { Move(+1); }

 private:
  void Move(int direction);
  engine::Routine MoveRoutine();
  void SetLocalX(float x);

  float m_Timer = 0;
  bool m_Usable = false;
  engine::RoutineHandle m_Routine;
};

// A swing between two points, stopped by the player and judged against a
// target x, or stopped by the level's timer ("PauseMoveRepeat").
class GnMoveRepeat : public engine::Component {
 public:
  std::vector<engine::WeakRef<engine::Transform>> MoveRageTrans;
  std::vector<engine::Vec3> MoveRage;
  engine::WeakRef<engine::Transform> targetTrans;
  engine::Vec3 targetPos;
  float floatRange = 0;
  // Seconds of one pass; its sign is the direction. Exactly 1 swings back
  // and forth; any other value runs from the first point to the second and
  // starts again at the first. 0 is refused.
  float speed = 0;
  bool isRun = false;
  float offsetTime = 0;
  engine::WeakRef<engine::StateMachine> fsm;
  std::string mSuccFsmName;
  std::string mFailFsmName;

  void OnCreate() override;
  void Update(float dt) override;
  void Init(float paraRange, std::string sparaName, std::string fparaName);
  void StartRun();
  void StopRun(bool isDetect);
  void ResetFunc();

 private:
  void Setup();
  bool m_Usable = false;
};

// A flight along a quadratic curve from the object's start to a target,
// facing along the path; judged against a landing spot by JudgeDis().
class GnMoveToTargetByCurve : public engine::Component {
 public:
  static constexpr int kCurveSamples = 40;
  static constexpr float kArrivedDistance = 0.01f;

  std::string fsmName;
  float speed = 0;
  engine::WeakRef<engine::Transform> controlTrans;
  engine::WeakRef<engine::Transform> mTargetTrans;
  engine::WeakRef<engine::Transform> targetShouTrans;
  float radius = 0;
  std::string inRadiusFsmName;
  std::string outRadiusFsmName;
  engine::WeakRef<engine::StateMachine> mFsm;
  std::vector<engine::Vec3> pointsList;
  engine::Vec3 mOringinPos;
  float mOringinRotate = 0;
  bool isRun = false;
  int index = 0;

  void OnCreate() override;
  void Update(float dt) override;
  void InitFunc();
  void StopFunc();
  void ResetFunc();
  void JudgeDis();
};

// A slide toward a target along one axis that drags the main camera with
// it, the camera never going past local x kCameraMaxX.
class MoveTotarget : public engine::Component {
 public:
  static constexpr float kCameraMaxX = 8.55f;
  static constexpr float kArrivedDistance = 0.5f;

  bool isMoveCamera = true;
  std::string fsmName;
  float speed = 0;
  engine::Vec3 targetPos;
  engine::Vec3 dir;
  bool isRun = false;
  bool mIsX = false;
  engine::WeakRef<engine::StateMachine> fsm;
  float distance = 0;

  void OnCreate() override;
  void Update(float dt) override;
  void SetTargetPos(engine::Transform* trans, std::string _fsmName, bool isX);
};

// Shows a random cubic curve between two transforms as a row of small
// markers under `parent`, once, when first enabled.
class TestBersaier : public engine::Component {
 public:
  static constexpr int kSamples = 100;

  engine::WeakRef<engine::Transform> oringTrans;
  engine::WeakRef<engine::Transform> targetTrans;
  engine::WeakRef<engine::Transform> parent;
  Test test;

  void OnEnable() override;

 private:
  bool m_Built = false;
};
