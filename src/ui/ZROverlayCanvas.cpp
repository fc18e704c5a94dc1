#include "ui/ZROverlayCanvas.h"

#include "engine/core/game_object.h"
#include "engine/render/sorting_layers.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "framework/ZREngineConfig.h"

namespace Zarn {

engine::Canvas& AddOverlayCanvas(engine::RectTransform& root, int order) {
  auto& canvas = root.gameObject().AddComponent<engine::Canvas>();
  canvas.SetRenderMode(engine::CanvasRenderMode::ScreenSpaceOverlay);
  if (auto layer = engine::SortingLayers::Global().IdOf(ZREngineConfig::ZRUICanavsSortingLayer))
    canvas.SetSortingLayerID(*layer);
  canvas.SetSortingOrder(order);
  return canvas;
}

engine::Text& AddOverlayLabel(engine::RectTransform& rt, const std::string& text, int size, engine::Color colour) {
  auto& t = rt.gameObject().AddComponent<engine::Text>();
  t.SetText(text);
  t.SetFontSize(size);
  t.SetColor(colour);
  t.SetAlignment(engine::TextAnchor::MiddleCenter);
  t.SetRaycastTarget(false);
  return t;
}

}  // namespace Zarn
