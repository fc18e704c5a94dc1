/*
 * Raises the pick-up event for one item along either of two paths, directly on entering the state
 * or later from a tap listener that stays subscribed until the state is left or the action
 * destroyed.
 */
#include "game/bag/EXPickUpItem.h"

#include <cstdint>

#include "game/actions/EXEvent.h"
#include "game/actions/EXGameEvents.h"

namespace {

using Handler = Zarn::ZREventTriggerListener::VoidDelegate1;

}  // namespace

EXPickUpItem::~EXPickUpItem() {
  // The machine can go before the listener; the listener must not call into it.
  if (Zarn::ZREventTriggerListener* listener = m_EventListener.Get())
    listener->OnClick.Remove(Handler(this, &EXPickUpItem::onPointerClick));
}

void EXPickUpItem::OnEnter() {
  if (IsExecute.Value()) {
    ex_detail::Raise(EXEvent::PickUpItem, std::int32_t{ItemID.Value()});
  } else {
    // Kept for later visits and fetched again only if the listener has gone.
    if (!m_EventListener) m_EventListener = Zarn::ZREventTriggerListener::Get(&owner());
    Zarn::ZREventTriggerListener& listener = *m_EventListener;
    listener.RaycasetValid = true;
    const Handler handler(this, &EXPickUpItem::onPointerClick);
    // One subscription however the state was left before.
    listener.OnClick.Remove(handler);
    listener.OnClick.Add(handler);
  }
  // The action finishes at once, even while it still waits for a tap.
  Finish();
}

void EXPickUpItem::OnExit() {
  if (Zarn::ZREventTriggerListener* listener = m_EventListener.Get()) {
    listener->RaycasetValid = false;
    listener->OnClick.Remove(Handler(this, &EXPickUpItem::onPointerClick));
  }
}

// ItemID is read at the tap, so a value changed since entering counts.
void EXPickUpItem::onPointerClick(engine::GameObject*, engine::PointerEventData&) {
  ex_detail::Raise(EXEvent::PickUpItem, std::int32_t{ItemID.Value()});
  if (!PickUpEvent.empty()) machine().SendEvent(PickUpEvent);
}
