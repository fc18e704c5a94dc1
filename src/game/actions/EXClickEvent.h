#pragma once
// Makes a state react to taps on its machine's object: while the state is
// active, a tap sends `Event` to `EventTarget`. The object catches hits of
// the main camera's 2D raycaster only while such a state is active.

#include <string>

#include "engine/core/delegate.h"
#include "engine/fsm/state_machine.h"
#include "engine/ui/event_interfaces.h"
#include "framework/IZRRaycastFilter.h"

// The pointer listener the click action puts on its object: passes clicks on
// to its subscribers and tells the framework's raycaster whether the object
// may be hit.
class EXClickListener : public engine::Component, public engine::IPointerClickHandler, public Zarn::IZRRaycastFilter {
 public:
  using VoidDelegate1 = engine::Delegate<void(engine::GameObject* go, engine::PointerEventData& eventData)>;

  engine::Event<engine::GameObject*, engine::PointerEventData&> OnClick;
  bool RaycasetValid = true;

  void OnPointerClick(engine::PointerEventData& eventData) override;
  bool IsRaycastValid() override { return RaycasetValid; }
};

class EXClickEvent : public engine::FsmAction {
 public:
  engine::FsmEventTarget EventTarget;
  std::string Event;

  ~EXClickEvent() override;
  void OnEnter() override;
  void OnExit() override;

 private:
  void onPointerClick(engine::GameObject* go, engine::PointerEventData& eventData);

  engine::WeakRef<EXClickListener> m_EventListener;
};
