#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace engine {

namespace {

Canvas* EnabledCanvasOn(const GameObject& go) {
  std::vector<Canvas*> found;
  go.GetComponents<Canvas>(found);
  for (Canvas* c : found)
    if (c->IsActiveAndEnabled()) return c;
  return nullptr;
}

void CollectGraphics(const Transform& t, std::vector<Graphic*>& out) {
  const GameObject& go = t.gameObject();
  if (!go.activeInHierarchy()) return;
  std::size_t before = out.size();
  go.GetComponents<Graphic>(out);
  // Disabled graphics and ones whose hooks have not run are not drawn.
  out.erase(std::remove_if(out.begin() + static_cast<std::ptrdiff_t>(before), out.end(),
                           [](Graphic* g) { return !g->IsActiveAndEnabled(); }),
            out.end());
  for (Transform* c : t.children()) CollectGraphics(*c, out);
}

}  // namespace

void Canvas::SetRenderMode(CanvasRenderMode m) {
  m_RenderMode = m;
  UpdateRootLayout();
}

void Canvas::SetWorldCamera(Camera* c) {
  m_WorldCamera = c;
  UpdateRootLayout();
}

void Canvas::SetPlaneDistance(float d) {
  m_PlaneDistance = d;
  UpdateRootLayout();
}

bool Canvas::SetSortingLayerName(std::string_view name) {
  auto id = SortingLayers::Global().IdOf(name);
  if (!id) {
    Log::Warningf("Canvas '{}': unknown sorting layer '{}'", gameObject().name(), name);
    return false;
  }
  m_SortingLayer = *id;
  return true;
}

void Canvas::SetScaleFactor(float f) {
  if (!(f > 0) || !std::isfinite(f)) {
    Log::Warningf("Canvas '{}': scale factor {} ignored (it must be positive)", gameObject().name(), f);
    return;
  }
  m_ScaleFactor = f;
  UpdateRootLayout();
}

const Camera* Canvas::eventCamera() const {
  const Canvas* root = const_cast<Canvas*>(this)->rootCanvas();
  if (root->m_RenderMode != CanvasRenderMode::ScreenSpaceCamera) return nullptr;
  return root->m_WorldCamera.Get();
}

bool Canvas::isRootCanvas() const {
  for (const Transform* t = transform().parent(); t; t = t->parent())
    if (EnabledCanvasOn(t->gameObject())) return false;
  return true;
}

Canvas* Canvas::rootCanvas() {
  Canvas* root = this;
  for (const Transform* t = transform().parent(); t; t = t->parent())
    if (Canvas* c = EnabledCanvasOn(t->gameObject())) root = c;
  return root;
}

