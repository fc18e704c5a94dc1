#pragma once
// While IsBan is set, no UI element on this object or below it receives
// pointer events: the engine's UI raycast asks this filter on every hit
// element's parent chain.

#include "engine/core/game_object.h"
#include "engine/ui/graphic.h"

namespace Zarn {

class ZRBanChildrenTouch : public engine::Component, public engine::ICanvasRaycastFilter {
 public:
  bool IsBan() const { return m_IsBan; }
  void SetIsBan(bool v) { m_IsBan = v; }

  bool IsRaycastLocationValid(engine::Vec2 /*screenPoint*/, const engine::Camera* /*eventCamera*/) override {
    return !m_IsBan;
  }

  bool m_IsBan = false;
};

}  // namespace Zarn
