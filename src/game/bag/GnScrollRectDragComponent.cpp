/*
 * Puts one test in front of every drag step, so an item either drags as the base class does or
 * only answers clicks.
 */
#include "game/bag/GnScrollRectDragComponent.h"

#include "game/bag/BagItem.h"
#include "game/behaviours/GnEventManager.h"

void GnScrollRectDragComponent::OnStart() {
  ScrollRectDragComponent::OnStart();
  // Called for its side effect of filling `item`; the result is not needed.
  onlyClick();
}

bool GnScrollRectDragComponent::onlyClick() {
  if (!item) item = gameObject().GetComponentInParent<BagItem>();
  const BagItem* slot = item.Get();
  // With no slot among the parents the answer is false, so dragging works as usual.
  return slot && slot->Vo().IsOnlyClick;
}

void GnScrollRectDragComponent::OnBeginDrag(engine::PointerEventData& eventData) {
  if (!onlyClick()) ScrollRectDragComponent::OnBeginDrag(eventData);
}

void GnScrollRectDragComponent::OnDrag(engine::PointerEventData& eventData) {
  if (!onlyClick()) ScrollRectDragComponent::OnDrag(eventData);
}

void GnScrollRectDragComponent::OnEndDrag(engine::PointerEventData& eventData) {
  if (!onlyClick()) ScrollRectDragComponent::OnEndDrag(eventData);
}

void GnScrollRectDragComponent::OnPointerClick(engine::PointerEventData&) {
  if (onlyClick()) Gn::GnEventManager::Instance()->ExecuteEvent(Gn::GnEventName::OnClickJCPItem);
}
