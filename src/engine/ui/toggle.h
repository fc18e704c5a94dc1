#pragma once
// Toggle: an on/off switch. A click (primary button) or a submit flips it;
// the graphic (the check mark) is shown while it is on. onValueChanged runs
// after the state has changed, with the new state.

#include "engine/core/delegate.h"
#include "engine/ui/selectable.h"

namespace engine {

class Toggle : public Selectable, public IPointerClickHandler, public ISubmitHandler {
 public:
  bool isOn() const { return m_IsOn; }
  void SetIsOn(bool on) { Set(on, true); }
  void SetIsOnWithoutNotify(bool on) { Set(on, false); }
  Graphic* graphic() const { return m_Graphic.Get(); }
  void SetGraphic(Graphic* g);

  Event<bool> onValueChanged;

  void OnPointerClick(PointerEventData& eventData) override;
  void OnSubmit(BaseEventData& eventData) override;
  void OnEnable() override;

  bool m_IsOn = true;
  WeakRef<Graphic> m_Graphic;

 private:
  void Set(bool on, bool notify);
  void InternalToggle();
  void UpdateGraphic();
};

}  // namespace engine
