#pragma once
// A two-state button: a click (primary button, while interactable) flips the
// state and shows m_disableSp over the image while off. A click raises
// onValueChange, then onClick, both with the new state; writing isDisable
// raises only onValueChange.

#include <memory>

#include "engine/audio/audio_clip.h"
#include "engine/core/delegate.h"
#include "engine/core/game_object.h"
#include "engine/render/sprite.h"
#include "engine/ui/event_interfaces.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_resources.h"

namespace Zarn {

class ZRButtonToggle : public engine::Component, public engine::IPointerClickHandler {
 public:
  using SButtonToggleEvent = engine::Event<bool>;

  bool Interactable() const { return m_interactable; }
  void SetInteractable(bool v) { m_interactable = v; }
  // true = off.
  bool isDisable() const { return m_isDisable; }
  void SetIsDisable(bool v);
  // The image of this object, looked up on first use; null without one.
  engine::Image* image();

  void OnPointerClick(engine::PointerEventData& eventData) override;

  // Scene form of m_disableSp: a sprite path (a missing one is logged once).
  void SetDisableSpriteRef(engine::UiSpriteRef s) { m_disableSp = std::move(s.sprite); }

  // Set in templates; nothing here plays it.
  std::shared_ptr<engine::AudioClip> BtnAudio;
  bool m_interactable = true;
  std::shared_ptr<engine::Sprite> m_disableSp;
  SButtonToggleEvent onClick;
  SButtonToggleEvent onValueChange;
  engine::WeakRef<engine::Image> m_image;
  bool m_isDisable = false;

 private:
  void toggle();
};

}  // namespace Zarn
