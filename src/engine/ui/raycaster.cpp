#include "engine/ui/raycaster.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/physics/physics2d.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"

namespace engine {

void BaseRaycaster::OnEnable() {
  auto& list = Engine::Current().GetSystem<UiEventRegistry>().raycasters;
  if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
}

void BaseRaycaster::OnDisable() {
  if (UiEventRegistry* r = UiEventRegistry::Of()) std::erase(r->raycasters, this);
}

// ---- GraphicRaycaster ----------------------------------------------------------

Canvas* GraphicRaycaster::canvas() const { return gameObject().GetComponent<Canvas>(); }

const Camera* GraphicRaycaster::eventCamera() const {
  Canvas* c = canvas();
  return c ? c->eventCamera() : nullptr;
}

void GraphicRaycaster::Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) {
  Canvas* c = canvas();
  if (!c || !c->IsActiveAndEnabled()) return;
  const Camera* cam = c->eventCamera();
  const Vec2 point = eventData.position;
  if (cam && !cam->pixelRect().Contains(point)) return;

  m_Hits.clear();
  for (Graphic* g : c->graphicsInOrder()) {
    if (!g->raycastTarget() || !g->IsActiveAndEnabled()) continue;
    const int depth = g->depth();
    if (depth < 0) continue;
    if (g->Raycast(point, cam)) m_Hits.push_back({g, depth});
  }
  std::stable_sort(m_Hits.begin(), m_Hits.end(), [](const Hit& a, const Hit& b) { return a.depth > b.depth; });

  Canvas* root = c->rootCanvas();
  if (!root) root = c;
  const float camZ = cam ? cam->transform().position().z : 0.0f;
  int index = 0;
  for (const Hit& h : m_Hits) {
    RaycastResult r;
    r.gameObject = &h.graphic->gameObject();
    r.module = this;
    Vec3 world = h.graphic->transform().position();
    r.distance = cam ? world.z - camZ : 0.0f;
    r.worldPosition =
        cam ? Vec3(cam->ScreenToWorldPoint({point.x, point.y, r.distance}).xy(), world.z) : Vec3(point, world.z);
    r.worldNormal = {0, 0, -1};
    r.screenPosition = point;
    r.index = index++;
    r.depth = h.depth;
    r.sortingLayer = root->sortingLayerID();
    r.sortingOrder = root->sortingOrder();
    results.push_back(r);
  }
}

// ---- Physics2DRaycaster ----------------------------------------------------------

const Camera* Physics2DRaycaster::eventCamera() const { return gameObject().GetComponent<Camera>(); }

float Physics2DRaycaster::sortOrderPriority() const {
  const Camera* cam = eventCamera();
  return cam ? cam->depth() : 0.0f;
}

void Physics2DRaycaster::Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) {
  const Camera* cam = eventCamera();
  if (!cam || !cam->IsActiveAndEnabled()) return;
  const Vec2 point = eventData.position;
  if (!cam->pixelRect().Contains(point)) return;

  std::vector<Collider2D*> hits = Physics2D::Of().RaycastScreenPoint(*cam, point, m_EventMask);
  std::size_t n = hits.size();
  if (m_MaxRayIntersections > 0) n = std::min(n, static_cast<std::size_t>(m_MaxRayIntersections));
  const Vec3 camPos = cam->transform().position();
  for (std::size_t i = 0; i < n; ++i) {
    Collider2D* col = hits[i];
    RaycastResult r;
    r.gameObject = &col->gameObject();
    r.module = this;
    Vec3 world = col->transform().position();
    r.distance = world.z - camPos.z;
    r.worldPosition = Vec3(cam->ScreenToWorldPoint({point.x, point.y, r.distance}).xy(), world.z);
    r.worldNormal = {0, 0, -1};
    r.screenPosition = point;
    r.index = static_cast<int>(i);
    if (const SpriteRenderer* sr = col->gameObject().GetComponent<SpriteRenderer>()) {
      r.sortingLayer = sr->sortingLayerID();
      r.sortingOrder = sr->sortingOrder();
    }
    results.push_back(r);
  }
}

}  // namespace engine
