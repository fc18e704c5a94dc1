#pragma once
// The transition a level scene gets when it brings none: the camera jumps.

#include "game/stage/EXStageTransitionBase.h"

class EXStageTransitionDefault : public EXStageTransitionBase {
 protected:
  bool transformLogic() override {
    updateCamera();
    return true;
  }
};
