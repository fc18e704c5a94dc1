#pragma once
// Button: raises onClick when clicked with the primary pointer button (or
// submitted through navigation) while interactable.

#include "engine/core/delegate.h"
#include "engine/ui/selectable.h"

namespace engine {

class Button : public Selectable, public IPointerClickHandler, public ISubmitHandler {
 public:
  Event<> onClick;

  void OnPointerClick(PointerEventData& eventData) override;
  void OnSubmit(BaseEventData& eventData) override;

 private:
  void Press();
};

}  // namespace engine
