#include "ui/ZRLayoutSafeArea.h"

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "framework/ZRDirector.h"

namespace Zarn {

namespace {
// UI units per screen pixel: the director's, or, before the director has
// booted (tools, tests of single templates), the inverse of the canvas scale.
float UiUnitsPerPixel(const engine::Transform& t) {
  if (ZRDirector* d = ZRDirector::SP()) return d->UIScale();
  for (const engine::Transform* p = &t; p; p = p->parent())
    if (auto* c = p->gameObject().GetComponent<engine::Canvas>(); c && c->IsActiveAndEnabled())
      return 1 / c->rootCanvas()->scaleFactor();
  return 1;
}
}  // namespace

void ZRLayoutSafeArea::OnStart() {
  m_RectTransform = dynamic_cast<engine::RectTransform*>(&transform());
  engine::RectTransform* rt = m_RectTransform.Get();
  if (!rt) {
    engine::Log::Errorf("ZRLayoutSafeArea on '{}': the object has no rect transform", gameObject().name());
    return;
  }
  const engine::Vec3 p = rt->localPosition();
  const float W = static_cast<float>(engine::Screen::width());
  const float H = static_cast<float>(engine::Screen::height());
  const engine::Rect safe = engine::Screen::safeArea();
  const float s = UiUnitsPerPixel(*rt);
  rt->SetOffsetMin({s * safe.x, s * safe.y});
  rt->SetOffsetMax({-s * (W - safe.x - safe.width), -s * (H - safe.y - safe.height)});
  rt->SetLocalPosition(p);
}

}  // namespace Zarn
