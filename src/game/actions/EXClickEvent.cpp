#include "game/actions/EXClickEvent.h"

void EXClickListener::OnPointerClick(engine::PointerEventData& eventData) { OnClick.Invoke(&gameObject(), eventData); }

EXClickEvent::~EXClickEvent() {
  // The machine can go before the listener (a definition replaced, the
  // machine component destroyed alone); the listener must not call into it.
  if (EXClickListener* listener = m_EventListener.Get())
    listener->OnClick.Remove(EXClickListener::VoidDelegate1(this, &EXClickEvent::onPointerClick));
}

void EXClickEvent::OnEnter() {
  if (!m_EventListener) {
    engine::GameObject& go = owner();
    EXClickListener* listener = go.GetComponent<EXClickListener>();
    if (!listener) listener = &go.AddComponent<EXClickListener>();
    m_EventListener = listener;
  }
  EXClickListener& listener = *m_EventListener;
  listener.RaycasetValid = true;
  const EXClickListener::VoidDelegate1 handler(this, &EXClickEvent::onPointerClick);
  // One subscription however the state was left before.
  listener.OnClick.Remove(handler);
  listener.OnClick.Add(handler);
  Finish();
}

void EXClickEvent::OnExit() {
  if (EXClickListener* listener = m_EventListener.Get()) {
    listener->RaycasetValid = false;
    listener->OnClick.Remove(EXClickListener::VoidDelegate1(this, &EXClickEvent::onPointerClick));
  }
}

void EXClickEvent::onPointerClick(engine::GameObject* /*go*/, engine::PointerEventData& /*eventData*/) {
  if (!Event.empty()) machine().SendEvent(EventTarget, Event);
}
