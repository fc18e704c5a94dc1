#pragma once
// Ends a level's "weixin" sound effect when its object goes: the music comes
// back up and the looping "weixin" sound stops.

#include "audio/GnStepChangeSoundValue.h"
#include "engine/core/game_object.h"

class GnDisAudio : public engine::Component {
 public:
  // The one on the same object, taken when this component is created.
  engine::WeakRef<GnStepChangeSoundValue> gnStepChangeSoundValue;

  void OnCreate() override;
  void OnDestroy() override;
};