Rect Canvas::pixelRect() const {
  if (const Camera* cam = eventCamera()) return cam->pixelRect();
  return {0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

const std::vector<Graphic*>& Canvas::graphicsInOrder() {
  std::uint64_t version = RectTransform::hierarchyVersion();
  if (m_GraphicsVersion == version) return m_Graphics;
  m_Graphics.clear();
  if (gameObject().activeInHierarchy()) CollectGraphics(transform(), m_Graphics);
  m_GraphicsVersion = version;
  if (isRootCanvas()) {
    for (std::size_t i = 0; i < m_Graphics.size(); ++i) {
      m_Graphics[i]->m_Depth = static_cast<int>(i);
      m_Graphics[i]->m_DepthVersion = version;
      m_Graphics[i]->m_DepthCanvas = this;
    }
  }
  return m_Graphics;
}

std::vector<Canvas*>& Canvas::Enabled() {
  static std::vector<Canvas*> s_Enabled;
  return s_Enabled;
}

std::vector<Canvas*> Canvas::AllInHierarchyOrder() {
  std::vector<Canvas*> out;
  Engine* engine = Engine::TryCurrent();
  if (!engine) return out;
  std::vector<Canvas*> found;
  engine->ForEachObject([&](GameObject& go) {
    if (!go.activeInHierarchy()) return;
    found.clear();
    go.GetComponents<Canvas>(found);
    for (Canvas* c : found)
      if (c->IsActiveAndEnabled() && c->isRootCanvas()) out.push_back(c);
  });
  return out;
}

std::vector<Canvas*> Canvas::AllInDrawOrder() {
  std::vector<Canvas*> out;
  Engine* engine = Engine::TryCurrent();
  if (!engine) return out;
  // The enabled canvases are known without a walk over every object; only
  // the order of canvases that tie on layer and order needs the hierarchy.
  for (Canvas* c : Enabled()) {
    if (!c->IsActiveAndEnabled() || !c->gameObject().activeInHierarchy() || !c->isRootCanvas()) continue;
    Scene* scene = c->gameObject().scene();
    // Only the current engine's scenes are drawn.
    if (!scene || engine->FindScene(scene->id()) != scene) continue;
    out.push_back(c);
  }
  auto before = [](const Canvas* a, const Canvas* b) {
    if (a->m_SortingLayer != b->m_SortingLayer) return a->m_SortingLayer < b->m_SortingLayer;
    return a->m_SortingOrder < b->m_SortingOrder;
  };
  std::sort(out.begin(), out.end(), before);
  const bool tie = std::adjacent_find(out.begin(), out.end(), [&](const Canvas* a, const Canvas* b) {
                     return !before(a, b) && !before(b, a);
                   }) != out.end();
  if (!tie) return out;
  // Layer ids are positions in the layer list, so they compare as draw order.
  out = AllInHierarchyOrder();
  std::stable_sort(out.begin(), out.end(), before);
  return out;
}

void Canvas::UpdateRootLayout() {
  if (!gameObject().activeInHierarchy() || !isRootCanvas()) return;
  auto* rt = dynamic_cast<RectTransform*>(&transform());
  if (!rt) return;
  if (auto* scaler = gameObject().GetComponent<CanvasScaler>(); scaler && scaler->IsActiveAndEnabled()) {
    float f = scaler->ComputeScaleFactor(*this);
    if (f > 0 && std::isfinite(f)) m_ScaleFactor = f;
  }

  LayoutKey key;
  const Camera* cam = eventCamera();
  key.pixelRect = pixelRect();
  key.scale = m_ScaleFactor;
  if (cam) {
    OrthoProjection proj = cam->projection();
    key.position = proj.position;
    key.rotation = proj.rotation;
    key.pixelsPerUnit = proj.pixelsPerUnit();
  } else {
    key.pixelsPerUnit = 1;
  }
  if (m_HasLayout && key == m_LastLayout) return;
  if (!(key.pixelsPerUnit > 0)) return;
  m_LastLayout = key;
  m_HasLayout = true;

  // The root rect is centred on the screen area it covers.
  if (rt->pivot() != Vec2{0.5f, 0.5f}) rt->SetPivot({0.5f, 0.5f});
  Vec2 centre = key.pixelRect.center();
  Vec3 world = cam ? cam->ScreenToWorldPoint({centre, 0}) : Vec3{centre, 0};
  if (cam) world.z = key.position.z + m_PlaneDistance;
  float s = m_ScaleFactor / key.pixelsPerUnit;
  Vec3 parentScale = rt->parent() ? rt->parent()->lossyScale() : Vec3::One();
  auto div = [](float a, float b) { return std::fabs(b) > 1e-9f ? a / b : a; };
  rt->SetLocalScale({div(s, parentScale.x), div(s, parentScale.y), 1});
  rt->SetRotation(key.rotation);
  rt->SetPosition(world);
  rt->SetSizeDelta({key.pixelRect.width / m_ScaleFactor, key.pixelRect.height / m_ScaleFactor});
}

Canvas::~Canvas() { std::erase(Enabled(), this); }

void Canvas::OnEnable() {
  if (std::find(Enabled().begin(), Enabled().end(), this) == Enabled().end()) Enabled().push_back(this);
  RectTransform::BumpHierarchyVersion();
  m_HasLayout = false;
  UpdateRootLayout();
}

void Canvas::OnDisable() {
  std::erase(Enabled(), this);
  RectTransform::BumpHierarchyVersion();
}

void Canvas::LateUpdate(float /*dt*/) { UpdateRootLayout(); }

}  // namespace engine
