/*
 * Small components that react to a clock, a frame, a stage event or a direct call, three of which
 * answer by switching a state machine. The countdown runs as a routine that picks the animator's
 * speed once a second, while the scroller works in Update. The page turner listens on the
 * framework's bus, not the level bus, and so removes its own subscription when destroyed. The
 * components share no state with one another.
 */
#include "game/behaviours/GnLevelTimers.h"

#include "engine/anim/animator.h"
#include "engine/core/box.h"
#include "engine/core/log.h"
#include "engine/fsm/state_machine.h"
#include "engine/ui/raw_image.h"
#include "framework/ZREventManager.h"
#include "game/actions/EXEvent.h"
#include "game/actions/EXHelpUtils.h"
#include "game/behaviours/LevelBehaviourUtil.h"

// ---- GnSetLv20AnimSpeed -------------------------------------------------------

void GnSetLv20AnimSpeed::OnCreate() {
  animator = gameObject().GetComponent<engine::Animator>();
  fsm = gameObject().GetComponent<engine::StateMachine>();
}

void GnSetLv20AnimSpeed::Entry(int timeCount) {
  // Both checks must pass before the routine starts, because judgeSpeed indexes speedArry with 0
  // to 2 and divides by timeOffset.
  if (speedArry.size() != 3) {
    level_behaviours::FieldError(*this, "GnSetLv20AnimSpeed", "speedArry",
                                 "needs three speeds, has " + std::to_string(speedArry.size()));
    return;
  }
  if (timeOffset <= 0) {
    level_behaviours::FieldError(*this, "GnSetLv20AnimSpeed", "timeOffset", "must be at least 1 second");
    return;
  }
  mAllTime = timeCount;
  // Each Entry runs a count of its own; a second one does not stop the first.
  StartRoutine(count());
}

void GnSetLv20AnimSpeed::judgeSpeed() {
  // With timeOffset 10, 25 seconds left give 2 - 2 = 0, 15 give 1 and 5 give 2. 35 seconds left
  // give -1, which falls to stage 2.
  const int i = 2 - mAllTime / timeOffset;
  mSpeedIndex = (i == 0 || i == 1) ? i : 2;
  engine::Animator* anim = animator.Get();
  if (anim && anim->speed() != speedArry[static_cast<std::size_t>(mSpeedIndex)])
    anim->SetSpeed(speedArry[static_cast<std::size_t>(mSpeedIndex)]);
}

engine::Routine GnSetLv20AnimSpeed::count() {
  for (;;) {
    judgeSpeed();
    co_await engine::WaitForSeconds{1};
    // `before` is the time left ahead of this decrement, so Entry(3) waits three times and ends
    // with mAllTime at 0. A count of 0 or less still waits one second.
    const int before = mAllTime--;
    if (before <= 1) break;
  }
  engine::StateMachine* machine = fsm.Get();
  if (!machine || fsmName.empty()) {
    engine::Log::Errorf("{} ({} on object '{}' in level {})", kNoCallbackState, "GnSetLv20AnimSpeed",
                        gameObject().name(), level_behaviours::CurrentLevelName());
    co_return;
  }
  EXHelpUtils::ChangeFSMState(machine, fsmName);
}

// ---- GnUvMove -----------------------------------------------------------------

void GnUvMove::OnEnable() {
  // The rectangle is read on the first enable only, so enabling the object again keeps the
  // position scrolled to so far.
  if (m_Found) return;
  m_Found = true;
  mRImg = gameObject().GetComponent<engine::RawImage>();
  if (engine::RawImage* image = mRImg.Get())
    mUv = image->uvRect();
  else
    level_behaviours::FieldError(*this, "GnUvMove", "mRImg", "has no RawImage on the object");
}

void GnUvMove::Update(float dt) {
  if (mIsPause) return;
  engine::RawImage* image = mRImg.Get();
  if (!image) return;
  if (mIsX) mUv.x += mSpeed * dt;
  if (mIsY) mUv.y += mSpeed * dt;
  image->SetUvRect(mUv);
}

// ---- GnLevel23ShowZD ----------------------------------------------------------

void GnLevel23ShowZD::OnEnable() {
  if (m_Registered) return;
  Zarn::ZREventManager* bus = Zarn::ZREventManager::SP();
  // m_Registered stays false when there is no bus, so a later OnEnable tries again and OnDestroy
  // has nothing to remove.
  if (!bus) return;
  m_Registered = true;
  mFsm = gameObject().GetComponent<engine::StateMachine>();
  bus->AddEvent(EXEvent::ChangeStage, Zarn::ZREventHandler(this, &GnLevel23ShowZD::onChangeStage), this);
}

void GnLevel23ShowZD::OnDestroy() {
  if (m_Registered)
    if (Zarn::ZREventManager* bus = Zarn::ZREventManager::SP()) bus->RemoveAllEvent(this);
}

void GnLevel23ShowZD::onChangeStage(const std::string&, std::span<const std::any> args) {
  engine::StateMachine* machine = mFsm.Get();
  if (!machine || args.empty()) return;
  int step = 0;
  // An argument that Unbox refuses counts as 0 and therefore turns the page back, like any stage
  // other than 1.
  try {
    step = engine::Unbox<std::int32_t>(args[0]);
  } catch (const engine::BoxError&) {
    step = 0;
  }
  EXHelpUtils::ChangeFSMState(machine, step == 1 ? nextPageFsm : prePageFsm);
}

// ---- GnHideObjOnebyOne --------------------------------------------------------

void GnHideObjOnebyOne::OnCreate() {
  fsm = gameObject().GetComponent<engine::StateMachine>();
  if (gos.empty()) level_behaviours::FieldError(*this, "GnHideObjOnebyOne", "gos", "lists no objects");
}

void GnHideObjOnebyOne::HideOne() {
  const int count = static_cast<int>(gos.size());
  // After the last object further calls end here, so the final state is not entered again. With an
  // empty list it is not entered at all.
  if (mIndex >= count) return;
  // An object that is already gone still uses up its turn, so the index reaches the end
  // regardless.
  if (engine::GameObject* go = gos[static_cast<std::size_t>(mIndex)].Get()) go->SetActive(false);
  ++mIndex;
  if (mIndex == count)
    if (engine::StateMachine* machine = fsm.Get()) EXHelpUtils::ChangeFSMState(machine, callBackState);
}
