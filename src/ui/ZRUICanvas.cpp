#include "ui/ZRUICanvas.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/core/log.h"
#include "engine/render/sorting_layers.h"
#include "engine/ui/canvas.h"
#include "framework/ZREngineConfig.h"
#include "framework/ZREventManager.h"
#include "ui/ZRUIBaseView.h"
#include "ui/ZRUIEvent.h"

namespace Zarn {

void ZRUICanvas::init() {
  if (engine::Canvas* canvas = Canvas())
    canvas->SetRenderMode(engine::CanvasRenderMode::ScreenSpaceCamera);
  else
    engine::Log::Errorf("ZRUICanvas on '{}' has no Canvas beside it", gameObject().name());
  ZREventManager* bus = ZREventManager::SP();
  if (!bus) return;
  bus->AddEvent(ZRUIEvent::UIAddCanvas, ZREventHandler(this, &ZRUICanvas::onAddUICanvas), this);
  bus->AddEvent(ZRUIEvent::UIRemoveCanvas, ZREventHandler(this, &ZRUICanvas::onRemoveCanvas), this);
}

void ZRUICanvas::OnDestroy() {
  if (ZREventManager* bus = ZREventManager::SP()) bus->RemoveAllEvent(this);
}

engine::Canvas* ZRUICanvas::Canvas() {
  if (!m_Canvas) m_Canvas = gameObject().GetComponent<engine::Canvas>();
  return m_Canvas.Get();
}

engine::Camera* ZRUICanvas::Camera() {
  engine::Canvas* canvas = Canvas();
  return canvas ? canvas->worldCamera() : nullptr;
}

void ZRUICanvas::SetCamera(engine::Camera* camera) {
  engine::Canvas* canvas = Canvas();
  if (!canvas || canvas->worldCamera() == camera) return;
  canvas->SetWorldCamera(camera);
  std::optional<int> layer = engine::SortingLayers::Global().IdOf(ZREngineConfig::ZRUICanavsSortingLayer);
  if (layer && *layer != 0) {
    canvas->SetSortingLayerID(*layer);
    return;
  }
  canvas->SetSortingLayerName(engine::SortingLayers::kDefault);
  canvas->SetSortingOrder(std::numeric_limits<std::int32_t>::max());
}

int ZRUICanvas::Comparer(const ZRUIBaseView* x, const ZRUIBaseView* y) {
  return x->Oder() < y->Oder() ? -1 : (x->Oder() > y->Oder() ? 1 : 0);
}

void ZRUICanvas::onAddUICanvas(const std::string& /*tag*/, std::span<const std::any> args) {
  ZRUIBaseView* view = args.empty() ? nullptr : ZRUIBaseView::FromBox(args[0]);
  if (!view) return;
  view->transform().SetParent(&transform(), false);
  std::erase_if(m_Views, [](const engine::WeakRef<ZRUIBaseView>& v) { return !v; });
  if (std::find(m_Views.begin(), m_Views.end(), view) == m_Views.end()) m_Views.emplace_back(view);
  // Stable, so that of two views on one layer the later placed draws on top.
  std::stable_sort(m_Views.begin(), m_Views.end(),
                   [](const auto& a, const auto& b) { return Comparer(a.Get(), b.Get()) < 0; });
  for (std::size_t i = 0; i < m_Views.size(); ++i) m_Views[i]->transform().SetSiblingIndex(static_cast<int>(i));
}

void ZRUICanvas::onRemoveCanvas(const std::string& /*tag*/, std::span<const std::any> args) {
  ZRUIBaseView* view = args.empty() ? nullptr : ZRUIBaseView::FromBox(args[0]);
  if (!view) return;
  auto it = std::find(m_Views.begin(), m_Views.end(), view);
  if (it != m_Views.end()) m_Views.erase(it);
}

}  // namespace Zarn
