#pragma once
// The thing that follows the finger during a drag, and what a drop target
// receives. Every step does nothing here; UIDragEntry moves a UI element.

#include <any>

#include "engine/core/game_object.h"
#include "engine/core/math.h"

namespace engine {
class Camera;
}

namespace Zarn {

class DragDataInfo;

class DragEntryComponent : public engine::Component {
 public:
  virtual void BeginDrag(const std::any& /*data*/) {}
  // The pointer is at `mousePosition` (screen pixels, origin bottom-left),
  // seen through `camera`.
  virtual void MovePosition(const engine::Camera* /*camera*/, engine::Vec2 /*mousePosition*/) {}
  // The finger lifted; `isDrop` tells whether a drop target took the drag.
  virtual void OnDrop(bool /*isDrop*/, DragDataInfo& /*dragDataInfo*/) {}
  // The drag is called off without a drop (the level ended under it).
  virtual void ForceDestroy() {}
};

// Follows the pointer inside its parent rectangle.
class UIDragEntry : public DragEntryComponent {
 public:
  void MovePosition(const engine::Camera* camera, engine::Vec2 mousePosition) override;

  // The pointer in the parent rectangle's local space, as last moved.
  engine::Vec2 m_Pos;
};

}  // namespace Zarn
