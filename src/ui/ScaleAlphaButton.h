#pragma once
// The standard button with a colour tint: while pressed the image takes
// `color`, on release the rest colour `curColor` it had when the button was
// created.

#include "engine/core/math.h"
#include "ui/ZRButtonScale.h"

class ScaleAlphaButton : public Zarn::ZRScaleButtonBase {
 public:
  engine::Color color = engine::Color::White();
  engine::Color curColor = engine::Color::White();

 protected:
  void OnPressChanged(bool down) override;
  void OnImageReady(engine::Image& image) override { curColor = image.color(); }
};
