#pragma once
// Puts an item into the bag's queue from a level script: at once when
// `IsExecute` is true, otherwise when the machine's object is tapped while
// the state is active (the tap also sends `PickUpEvent` to the machine).

#include <string>

#include "engine/fsm/state_machine.h"
#include "ui/ZREventTriggerListener.h"

class EXPickUpItem : public engine::FsmAction {
 public:
  engine::FsmInt ItemID;
  engine::FsmBool IsExecute;
  std::string PickUpEvent;

  ~EXPickUpItem() override;
  void OnEnter() override;
  void OnExit() override;

  void onPointerClick(engine::GameObject* go, engine::PointerEventData& eventData);

  engine::WeakRef<Zarn::ZREventTriggerListener> m_EventListener;
};
