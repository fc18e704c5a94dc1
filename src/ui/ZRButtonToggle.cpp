#include "ui/ZRButtonToggle.h"

namespace Zarn {

engine::Image* ZRButtonToggle::image() {
  if (!m_image) m_image = gameObject().GetComponent<engine::Image>();
  return m_image.Get();
}

void ZRButtonToggle::SetIsDisable(bool v) {
  if (v == m_isDisable) return;
  m_isDisable = v;
  toggle();
}

void ZRButtonToggle::OnPointerClick(engine::PointerEventData& eventData) {
  if (eventData.button != engine::InputButton::Left || !m_interactable) return;
  m_isDisable = !m_isDisable;
  toggle();
  onClick.Invoke(m_isDisable);
}

void ZRButtonToggle::toggle() {
  if (engine::Image* img = image()) img->SetOverrideSprite(m_isDisable ? m_disableSp : nullptr);
  onValueChange.Invoke(m_isDisable);
}

}  // namespace Zarn
