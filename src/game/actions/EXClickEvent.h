#pragma once
// Makes a state react to taps on its machine's object: while the state is
// active, a tap sends `Event` to `EventTarget`. The object catches hits of
// the main camera's 2D raycaster only while such a state is active.

#include <string>

#include "engine/core/delegate.h"
#include "engine/fsm/state_machine.h"
#include "ui/ZREventTriggerListener.h"

class EXClickEvent : public engine::FsmAction {
 public:
  engine::FsmEventTarget EventTarget;
  std::string Event;

  ~EXClickEvent() override;
  void OnEnter() override;
  void OnExit() override;

 private:
  void onPointerClick(engine::GameObject* go, engine::PointerEventData& eventData);

  engine::WeakRef<Zarn::ZREventTriggerListener> m_EventListener;
};
