#include "engine/ui/toggle.h"

#include "engine/ui/graphic.h"

namespace engine {

void Toggle::SetGraphic(Graphic* g) {
  m_Graphic = g;
  UpdateGraphic();
}

void Toggle::Set(bool on, bool notify) {
  if (m_IsOn == on) return;
  m_IsOn = on;
  UpdateGraphic();
  if (notify) onValueChanged.Invoke(m_IsOn);
}

void Toggle::UpdateGraphic() {
  if (Graphic* g = m_Graphic.Get()) g->SetEnabled(m_IsOn);
}

void Toggle::InternalToggle() {
  if (!IsInteractable()) return;
  SetIsOn(!m_IsOn);
}

void Toggle::OnPointerClick(PointerEventData& eventData) {
  if (eventData.button != InputButton::Left) return;
  InternalToggle();
}

void Toggle::OnSubmit(BaseEventData&) { InternalToggle(); }

void Toggle::OnEnable() {
  Selectable::OnEnable();
  UpdateGraphic();
}

}  // namespace engine
