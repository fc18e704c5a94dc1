#pragma once
// The standard panel button: grows to `scale` while pressed, raises onClick
// on a click, in long-press mode raises onLongPress every frame while held,
// and shows its image in grey mode while not interactable. Only the primary
// pointer button (a touch or the left mouse button) counts.
//
// ZRScaleButtonBase holds what ZRButtonScale and ScaleAlphaButton share;
// ScaleAlphaButton adds a colour tint while pressed.

#include <memory>

#include "engine/audio/audio_clip.h"
#include "engine/core/delegate.h"
#include "engine/core/game_object.h"
#include "engine/ui/event_interfaces.h"
#include "engine/ui/image.h"

namespace Zarn {

class ZRScaleButtonBase : public engine::Component,
                          public engine::IPointerDownHandler,
                          public engine::IPointerUpHandler,
                          public engine::IPointerClickHandler {
 public:
  // Changing it takes effect the next time the button is enabled.
  bool isLongPress() const { return m_isLongPress; }
  void SetIsLongPress(bool v) { m_isLongPress = v; }
  bool interactable() const { return m_Interactable; }
  // Switches the grey mode of the image's material; a write of the current
  // value changes nothing.
  void SetInteractable(bool v);

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnPointerDown(engine::PointerEventData& eventData) override;
  void OnPointerUp(engine::PointerEventData& eventData) override;
  void OnPointerClick(engine::PointerEventData& eventData) override;

  // Per-frame schedule entry while in long-press mode.
  void onLoop(float dlt);

  float scale = 1.1f;
  // Set in templates; nothing here plays them.
  std::shared_ptr<engine::AudioClip> BtnAudio;
  std::shared_ptr<engine::AudioClip> LongAudio;
  bool m_isLongPress = false;
  engine::Event<> onClick;
  engine::Event<> onLongPress;
  engine::WeakRef<engine::Image> m_image;
  bool m_Interactable = true;
  bool m_isDown = false;

 protected:
  // The press feedback beyond the scale (the tint of ScaleAlphaButton).
  virtual void OnPressChanged(bool /*down*/) {}
  // After the image was found at creation.
  virtual void OnImageReady(engine::Image& /*image*/) {}

 private:
  bool Accepts(const engine::PointerEventData& eventData) const;
  void ApplyGrey();
  // The schedule entry made on enable, so that it is removed on disable even
  // if the long-press mode changed in between.
  bool m_LoopRegistered = false;
};

class ZRButtonScale : public ZRScaleButtonBase {};

// Adds `handler` of `ctrl` to the button's clicks, when the button is still there.
template <class Ctrl>
void AddClick(const engine::WeakRef<ZRButtonScale>& btn, Ctrl* ctrl, void (Ctrl::*handler)()) {
  if (ZRButtonScale* b = btn.Get()) b->onClick.Add({ctrl, handler});
}

}  // namespace Zarn
