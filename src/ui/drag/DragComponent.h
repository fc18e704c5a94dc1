#pragma once
// Starts a drag of the IDrag on its own object. ScrollRectDragComponent does
// so from inside a scrolling list: a mostly sideways movement scrolls the
// list, and one that goes `m_Threshold` screen pixels up or down from where
// the finger came down pulls the thing out instead.

#include "engine/core/game_object.h"
#include "engine/ui/event_interfaces.h"
#include "ui/drag/IDrag.h"

namespace engine {
class ScrollRect;
}

namespace Zarn {

class DragComponent : public engine::Component {
 public:
  void OnStart() override;
  // Hands the drag the IDrag builds to the drag manager.
  virtual void startDrag();

  // The IDrag component of this object: valid while m_IDragComponent is.
  IDrag* m_IDrag = nullptr;

 protected:
  IDrag* dragSource();

 private:
  engine::WeakRef<engine::Component> m_IDragComponent;
};

class ScrollRectDragComponent : public DragComponent,
                                public engine::IBeginDragHandler,
                                public engine::IDragHandler,
                                public engine::IEndDragHandler {
 public:
  void OnStart() override;
  void OnBeginDrag(engine::PointerEventData& eventData) override;
  void OnDrag(engine::PointerEventData& eventData) override;
  void OnEndDrag(engine::PointerEventData& eventData) override;

  // The scroll view among the parents, found when the component starts.
  engine::WeakRef<engine::ScrollRect> m_ScrollRect;
  float m_Threshold = 55;
  // The screen y where the finger came down.
  float m_OffsetNum = 0;

 protected:
  engine::ScrollRect* scrollRect();
  // Pulls the thing out when the finger has gone far enough up or down;
  // true when it did (the gesture then belongs to the drag manager).
  bool pullOut(engine::PointerEventData& eventData);
};

}  // namespace Zarn
