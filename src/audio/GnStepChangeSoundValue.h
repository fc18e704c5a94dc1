#pragma once
// Level behaviour that turns the music down to a tenth while a level effect
// runs, and back up afterwards. Both operations are called from level scripts.

#include "engine/core/game_object.h"

class GnStepChangeSoundValue : public engine::Component {
 public:
  int tartgetValue = 0;
  int currentValue = 0;

  void SetValueToTarget();
  void RebackSoundValue();
};
