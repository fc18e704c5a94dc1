#include "sdk/ZRPluginSDKUtils.h"

#include "engine/core/application.h"
#include "engine/render/camera.h"

namespace ZRPluginSDK {

std::pair<std::int32_t, std::int32_t> ZRPluginSDKUtils::GetCustomBannerPosition(engine::Vec2 worldPos,
                                                                                const engine::Camera* camera) {
  return GetCustomBannerPosition(worldPos, camera, static_cast<float>(engine::Screen::height()));
}

std::pair<std::int32_t, std::int32_t> ZRPluginSDKUtils::GetCustomBannerPosition(engine::Vec2 worldPos,
                                                                                const engine::Camera* camera,
                                                                                float screenHeight) {
  engine::Vec2 screen = worldPos;
  if (camera) {
    const engine::Vec3 p = camera->WorldToScreenPoint({worldPos.x, worldPos.y, 0});
    screen = {p.x, p.y};
  }
  // The flip is done in floating point and only then truncated, so a point
  // at y = 500.2 on a 1920-pixel screen is 1419 from the top, not 1420.
  const double fromTop = static_cast<double>(screenHeight) - static_cast<double>(screen.y);
  return {static_cast<std::int32_t>(screen.x), static_cast<std::int32_t>(fromTop)};
}

}  // namespace ZRPluginSDK
