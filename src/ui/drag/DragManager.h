#pragma once
// Carries the one drag in progress. Registered with the scheduler by Init
// (default priority), it moves the drag's entry to the pointer every frame
// while the pointer is held, and ends the drag when the first touch lifts or
// is cancelled: the target is the object under that finger in the framework
// input module's current raycast, and the entry is told whether it took the
// drag.
//
// On the desktop the left mouse button is finger 0 (the input's default), so
// releasing it ends a drag as a lifted finger does; the input module then
// reads the mouse, and the mouse's record stands in for the finger's. With
// the button not standing in for a finger, releasing it ends the drag too.

#include <memory>

#include "framework/ZRSingleton.h"
#include "ui/drag/DragDataInfo.h"

namespace engine {
class PointerEventData;
}

namespace Zarn {

class DragManager : public ZRSingleton<DragManager> {
 public:
  // Registers the per-frame step once; calling it again changes nothing.
  void Init();

  // A new drag replaces the current one without ending it; null clears it.
  void SetDragDataInfo(std::shared_ptr<DragDataInfo> info) { m_DragDataInfo = std::move(info); }
  const std::shared_ptr<DragDataInfo>& CurDragDataInfo() const { return m_DragDataInfo; }

  // Calls the drag off: its entry goes without a drop, and nothing else is told.
  void ForceDestroy();

  void _onLoop(float dlt);
  // Ends the current drag over what the pointer `fingerId` is on.
  void FindDropGo(int fingerId);

  std::shared_ptr<DragDataInfo> m_DragDataInfo;

 private:
  friend class ZRSingleton<DragManager>;
  DragManager() = default;
  // The input module's record of the pointer, or null.
  static engine::PointerEventData* PointerDataFor(int fingerId);
};

}  // namespace Zarn
