/*
 * Moves level objects frame by frame or in a routine, and lets state machines know when some of
 * the moves end. The runner's pieces read the shared tuning row and start or freeze on the Level22
 * events of the level bus; the other movers are started by calls or by their own setup and finish
 * by entering a named state. Components that lack a needed scene field log it and stay idle. Some
 * positions are local and some are scene positions, so a comparison must stay within the space its
 * points were read in.
 */
#include "game/behaviours/GnMovers.h"

#include <algorithm>
#include <cmath>

#include "data/GnLevelttCfg.h"
#include "engine/core/time.h"
#include "engine/fsm/state_machine.h"
#include "engine/render/camera.h"
#include "game/actions/EXHelpUtils.h"
#include "game/behaviours/GnBehaviourSupport.h"
#include "game/behaviours/GnEventManager.h"

using engine::Transform;
using engine::Vec3;

namespace {

constexpr float kRadToDeg = 57.29578f;

// Returns a reference into `v`, so a caller changes the chosen coordinate in place and then writes
// the whole vector back to the transform.
float& Axis(Vec3& v, bool isX) { return isX ? v.x : v.y; }

// Does not overshoot: from 0 towards 10 with maxStep 4 it gives 4, 8 and then exactly 10. The test
// for a zero length avoids a division by zero when maxStep is negative.
Vec3 MoveTowards(Vec3 from, Vec3 to, float maxStep) {
  const Vec3 d = to - from;
  const float len = d.Length();
  if (len <= maxStep || len == 0) return to;
  return from + d * (maxStep / len);
}

// `v` given in the transform's own axes, moved by in the scene (rotation only).
void TranslateSelf(Transform& t, Vec3 v) {
  // The transform's rotation is in degrees while cos and sin take radians. At 90 degrees a move of
  // (1, 0) becomes (0, 1).
  const float rad = t.rotation() / kRadToDeg;
  const float c = std::cos(rad);
  const float s = std::sin(rad);
  t.SetPosition(t.position() + Vec3(v.x * c - v.y * s, v.x * s + v.y * c, v.z));
}

engine::StateMachine* OwnMachine(engine::WeakRef<engine::StateMachine>& slot, engine::Component& self) {
  // A machine already in the slot is kept; the object's own is looked up only for an empty slot.
  // The result can still be null.
  if (!slot.Get()) slot = engine::WeakRef<engine::StateMachine>(self.gameObject().GetComponent<engine::StateMachine>());
  return slot.Get();
}

}  // namespace

// ---- GnMoveSelf ---------------------------------------------------------------

void GnMoveSelf::Init() {
  // A speed of 0 counts as not set, and the tuning row fills it in. Without the row it stays 0,
  // and the object keeps its place even while isRun is true.
  if (speed == 0) {
    if (const GnLevelttCfg* row = Gn::RunnerTuning(*this, "GnMoveSelf")) speed = static_cast<float>(row->BgMoveSpeed);
  }
  Gn::Listen(*this, Gn::GnEventName::Level22StartMove, [this] { isRun = true; });
  Gn::Listen(*this, Gn::GnEventName::Level22StopMove, [this] { isRun = false; });
}

void GnMoveSelf::Update(float dt) {
  if (!isRun) return;
  Vec3 p = transform().localPosition();
  Axis(p, isX) += speed * dt;
  transform().SetLocalPosition(p);
}

// ---- GnItemMove ---------------------------------------------------------------

void GnItemMove::OnCreate() {
  const GnLevelttCfg* row = Gn::RunnerTuning(*this, "GnItemMove");
  if (!row) return;
  speed = static_cast<float>(row->BgMoveSpeed);
  if (trans.size() < 2 || !trans[0].Get() || !trans[1].Get()) {
    Gn::ReportFieldError(*this, "GnItemMove", "trans", "needs two tiles");
    return;
  }
  // Set before ResetFunc, which does nothing without it. The subscriptions come after the checks,
  // so a mover without its two tiles does not react to the start event.
  m_Usable = true;
  ResetFunc();
  Gn::Listen(*this, Gn::GnEventName::Level22StartMove, [this] { isRun = true; });
  Gn::Listen(*this, Gn::GnEventName::Level22StopMove, [this] { isRun = false; });
}

