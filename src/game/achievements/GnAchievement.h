#pragma once
// A level script's collectible: on entry the state hides its machine's
// object when the achievement `achievementInt` is already earned; otherwise
// a tap on the object shows the pop-up (UI id 10) with the achievement,
// records it in the progress (saved at once), keeps it for the stage
// select's card, sends `achieventEvent` to the machine and finishes. The tap
// stays attached afterwards: a later tap only shows the pop-up again.
//
// An id that the achievement table lacks is logged with the id and the level
// when the state is entered; the object then stays in place and takes no tap.

#include <string>

#include "engine/fsm/state_machine.h"
#include "ui/ZREventTriggerListener.h"

class GnAchievement : public engine::FsmAction {
 public:
  engine::FsmInt achievementInt;
  // Spelled so.
  std::string achieventEvent;
  engine::WeakRef<Zarn::ZREventTriggerListener> m_EventListener;

  ~GnAchievement() override;
  void OnEnter() override;

  void onPointerClick(engine::GameObject* go, engine::PointerEventData& eventData);
};
