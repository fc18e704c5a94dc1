/*
 * Drives image fills over time and turns the outcome into state machine changes. The draining
 * gauge works alone: Update applies the drain and any pending push, then judge() decides whether
 * the run has ended. The drink timer is split in two halves that meet only on the level bus, where
 * the manager sends a float share and the listening images subtract it. Both drivers stay idle
 * until StartFunc.
 */
#include "game/behaviours/GnGauges.h"

#include <any>
#include <memory>

#include "engine/core/time.h"
#include "engine/fsm/state_machine.h"
#include "engine/ui/image.h"
#include "game/actions/EXHelpUtils.h"
#include "game/behaviours/GnEventManager.h"
#include "game/behaviours/LevelBehaviourUtil.h"

namespace {
// The frame time assumed when a gauge is made before any frame has run.
constexpr float kFirstFrameTime = 1.0f / 60.0f;
}  // namespace

// ---- GnSetFillCount -----------------------------------------------------------

void GnSetFillCount::OnCreate() {
  fsm = gameObject().GetComponent<engine::StateMachine>();
  img = gameObject().GetComponent<engine::Image>();
  // Written as !(x > 0) so that a NaN is refused along with zero and negatives. The drain then
  // stays 0 and only pushes move the fill.
  if (!(mAllTime > 0)) {
    level_behaviours::FieldError(*this, "GnSetFillCount", "mAllTime", "must be a positive number of seconds");
    mOffsetTime = 0;
  } else {
    // The drain is worked out once, from the length of the frame at creation. At 1/60 s and
    // mAllTime 7 it is about 0.00238, so a full image takes some 420 frames to empty.
    const float frame = engine::Time::deltaTime() > 0 ? engine::Time::deltaTime() : kFirstFrameTime;
    mOffsetTime = frame / mAllTime;
  }
  if (engine::Image* image = img.Get())
    image->SetFillAmount(mOrigValue);
  else
    level_behaviours::FieldError(*this, "GnSetFillCount", "img", "has no Image on the object");
  mIsAdd = false;
  mIsRun = false;
}

void GnSetFillCount::Update(float dt) {
  if (!mIsRun) return;
  engine::Image* image = img.Get();
  if (!image) return;
  // The drain also applies on a pushed frame, so a push nets mOffsetValue - mOffsetTime.
  _offsetValue = (mIsAdd ? mOffsetValue : 0.0f) - mOffsetTime;
  image->SetFillAmount(image->fillAmount() + _offsetValue);
  mIsAdd = false;
  judge(dt);
}

// Relies on Update having checked the image, hence the untested Get(). `timer` measures one
// unbroken stay outside the range: a single frame back inside sets it to 0.
void GnSetFillCount::judge(float dt) {
  const float fill = img.Get()->fillAmount();
  if (fill > mRangeMax || fill < mRangeMin)
    timer += dt;
  else
    timer = 0;
  // An empty or full image ends the run at once, whatever `timer` holds. mIsRun is cleared before
  // the state change, so a StartFunc made by the entered state is not undone.
  if (timer >= mOutTime || fill <= 0 || fill >= 1) {
    mIsRun = false;
    if (engine::StateMachine* machine = fsm.Get()) EXHelpUtils::ChangeFSMState(machine, mFsmName);
  }
}

// ---- GnSetKlFill --------------------------------------------------------------

void GnSetKlFill::OnCreate() {
  mImg = gameObject().GetComponent<engine::Image>();
  if (engine::Image* image = mImg.Get())
    image->SetFillAmount(1);
  else
    level_behaviours::FieldError(*this, "GnSetKlFill", "mImg", "has no Image on the object");
  Gn::GnEventManager::Instance()->AddEvent(Gn::GnEventName::ChangeUIFillCount,
                                           std::make_shared<Gn::GnEventEntry>(
                                               Gn::GnEventName::ChangeUIFillCount,
                                               [this](const std::string&, std::span<const std::any> para) {
                                                 engine::Image* image = mImg.Get();
                                                 if (!image || para.empty()) return;
                                                 // The pointer form of any_cast yields null instead
                                                 // of throwing, so an argument that is not exactly a
                                                 // float, such as a double, is ignored.
                                                 const float* share = std::any_cast<float>(&para[0]);
                                                 if (share) image->SetFillAmount(image->fillAmount() - *share);
                                               },
                                               this));
}

void GnSetKlFill::OnDestroy() { Gn::GnEventManager::Instance()->ClearDic(); }

// ---- GnSetKlFillMgr -----------------------------------------------------------

void GnSetKlFillMgr::OnCreate() {
  mFsm = gameObject().GetComponent<engine::StateMachine>();
  // Guards the divisions in InitFunc, so it has to be set before that call.
  m_Valid = mDrinkCount > 0 && mOffsetTimer > 0;
  if (mDrinkCount <= 0)
    level_behaviours::FieldError(*this, "GnSetKlFillMgr", "mDrinkCount", "must be at least 1");
  else if (!(mOffsetTimer > 0))
    level_behaviours::FieldError(*this, "GnSetKlFillMgr", "mOffsetTimer", "must be a positive number of seconds");
  InitFunc();
}

void GnSetKlFillMgr::InitFunc() {
  _timer = 0;
  if (!m_Valid) return;
  // With mOffsetTimer 10 and mDrinkCount 5, a share of 0.2 goes out every 2 seconds.
  _offsetTime = mOffsetTimer / static_cast<float>(mDrinkCount);
  offsetValue = 1.0f / static_cast<float>(mDrinkCount);
}

void GnSetKlFillMgr::Update(float dt) {
  if (!mIsRun || !m_Valid) return;
  _timer += dt;
  if (_timer < _offsetTime) return;
  // Subtracting instead of zeroing keeps the overshoot, so the rhythm does not drift. At most one
  // share goes out per frame; a long frame is caught up over the next ones.
  _timer -= _offsetTime;
  const std::any share = offsetValue;
  Gn::GnEventManager::Instance()->ExecuteEvent(Gn::GnEventName::ChangeUIFillCount,
                                               std::span<const std::any>(&share, 1));
  if (engine::StateMachine* machine = mFsm.Get()) EXHelpUtils::ChangeFSMState(machine, mDrinkName);
}
