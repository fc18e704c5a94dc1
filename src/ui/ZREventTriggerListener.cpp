#include "ui/ZREventTriggerListener.h"

namespace Zarn {

ZREventTriggerListener* ZREventTriggerListener::Get(engine::GameObject* go) {
  if (!go) return nullptr;
  if (auto* listener = go->GetComponent<ZREventTriggerListener>()) return listener;
  return &go->AddComponent<ZREventTriggerListener>();
}

void ZREventTriggerListener::Raise(VoidDelegate1List& list, engine::PointerEventData& eventData) {
  if (!list.Empty()) list.Invoke(&gameObject(), eventData);
}

void ZREventTriggerListener::OnPointerClick(engine::PointerEventData& eventData) { Raise(OnClick, eventData); }
void ZREventTriggerListener::OnPointerDown(engine::PointerEventData& eventData) { Raise(OnDown, eventData); }
void ZREventTriggerListener::OnPointerEnter(engine::PointerEventData& eventData) { Raise(OnEnter, eventData); }
void ZREventTriggerListener::OnPointerExit(engine::PointerEventData& eventData) { Raise(OnExit, eventData); }
void ZREventTriggerListener::OnPointerUp(engine::PointerEventData& eventData) { Raise(OnUp, eventData); }

}  // namespace Zarn
