#include "engine/ui/selectable.h"

#include <algorithm>

#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"

namespace engine {

void Selectable::SetInteractable(bool v) {
  if (m_Interactable == v) return;
  m_Interactable = v;
  if (!v) {
    m_PointerDown = false;
    if (EventSystem* es = EventSystem::current(); es && es->currentSelectedGameObject() == &gameObject())
      es->SetSelectedGameObject(nullptr);
  }
  EvaluateAndTransition();
}

void Selectable::SetTargetGraphic(Graphic* g) {
  m_TargetGraphic = g;
  EvaluateAndTransition();
}

void Selectable::SetColors(const ColorBlock& c) {
  m_Colors = c;
  EvaluateAndTransition();
}

void Selectable::SetTransition(SelectableTransition t) {
  m_Transition = t;
  EvaluateAndTransition();
}

bool Selectable::IsInteractable() const { return m_Interactable && IsActiveAndEnabled(); }

SelectionState Selectable::currentSelectionState() const {
  if (!IsInteractable()) return SelectionState::Disabled;
  if (m_PointerDown) return SelectionState::Pressed;
  if (m_HasSelection) return SelectionState::Selected;
  if (m_PointerInside) return SelectionState::Highlighted;
  return SelectionState::Normal;
}

void Selectable::Select() {
  EventSystem* es = EventSystem::current();
  if (!es || es->alreadySelecting()) return;
  es->SetSelectedGameObject(&gameObject());
}

void Selectable::OnPointerDown(PointerEventData& eventData) {
  if (eventData.button != InputButton::Left) return;
  if (IsInteractable()) {
    if (EventSystem* es = eventData.eventSystem(); es && !es->alreadySelecting())
      es->SetSelectedGameObject(&gameObject(), eventData);
  }
  m_PointerDown = true;
  EvaluateAndTransition();
}

void Selectable::OnPointerUp(PointerEventData& eventData) {
  if (eventData.button != InputButton::Left) return;
  m_PointerDown = false;
  EvaluateAndTransition();
}

void Selectable::OnPointerEnter(PointerEventData&) {
  m_PointerInside = true;
  EvaluateAndTransition();
}

void Selectable::OnPointerExit(PointerEventData&) {
  m_PointerInside = false;
  EvaluateAndTransition();
}

void Selectable::OnSelect(BaseEventData&) {
  m_HasSelection = true;
  EvaluateAndTransition();
}

void Selectable::OnDeselect(BaseEventData&) {
  m_HasSelection = false;
  EvaluateAndTransition();
}

void Selectable::OnCreate() {
  if (!m_TargetGraphic) m_TargetGraphic = gameObject().GetComponent<Graphic>();
}

void Selectable::OnEnable() { EvaluateAndTransition(); }

void Selectable::OnDisable() {
  m_PointerInside = m_PointerDown = m_HasSelection = false;
  DoStateTransition(SelectionState::Normal);
}

void Selectable::EvaluateAndTransition() {
  if (!IsActiveAndEnabled()) return;
  DoStateTransition(currentSelectionState());
}

void Selectable::DoStateTransition(SelectionState state) {
  Graphic* g = m_TargetGraphic.Get();
  if (m_Transition != SelectableTransition::ColorTint || !g) return;
  Color c = m_Colors.normalColor;
  switch (state) {
    case SelectionState::Normal:
      c = m_Colors.normalColor;
      break;
    case SelectionState::Highlighted:
      c = m_Colors.highlightedColor;
      break;
    case SelectionState::Pressed:
      c = m_Colors.pressedColor;
      break;
    case SelectionState::Selected:
      c = m_Colors.selectedColor;
      break;
    case SelectionState::Disabled:
      c = m_Colors.disabledColor;
      break;
  }
  const float k = m_Colors.colorMultiplier;
  g->SetColor({std::min(c.r * k, 1.0f), std::min(c.g * k, 1.0f), std::min(c.b * k, 1.0f), std::min(c.a * k, 1.0f)});
}

}  // namespace engine
