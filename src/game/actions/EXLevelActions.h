#pragma once
// Level-script actions that reach the game: stage changes, the stage-button
// box, touch bans, bag removals, destroying objects, switching machines,
// resuming machines on re-enable, and a planar distance.

#include "engine/fsm/state_machine.h"

// Moves the level to stage `Stage`.
class EXSetStage : public engine::FsmAction {
 public:
  engine::FsmInt Stage;
  void OnEnter() override;
};

// Shows or hides the HUD's stage-button box on behalf of the level script.
class EXCameraVisbleStageBox : public engine::FsmAction {
 public:
  engine::FsmBool Visble;
  void OnEnter() override;
};

// Global: suspends or resumes all pointer input, UI included. Local: only
// the level's objects stop receiving taps; the HUD's stage buttons follow
// and the bag is banned as `BanBag` says.
class EXTouchBan : public engine::FsmAction {
 public:
  engine::FsmBool IsGlobal;
  engine::FsmBool Ban;
  engine::FsmBool BanBag;
  void OnEnter() override;
};

// Asks the bag to remove one item `itemID`, or all of them with `deleteAll`.
class EXDeleteBagItem : public engine::FsmAction {
 public:
  engine::FsmInt itemID;
  engine::FsmBool deleteAll;
  void OnEnter() override;
};

// Destroys the target at the end of the frame, or `delay` seconds later.
class EXDestroySelf : public engine::FsmAction {
 public:
  engine::FsmTarget targetObject;
  engine::FsmFloat delay;
  void Reset() override { delay = 0.0f; }
  void OnEnter() override;
};

// Switches another machine (or this one) to `StateName`.
class EXFsmChangeState : public engine::FsmAction {
 public:
  engine::FsmMachineRef FsmComponent;
  engine::FsmString StateName;
  void OnEnter() override;
};

// Makes its machine resume where it was when its object is re-enabled,
// instead of starting over.
class EXInitState : public engine::FsmAction {
 public:
  void Awake() override;
  void OnEnter() override;
};

// Stores the distance between the (x, y) of two vectors; z is ignored.
class EXVector2Distance : public engine::FsmAction {
 public:
  engine::FsmVector3 oneVariable;
  engine::FsmVector3 towVariable;
  engine::FsmVarRef<float> storeDistance;
  bool everyFrame = false;
  void Reset() override;
  void OnEnter() override;
  void OnUpdate() override;

 private:
  void Compute();
};
