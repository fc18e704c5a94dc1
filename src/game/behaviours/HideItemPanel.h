#pragma once
// A state action that closes the pick-up panel as its OK button would: the
// presented item goes into the bag ("BagAddItem"), then the panel hides.

#include "engine/fsm/state_machine.h"

class HideItemPanel : public engine::FsmAction {
 public:
  void OnEnter() override;
};