void GnItemMove::StartRun() {
  if (m_Usable) isRun = true;
}

void GnItemMove::ResetFunc() {
  if (!m_Usable) return;
  for (int i = 0; i < 2; ++i) {
    Transform* t = trans[static_cast<std::size_t>(i)].Get();
    if (!t) continue;
    Vec3 p = t->localPosition();
    // Tile 0 goes to 0 and tile 1 one offsetValue further on, the spacing that the wrap in Update
    // depends on. The other coordinates are left alone.
    Axis(p, isX) = i == 0 ? 0 : offsetValue;
    t->SetLocalPosition(p);
  }
}

void GnItemMove::Update(float dt) {
  if (!isRun || !m_Usable) return;
  for (auto& ref : trans) {
    Transform* t = ref.Get();
    if (!t) continue;
    Vec3 p = t->localPosition();
    float& c = Axis(p, isX);
    // Wrapping shifts a tile by two spacings instead of putting it at a fixed place, so the
    // overshoot is kept and no gap opens between the tiles. With offsetValue 10 and a positive
    // speed, a tile at 10.3 goes to -9.7 before this frame's step is added.
    if (speed > 0 && c >= offsetValue)
      c -= 2 * offsetValue;
    else if (speed <= 0 && c <= -offsetValue)
      c += 2 * offsetValue;
    c += speed * dt;
    t->SetLocalPosition(p);
  }
}

// ---- GnMoveHorizontal ---------------------------------------------------------

void GnMoveHorizontal::OnCreate() {
  const GnLevelttCfg* row = Gn::RunnerTuning(*this, "GnMoveHorizontal");
  if (!row) return;
  speed = static_cast<float>(row->Speed);
  horizontalXArray = Utils::Instance()->ConvertToFloatArray(row->HorizontalX);
  offsetX = static_cast<float>(row->OffsetX);
  if (horizontalXArray.size() < 2) {
    Gn::ReportFieldError(*this, "GnMoveHorizontal", "horizontalXArray",
                         "needs at least two lanes (HorizontalX of the tuning row)");
    return;
  }
  // Integer division picks the starting lane: index 1 of three lanes, index 2 of four.
  curIndex = static_cast<int>(horizontalXArray.size()) / 2;
  m_Usable = true;
  Gn::Listen(*this, Gn::GnEventName::Level22StopMove, [this] {
    // Frozen where it is: isRun stays set, so later moves are ignored.
    if (m_Routine) StopRoutine(m_Routine);
    m_Routine = {};
  });
}

// Picks the target and leaves the motion to MoveRoutine; a call during a move is dropped. Past the
// outer lanes the runner bounces: at index 2 of three lanes, with x 5, direction 1 and offsetX
// 0.4, nextX is 5.4 and curIndex stays 2. On a normal move curIndex changes at once, not on
// arrival.
void GnMoveHorizontal::Move(int direction) {
  if (!m_Usable || isRun) return;
  const int lanes = static_cast<int>(horizontalXArray.size());
  curIndex = std::clamp(curIndex, 0, lanes - 1);
  curX = horizontalXArray[static_cast<std::size_t>(curIndex)];
  const int next = curIndex + direction;
  if (next >= 0 && next < lanes) {
    curIndex = next;
    nextX = horizontalXArray[static_cast<std::size_t>(next)];
    isReback = false;
  } else {
    nextX = curX + static_cast<float>(direction) * offsetX;
    isReback = true;
  }
  m_Routine = StartRoutine(MoveRoutine());
}

