#pragma once
// CanvasScaler: sets the scale factor of the canvas on the same object.
//
//   ConstantPixelSize    scaleFactor as set
//   ScaleWithScreenSize  from the screen (the canvas's pixel rectangle) and a
//                        reference resolution. MatchWidthOrHeight blends the
//                        width ratio and the height ratio logarithmically:
//                        2^lerp(log2(W/Rw), log2(H/Rh), match), so 0 keeps the
//                        design width, 1 the design height, and 0.5 gives
//                        the geometric mean. Expand takes the smaller ratio
//                        (the whole design fits), Shrink the larger one.

#include "engine/core/game_object.h"
#include "engine/core/math.h"

namespace engine {

class Canvas;

enum class CanvasScaleMode { ConstantPixelSize, ScaleWithScreenSize };
enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

class CanvasScaler : public Component {
 public:
  CanvasScaleMode uiScaleMode() const { return m_UiScaleMode; }
  void SetUiScaleMode(CanvasScaleMode m) {
    m_UiScaleMode = m;
    Apply();
  }
  Vec2 referenceResolution() const { return m_ReferenceResolution; }
  void SetReferenceResolution(Vec2 r) {
    m_ReferenceResolution = r;
    Apply();
  }
  ScreenMatchMode screenMatchMode() const { return m_ScreenMatchMode; }
  void SetScreenMatchMode(ScreenMatchMode m) {
    m_ScreenMatchMode = m;
    Apply();
  }
  // 0 = match width, 1 = match height; clamped to 0..1.
  float matchWidthOrHeight() const { return m_MatchWidthOrHeight; }
  void SetMatchWidthOrHeight(float m);
  // The factor of the constant-pixel-size mode.
  float scaleFactor() const { return m_ScaleFactor; }
  void SetScaleFactor(float f) {
    m_ScaleFactor = f;
    Apply();
  }

  // The scale factor for a screen of this size in pixels; 1 for a
  // reference resolution or screen that is not positive.
  float ComputeScaleFactor(Vec2 screenSize) const;
  float ComputeScaleFactor(const Canvas& canvas) const;

  // Gives the canvas its factor now (the canvas also asks on every layout).
  void Apply();

  void OnEnable() override { Apply(); }
  void Update(float /*dt*/) override { Apply(); }

  CanvasScaleMode m_UiScaleMode = CanvasScaleMode::ConstantPixelSize;
  Vec2 m_ReferenceResolution{800, 600};
  ScreenMatchMode m_ScreenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
  float m_MatchWidthOrHeight = 0;
  float m_ScaleFactor = 1;
};

}  // namespace engine
