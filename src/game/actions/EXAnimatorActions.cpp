#include "game/actions/EXAnimatorActions.h"

#include "engine/anim/animator.h"

namespace {

// Plays the state, applies its pose at once and leaves the animator frozen there.
void FreezeIn(engine::Animator& animator, const std::string& state, int layer, float normalizedTime) {
  animator.Play(state, layer, normalizedTime);
  animator.Update(0);
  animator.SetEnabled(false);
}

}  // namespace

bool EXAnimatorEventToState::OnEvent(std::string_view event) {
  if (listenerEvent.IsNone() || listenerEvent.Value() != event) return false;
  if (engine::StateMachine* fsm = FsmComponent.Resolve(*this)) fsm->SwitchState(StateName.Value());
  return eatEvents.Value();
}

void EXAnimatorPlay::Reset() {
  stateName = std::string();
  layer.SetNone();
  normalizedTime.SetNone();
  everyFrame = false;
}

void EXAnimatorPlay::OnEnter() {
  engine::GameObject* go = targetObject.Resolve(*this);
  if (!go) {
    Finish();
    return;
  }
  _animator = go->GetComponent<engine::Animator>();
  if (engine::Animator* animator = _animator.Get(); animator && !animator->enabled()) animator->SetEnabled(true);
  Play();
  if (!everyFrame) Finish();
}

void EXAnimatorPlay::OnUpdate() { Play(); }

void EXAnimatorPlay::Play() {
  if (engine::Animator* animator = _animator.Get())
    animator->Play(stateName.Value(), layer.ValueOr(-1), normalizedTime.ValueOr(engine::Animator::kKeepTime));
}

void EXAnimatorStop::OnEnter() {
  if (engine::GameObject* go = targetObject.Resolve(*this)) {
    _animator = go->GetComponent<engine::Animator>();
    if (engine::Animator* animator = _animator.Get())
      FreezeIn(*animator, stateName.Value(), layer.ValueOr(-1), normalizedTime.ValueOr(0.0f));
  }
  Finish();
}

void EXAnimatorStopStart::OnEnter() {
  if (engine::GameObject* go = targetObject.Resolve(*this)) {
    _animator = go->GetComponent<engine::Animator>();
    if (engine::Animator* animator = _animator.Get()) FreezeIn(*animator, stateName.Value(), layer.ValueOr(-1), 0.0f);
  }
  Finish();
}