void GnMoveHorizontal::SetLocalX(float x) {
  Vec3 p = transform().localPosition();
  p.x = x;
  transform().SetLocalPosition(p);
}

engine::Routine GnMoveHorizontal::MoveRoutine() {
  isRun = true;
  m_Timer = 0;
  // The gap between the first two lanes stands for every pair, so unevenly spaced lanes all take
  // the same time. With a gap of 3, speed 6 and a frame of 0.02 s, step is 0.02 * 6 / 3 = 0.04, or
  // 25 steps a move. The step is fixed when the move starts. A bounce runs at half speed.
  const float distance = isReback ? offsetX : Utils::Instance()->UtilsAbs(horizontalXArray[0] - horizontalXArray[1]);
  const float rate = isReback ? speed * 0.5f : speed;
  // Lanes on one spot (or no bounce room) are reached in one step.
  const float step = distance > 0 ? engine::Time::deltaTime() * (rate / distance) : 1.0f;
  m_Timer += step;
  co_await engine::WaitForFrame{};
  for (;;) {
    SetLocalX(std::lerp(curX, nextX, std::clamp(m_Timer, 0.0f, 1.0f)));
    if (m_Timer >= 1) break;
    m_Timer += step;
    co_await engine::WaitForFrame{};
  }
  SetLocalX(nextX);
  if (isReback) {
    // The way back swaps the ends and reuses the same step, so both halves of a bounce take
    // equally many steps.
    m_Timer = 0;
    for (;;) {
      SetLocalX(std::lerp(nextX, curX, std::clamp(m_Timer, 0.0f, 1.0f)));
      if (m_Timer >= 1) break;
      m_Timer += step;
      co_await engine::WaitForFrame{};
    }
    SetLocalX(curX);
  }
  // Only now does Move accept another call. Emptying the handle keeps a later stop event from
  // stopping a routine that has already ended.
  isRun = false;
  m_Routine = {};
}

// ---- GnMoveRepeat -------------------------------------------------------------

void GnMoveRepeat::OnCreate() {
  OwnMachine(fsm, *this);
  // Read once, as a local position, because StopRun compares it with this object's local x.
  if (Transform* t = targetTrans.Get()) targetPos = t->localPosition();
  if (MoveRageTrans.size() < 2) {
    Gn::ReportFieldError(*this, "GnMoveRepeat", "MoveRageTrans", "needs at least two points");
    return;
  }
  MoveRage.clear();
  for (std::size_t i = 0; i < MoveRageTrans.size(); ++i) {
    Transform* t = MoveRageTrans[i].Get();
    if (!t) {
      Gn::ReportFieldError(*this, "GnMoveRepeat", "MoveRageTrans", "point " + std::to_string(i) + " is missing");
      // A partly filled list is emptied again, since ResetFunc takes a non-empty list as
      // permission to use point 0.
      MoveRage.clear();
      return;
    }
    MoveRage.push_back(t->position());
  }
  m_Usable = true;
  Setup();
}

void GnMoveRepeat::Setup() {
  offsetTime = 0;
  transform().SetPosition(MoveRage[0]);
  // The pause event stops the run without judging it, so neither the success nor the failure state
  // is entered.
  Gn::Listen(*this, Gn::GnEventName::PauseMoveRepeat, [this] { StopRun(false); });
}

void GnMoveRepeat::Init(float paraRange, std::string sparaName, std::string fparaName) {
  offsetTime = 0;
  floatRange = paraRange;
  mSuccFsmName = std::move(sparaName);
  mFailFsmName = std::move(fparaName);
  StartRun();
}

void GnMoveRepeat::StartRun() {
  if (!m_Usable) return;
  if (speed == 0) {
    Gn::ReportFieldError(*this, "GnMoveRepeat", "speed", "the time of one pass cannot be 0");
    return;
  }
  isRun = true;
}

