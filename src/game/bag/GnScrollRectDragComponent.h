#pragma once
// The bag row's slot dragger: as ScrollRectDragComponent, except for items
// that can only be clicked (IsOnlyClick). Those neither scroll the row nor
// come out of it, and a click on one raises "OnClickJCPItem" on the level
// event bus.

#include "engine/ui/event_interfaces.h"
#include "ui/drag/DragComponent.h"

class BagItem;

class GnScrollRectDragComponent : public Zarn::ScrollRectDragComponent, public engine::IPointerClickHandler {
 public:
  void OnStart() override;
  void OnBeginDrag(engine::PointerEventData& eventData) override;
  void OnDrag(engine::PointerEventData& eventData) override;
  void OnEndDrag(engine::PointerEventData& eventData) override;
  void OnPointerClick(engine::PointerEventData& eventData) override;

  // The slot among the parents, found when the component starts.
  engine::WeakRef<BagItem> item;

 private:
  bool onlyClick();
};
