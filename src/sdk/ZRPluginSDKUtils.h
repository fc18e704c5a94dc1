#pragma once
// Positions for the plug-in, which counts screen pixels from the top-left
// corner.

#include <cstdint>
#include <utility>

#include "engine/core/math.h"

namespace engine {
class Camera;
}

namespace ZRPluginSDK {

class ZRPluginSDKUtils {
 public:
  // `worldPos` is mapped to the screen by `camera`; without a camera it is
  // taken as a screen point already (pixels, origin bottom-left). Both
  // coordinates are truncated toward zero.
  static std::pair<std::int32_t, std::int32_t> GetCustomBannerPosition(engine::Vec2 worldPos,
                                                                       const engine::Camera* camera);
  // The same with the screen height given (pixels).
  static std::pair<std::int32_t, std::int32_t> GetCustomBannerPosition(engine::Vec2 worldPos,
                                                                       const engine::Camera* camera,
                                                                       float screenHeight);
};

}  // namespace ZRPluginSDK
