/*
 * Fills a slider at a steady rate and, when it is full, raises an event and switches a state
 * machine. Init sets the rate and the state name and starts the fill; Update advances it until the
 * value reaches 1. A pause event only clears the run flag, so StartRun can continue from the value
 * reached.
 */
#include "game/behaviours/GnUpdateSliderValue.h"

#include "engine/fsm/state_machine.h"
#include "engine/ui/slider.h"
#include "game/actions/EXHelpUtils.h"
#include "game/behaviours/GnBehaviourSupport.h"
#include "game/behaviours/GnEventManager.h"

void GnUpdateSliderValue::OnCreate() {
  if (!slider.Get()) slider = engine::WeakRef<engine::Slider>(gameObject().GetComponent<engine::Slider>());
  if (!fsm.Get()) fsm = engine::WeakRef<engine::StateMachine>(gameObject().GetComponent<engine::StateMachine>());
  Gn::Listen(*this, Gn::GnEventName::PauseSliderChange, [this] { mIsRun = false; });
}

void GnUpdateSliderValue::Init(float paraTime, std::string paraFsmName) {
  if (!slider.Get()) {
    Gn::ReportFieldError(*this, "GnUpdateSliderValue", "slider", "is missing");
    return;
  }
  // Written as a negation so that NaN is refused along with zero and negative times.
  if (!(paraTime > 0)) {
    Gn::ReportFieldError(*this, "GnUpdateSliderValue", "Init", "the fill time must be above 0");
    return;
  }
  mFsmName = std::move(paraFsmName);
  mAllTime = paraTime;
  // The rate is the share filled per second: a time of 4 gives 0.25.
  offsetTime = 1 / paraTime;
  slider.Get()->SetValue(0);
  mIsRun = true;
}

void GnUpdateSliderValue::StartRun() {
  // The rate is 0 until Init has succeeded, so a call before that starts nothing.
  if (slider.Get() && offsetTime > 0) mIsRun = true;
}

void GnUpdateSliderValue::ResetFunc() {
  if (engine::Slider* s = slider.Get()) s->SetValue(0);
}

void GnUpdateSliderValue::Update(float dt) {
  engine::Slider* s = slider.Get();
  if (!mIsRun || !s) return;
  s->SetValue(s->value() + offsetTime * dt);
  if (s->value() < 1) return;
  // Cleared first, so the full slider reports its end once.
  mIsRun = false;
  Gn::GnEventManager::Instance()->ExecuteEvent(Gn::GnEventName::PauseMoveRepeat);
  EXHelpUtils::ChangeFSMState(fsm.Get(), mFsmName);
}