void GnMoveRepeat::Update(float dt) {
  if (!isRun || !m_Usable) return;
  offsetTime += dt / speed;
  // Only the first two points span the path; further ones are not used here. The clamp puts the
  // frame that passes an end exactly on that end.
  transform().SetPosition(Vec3::Lerp(MoveRage[0], MoveRage[1], std::clamp(offsetTime, 0.0f, 1.0f)));
  if (offsetTime >= 1 || offsetTime <= 0) {
    const bool swings = speed == 1;
    speed = -speed;
    offsetTime = swings ? 1.0f : 0.0f;
  }
}

// Both kinds of stop raise the slider event, but only a detecting one compares positions. With the
// target at x 3 and floatRange 0.5, stopping at 3.4 succeeds and at 3.6 fails.
void GnMoveRepeat::StopRun(bool isDetect) {
  Gn::GnEventManager::Instance()->ExecuteEvent(Gn::GnEventName::PauseSliderChange);
  isRun = false;
  if (!isDetect) return;
  const float off = Utils::Instance()->UtilsAbs(transform().localPosition().x - targetPos.x);
  EXHelpUtils::ChangeFSMState(fsm.Get(), off <= floatRange ? mSuccFsmName : mFailFsmName);
}

// Leaves isRun as it is, so a mover that is running carries on from the first point.
void GnMoveRepeat::ResetFunc() {
  if (MoveRage.empty()) return;
  offsetTime = 0;
  transform().SetPosition(MoveRage[0]);
}

// ---- GnMoveToTargetByCurve ----------------------------------------------------

void GnMoveToTargetByCurve::OnCreate() {
  // The starting pose must be stored before InitFunc, which puts the object back into it and
  // begins the curve there.
  mOringinPos = transform().localPosition();
  mOringinRotate = transform().localRotation();
  OwnMachine(mFsm, *this);
  InitFunc();
}

// Can be called again to repeat the flight from the stored pose. The curve is built from local
// positions, so this object, the target and the control point need to share one parent space.
void GnMoveToTargetByCurve::InitFunc() {
  ResetFunc();
  Transform* target = mTargetTrans.Get();
  Transform* control = controlTrans.Get();
  if (!target || !control) {
    Gn::ReportFieldError(*this, "GnMoveToTargetByCurve", target ? "controlTrans" : "mTargetTrans", "is missing");
    isRun = false;
    return;
  }
  pointsList =
      Utils::Instance()->GetBersaier2(kCurveSamples, mOringinPos, target->localPosition(), control->localPosition());
  isRun = true;
  index = 0;
}

void GnMoveToTargetByCurve::Update(float dt) {
  if (!isRun) return;
  // An empty curve ends here quietly, without entering fsmName.
  if (index < 0 || index >= static_cast<int>(pointsList.size())) {
    isRun = false;
    return;
  }
  const Vec3 goal = pointsList[static_cast<std::size_t>(index)];
  // What is left of a step on reaching a sample is not carried on to the next one, so samples
  // closer together than speed * dt slow the flight down.
  const Vec3 p = MoveTowards(transform().localPosition(), goal, speed * dt);
  transform().SetLocalPosition(p);
  if ((goal - p).Length() >= kArrivedDistance) return;
  ++index;
  if (index >= static_cast<int>(pointsList.size())) {
    isRun = false;
    EXHelpUtils::ChangeFSMState(mFsm.Get(), fsmName);
    return;
  }
  // Turns the object along the segment it is about to fly: from (0, 0) to (1, 1) that is 45
  // degrees. The return above guarantees that a next sample exists.
  const Vec3 d = pointsList[static_cast<std::size_t>(index)] - pointsList[static_cast<std::size_t>(index - 1)];
  transform().SetLocalRotation(std::atan2(d.y, d.x) * kRadToDeg);
}

