#include "engine/ui/button.h"

namespace engine {

void Button::Press() {
  if (!IsInteractable()) return;
  onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData& eventData) {
  if (eventData.button != InputButton::Left) return;
  Press();
}

void Button::OnSubmit(BaseEventData&) { Press(); }

}  // namespace engine
