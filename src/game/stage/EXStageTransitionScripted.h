#pragma once
// Hands the move to the state machine on the same object: the machine is
// switched to "StartStageTransform" and calls TransformMiddle (while the view
// is hidden) and TransformEnd by name.

#include "engine/core/object.h"
#include "game/stage/EXStageTransitionBase.h"

namespace engine {
class StateMachine;
}

class EXStageTransitionScripted : public EXStageTransitionBase {
 public:
  static constexpr const char* kStartState = "StartStageTransform";

  void TransformMiddle();
  void TransformEnd() {}

  engine::WeakRef<engine::StateMachine> m_StateMachine;

 protected:
  void init() override;
  bool transformLogic() override;
};