void GnMoveToTargetByCurve::JudgeDis() {
  engine::StateMachine* machine = mFsm.Get();
  if (!machine) return;
  Transform* spot = targetShouTrans.Get();
  if (!spot) {
    Gn::ReportFieldError(*this, "GnMoveToTargetByCurve", "targetShouTrans", "is missing");
    return;
  }
  // A hit ends the flight, while a miss only changes the state and lets the object fly on. The hit
  // state is entered before StopFunc, which deactivates this object.
  if ((transform().localPosition() - spot->localPosition()).Length() <= radius) {
    EXHelpUtils::ChangeFSMState(machine, inRadiusFsmName);
    StopFunc();
  } else {
    EXHelpUtils::ChangeFSMState(machine, outRadiusFsmName);
  }
}

void GnMoveToTargetByCurve::StopFunc() {
  isRun = false;
  ResetFunc();
  gameObject().SetActive(false);
}

void GnMoveToTargetByCurve::ResetFunc() {
  transform().SetLocalPosition(mOringinPos);
  transform().SetLocalRotation(mOringinRotate);
}

// ---- MoveTotarget -------------------------------------------------------------

void MoveTotarget::OnCreate() { OwnMachine(fsm, *this); }

void MoveTotarget::SetTargetPos(Transform* trans, std::string _fsmName, bool isX) {
  if (!trans) {
    Gn::ReportFieldError(*this, "MoveTotarget", "SetTargetPos", "has no target");
    return;
  }
  targetPos = trans->position();
  // `dir` keeps its full length, so speed is a share of the starting distance per second: over 10
  // units, a speed of size 0.5 covers 5 units a second. It runs from the target to the object, so
  // a negative speed closes the gap.
  dir = transform().position() - targetPos;
  if (isX)
    dir.y = 0;
  else
    dir.x = 0;
  dir.z = 0;
  mIsX = isX;
  fsmName = std::move(_fsmName);
  isRun = true;
}

void MoveTotarget::Update(float dt) {
  if (!isRun) return;
  const Vec3 step = dir * (dt * speed);
  TranslateSelf(transform(), step);
  if (engine::Camera* cam = engine::Camera::main()) {
    Transform& ct = cam->transform();
    // The camera takes the object's step, turned by its own rotation, until it reaches
    // kCameraMaxX. The limit below holds even when isMoveCamera is off.
    if (isMoveCamera && ct.localPosition().x < kCameraMaxX) TranslateSelf(ct, step);
    if (ct.localPosition().x > kCameraMaxX) {
      Vec3 p = ct.localPosition();
      p.x = kCameraMaxX;
      ct.SetLocalPosition(p);
    }
  }
  const Vec3 here = transform().position();
  // Only the travelled axis is measured; the other was zeroed in `dir` and may never match the
  // target.
  distance = mIsX ? std::fabs(here.x - targetPos.x) : std::fabs(here.y - targetPos.y);
  if (distance < kArrivedDistance) {
    // Cleared before the state change, so a SetTargetPos made by the entered state can start the
    // next move.
    isRun = false;
    if (!fsmName.empty()) EXHelpUtils::ChangeFSMState(fsm.Get(), fsmName);
  }
}

// ---- TestBersaier -------------------------------------------------------------

void TestBersaier::OnEnable() {
  if (m_Built) return;
  // Set before the fields are checked, so a failed first enable is not retried and later enables
  // do not create the cubes twice.
  m_Built = true;
  Transform* from = oringTrans.Get();
  Transform* to = targetTrans.Get();
  if (!from || !to) {
    Gn::ReportFieldError(*this, "TestBersaier", from ? "targetTrans" : "oringTrans", "is missing");
    return;
  }
  test = Test(kSamples, from->position(), to->position());
  for (const Vec3& p : test.posList) {
    engine::GameObject* cube = engine::GameObject::Create("Cube");
    cube->transform().SetParent(parent.Get(), false);
    cube->transform().SetLocalScale(Vec3(0.1f, 0.1f, 1));
    // The scene position is set after parenting, so the cube lands on its sample wherever the
    // parent stands.
    cube->transform().SetPosition(p);
  }
}
