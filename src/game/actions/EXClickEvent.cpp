#include "game/actions/EXClickEvent.h"

EXClickEvent::~EXClickEvent() {
  // The machine can go before the listener (a definition replaced, the
  // machine component destroyed alone); the listener must not call into it.
  if (Zarn::ZREventTriggerListener* listener = m_EventListener.Get())
    listener->OnClick.Remove(Zarn::ZREventTriggerListener::VoidDelegate1(this, &EXClickEvent::onPointerClick));
}

void EXClickEvent::OnEnter() {
  if (!m_EventListener) {
    engine::GameObject& go = owner();
    m_EventListener = Zarn::ZREventTriggerListener::Get(&go);
  }
  Zarn::ZREventTriggerListener& listener = *m_EventListener;
  listener.RaycasetValid = true;
  const Zarn::ZREventTriggerListener::VoidDelegate1 handler(this, &EXClickEvent::onPointerClick);
  // One subscription however the state was left before.
  listener.OnClick.Remove(handler);
  listener.OnClick.Add(handler);
  Finish();
}

void EXClickEvent::OnExit() {
  if (Zarn::ZREventTriggerListener* listener = m_EventListener.Get()) {
    listener->RaycasetValid = false;
    listener->OnClick.Remove(Zarn::ZREventTriggerListener::VoidDelegate1(this, &EXClickEvent::onPointerClick));
  }
}

void EXClickEvent::onPointerClick(engine::GameObject* /*go*/, engine::PointerEventData& /*eventData*/) {
  if (!Event.empty()) machine().SendEvent(EventTarget, Event);
}
