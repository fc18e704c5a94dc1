#include "engine/ui/canvas_scaler.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/canvas.h"

namespace engine {

void CanvasScaler::SetMatchWidthOrHeight(float m) {
  m_MatchWidthOrHeight = std::isfinite(m) ? std::clamp(m, 0.0f, 1.0f) : 0.0f;
  Apply();
}

float CanvasScaler::ComputeScaleFactor(Vec2 screen) const {
  if (m_UiScaleMode == CanvasScaleMode::ConstantPixelSize)
    return m_ScaleFactor > 0 && std::isfinite(m_ScaleFactor) ? m_ScaleFactor : 1.0f;
  Vec2 ref = m_ReferenceResolution;
  if (!(ref.x > 0 && ref.y > 0 && screen.x > 0 && screen.y > 0)) return 1.0f;
  float rx = screen.x / ref.x, ry = screen.y / ref.y;
  switch (m_ScreenMatchMode) {
    case ScreenMatchMode::Expand:
      return std::min(rx, ry);
    case ScreenMatchMode::Shrink:
      return std::max(rx, ry);
    case ScreenMatchMode::MatchWidthOrHeight:
      break;
  }
  float match = std::clamp(m_MatchWidthOrHeight, 0.0f, 1.0f);
  float logWeighted = std::log2(rx) * (1 - match) + std::log2(ry) * match;
  return std::exp2(logWeighted);
}

float CanvasScaler::ComputeScaleFactor(const Canvas& canvas) const {
  Rect r = canvas.pixelRect();
  return ComputeScaleFactor(Vec2{r.width, r.height});
}

void CanvasScaler::Apply() {
  if (!IsActiveAndEnabled()) return;
  if (auto* canvas = gameObject().GetComponent<Canvas>()) canvas->UpdateRootLayout();
}

}  // namespace engine
