#include "engine/ui/graphic.h"

#include <cmath>

#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace engine {

void UiMesh::AddQuad(Rect local, Rect uv, Color32 c) {
  int bl = AddVertex({local.x, local.y}, {uv.x, uv.yMax()}, c);
  int tl = AddVertex({local.x, local.yMax()}, {uv.x, uv.y}, c);
  int tr = AddVertex({local.xMax(), local.yMax()}, {uv.xMax(), uv.y}, c);
  int br = AddVertex({local.xMax(), local.y}, {uv.xMax(), uv.yMax()}, c);
  AddTriangle(bl, tl, tr);
  AddTriangle(bl, tr, br);
}

float UiMesh::Area() const {
  float sum = 0;
  for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
    Vec2 a = vertices[static_cast<std::size_t>(indices[i])].position;
    Vec2 b = vertices[static_cast<std::size_t>(indices[i + 1])].position;
    Vec2 c = vertices[static_cast<std::size_t>(indices[i + 2])].position;
    sum += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
  }
  return sum;
}

const std::shared_ptr<Material>& Graphic::material() {
  if (!m_Material) m_Material = std::make_shared<Material>();
  return m_Material;
}

Material* Graphic::materialForRendering() {
  Material* m = material().get();
  for (auto& c : gameObject().components()) {
    if (c->IsBeingDestroyed() || !c->IsActiveAndEnabled()) continue;
    if (auto* mod = dynamic_cast<IMaterialModifier*>(c.get())) {
      Material* next = mod->GetModifiedMaterial(m);
      if (next) m = next;
    }
  }
  return m;
}

RectTransform& Graphic::rectTransform() const { return static_cast<RectTransform&>(transform()); }

Canvas* Graphic::canvas() const {
  for (const Transform* t = &transform(); t; t = t->parent()) {
    std::vector<Canvas*> found;
    t->gameObject().GetComponents<Canvas>(found);
    for (Canvas* c : found)
      if (c->IsActiveAndEnabled()) return c;
  }
  return nullptr;
}

int Graphic::depth() const {
  Canvas* c = canvas();
  if (!c) return -1;
  Canvas* root = c->rootCanvas();
  root->graphicsInOrder();
  if (m_DepthCanvas != root || m_DepthVersion != root->m_GraphicsVersion) return -1;
  return m_Depth;
}

bool Graphic::Raycast(Vec2 screenPoint, const Camera* eventCamera) const {
  if (!m_RaycastTarget || !IsActiveAndEnabled()) return false;
  if (!dynamic_cast<const RectTransform*>(&transform())) return false;
  if (Canvas* c = canvas()) c->rootCanvas()->UpdateRootLayout();
  if (!RectTransform::RectangleContainsScreenPoint(rectTransform(), screenPoint, eventCamera)) return false;
  for (const Transform* t = &transform(); t; t = t->parent()) {
    for (auto& comp : t->gameObject().components()) {
      if (comp->IsBeingDestroyed() || !comp->IsActiveAndEnabled()) continue;
      if (auto* filter = dynamic_cast<ICanvasRaycastFilter*>(comp.get()))
        if (!filter->IsRaycastLocationValid(screenPoint, eventCamera)) return false;
    }
  }
  return true;
}

void Graphic::Draw(UiDrawContext& ctx) {
  UiMesh& mesh = ctx.ScratchMesh();
  PopulateMesh(mesh);
  ApplyMeshModifiers(mesh);
  if (!mesh.indices.empty()) ctx.Draw(*this, mainTexture(), mesh);
}

void Graphic::ApplyMeshModifiers(UiMesh& mesh) const {
  for (const auto& c : gameObject().components())
    if (auto* m = dynamic_cast<const IMeshModifier*>(c.get()); m && c->IsActiveAndEnabled()) m->ModifyMesh(mesh);
}

void Graphic::OnEnable() { RectTransform::BumpHierarchyVersion(); }
void Graphic::OnDisable() { RectTransform::BumpHierarchyVersion(); }

}  // namespace engine
