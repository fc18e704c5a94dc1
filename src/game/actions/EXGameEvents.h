#pragma once
// Raising events on the framework bus from the level actions. Before the
// director has booted there is no bus, and raising does nothing.

#include <any>
#include <array>
#include <string_view>

#include "framework/ZREventManager.h"

namespace engine {
class Physics2DRaycaster;
}

namespace ex_detail {

template <class... A>
void Raise(std::string_view tag, A&&... args) {
  Zarn::ZREventManager* bus = Zarn::ZREventManager::SP();
  if (!bus) return;
  if constexpr (sizeof...(A) == 0) {
    bus->ExecuteEvent(tag);
  } else {
    const std::array<std::any, sizeof...(A)> boxed{std::any(std::forward<A>(args))...};
    bus->ExecuteEvent(tag, boxed);
  }
}

// The 2D raycaster of the director's main camera, through which level
// objects receive taps; null without a director, camera or raycaster.
engine::Physics2DRaycaster* MainCameraRaycaster();

}  // namespace ex_detail
