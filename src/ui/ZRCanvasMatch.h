#pragma once
// Sets the canvas scaler of its object from the engine configuration: scale
// with the screen size at the reference resolution, matching the width or
// the height as the director chose for this screen.

#include "engine/core/game_object.h"

namespace Zarn {

class ZRCanvasMatch : public engine::Component {
 public:
  void OnStart() override;
};

}  // namespace Zarn
