#pragma once
// Level-script actions on animators: play a state, freeze an object in a
// pose, and turn named events into a state switch of another machine.

#include "engine/core/object.h"
#include "engine/fsm/state_machine.h"

namespace engine {
class Animator;
}

// While its state is active: an event named `listenerEvent` switches
// `FsmComponent` to `StateName` and, with `eatEvents`, is consumed. Never
// finishes by itself.
class EXAnimatorEventToState : public engine::FsmAction {
 public:
  engine::FsmMachineRef FsmComponent;
  engine::FsmString StateName;
  engine::FsmString listenerEvent;
  engine::FsmBool eatEvents;
  bool OnEvent(std::string_view event) override;
};

// Plays `stateName` on the target's animator (enabling a frozen one), on
// `layer` (any layer when unset) at `normalizedTime` (the current time when
// unset); with `everyFrame` again each frame.
class EXAnimatorPlay : public engine::FsmAction {
 public:
  engine::FsmTarget targetObject;
  engine::FsmString stateName;
  engine::FsmInt layer;
  engine::FsmFloat normalizedTime;
  bool everyFrame = false;
  void Reset() override;
  void OnEnter() override;
  void OnUpdate() override;

 private:
  void Play();
  engine::WeakRef<engine::Animator> _animator;
};

// Freezes the target in the pose of `stateName` at `normalizedTime` (0 when
// unset): the pose is applied now and the animator disabled.
class EXAnimatorStop : public engine::FsmAction {
 public:
  engine::FsmTarget targetObject;
  engine::FsmString stateName;
  engine::FsmInt layer;
  engine::FsmFloat normalizedTime;
  void OnEnter() override;

 private:
  engine::WeakRef<engine::Animator> _animator;
};

// Freezes the target on the first frame of `stateName`.
class EXAnimatorStopStart : public engine::FsmAction {
 public:
  engine::FsmTarget targetObject;
  engine::FsmString stateName;
  engine::FsmInt layer;
  void OnEnter() override;

 private:
  engine::WeakRef<engine::Animator> _animator;
};
