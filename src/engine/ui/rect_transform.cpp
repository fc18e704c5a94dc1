#include "engine/ui/rect_transform.h"

#include <atomic>
#include <cmath>
#include <functional>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/template.h"
#include "engine/render/camera.h"

namespace engine {

namespace {

std::atomic<std::uint64_t> g_HierarchyVersion{1};

Vec2 Lerp2(Vec2 a, Vec2 b, Vec2 t) { return {a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y}; }

}  // namespace

std::uint64_t RectTransform::hierarchyVersion() { return g_HierarchyVersion.load(std::memory_order_relaxed); }
void RectTransform::BumpHierarchyVersion() { g_HierarchyVersion.fetch_add(1, std::memory_order_relaxed); }

Rect RectTransform::ParentRect() const {
  if (auto* p = dynamic_cast<const RectTransform*>(parent())) return p->rect();
  return {};
}

Vec2 RectTransform::AnchorReference() const {
  Rect pr = ParentRect();
  Vec2 anchor = Lerp2(m_AnchorMin, m_AnchorMax, m_Pivot);
  return {pr.x + pr.width * anchor.x, pr.y + pr.height * anchor.y};
}

Vec2 RectTransform::anchoredPosition() const { return localPosition().xy() - m_AnchorRef; }

void RectTransform::PlacePivot(Vec2 anchored) {
  m_AnchorRef = AnchorReference();
  Vec3 local{m_AnchorRef + anchored, localPosition().z};
  SetLocalPosition(local);
  m_LaidOutLocal = local;
}

void RectTransform::SetAnchorMin(Vec2 v) {
  Vec2 a = anchoredPosition();
  m_AnchorMin = v;
  PlacePivot(a);
  RefreshChildren();
}

void RectTransform::SetAnchorMax(Vec2 v) {
  Vec2 a = anchoredPosition();
  m_AnchorMax = v;
  PlacePivot(a);
  RefreshChildren();
}

void RectTransform::SetPivot(Vec2 v) {
  Vec2 a = anchoredPosition();
  m_Pivot = v;
  PlacePivot(a);
  RefreshChildren();
}

void RectTransform::SetSizeDelta(Vec2 v) {
  m_SizeDelta = v;
  RefreshChildren();
}

void RectTransform::SetAnchoredPosition(Vec2 v) { PlacePivot(v); }

Vec2 RectTransform::offsetMin() const {
  Vec2 a = anchoredPosition();
  return {a.x - m_SizeDelta.x * m_Pivot.x, a.y - m_SizeDelta.y * m_Pivot.y};
}

Vec2 RectTransform::offsetMax() const {
  Vec2 a = anchoredPosition();
  return {a.x + m_SizeDelta.x * (1 - m_Pivot.x), a.y + m_SizeDelta.y * (1 - m_Pivot.y)};
}

void RectTransform::SetOffsetMin(Vec2 v) {
  Vec2 d = v - offsetMin();
  Vec2 a = anchoredPosition();
  m_SizeDelta -= d;
  PlacePivot({a.x + d.x * (1 - m_Pivot.x), a.y + d.y * (1 - m_Pivot.y)});
  RefreshChildren();
}

void RectTransform::SetOffsetMax(Vec2 v) {
  Vec2 d = v - offsetMax();
  Vec2 a = anchoredPosition();
  m_SizeDelta += d;
  PlacePivot({a.x + d.x * m_Pivot.x, a.y + d.y * m_Pivot.y});
  RefreshChildren();
}

void RectTransform::SetOffsetMinDeferred(DeferredOffset o) {
  if (!o.fixups) return SetOffsetMin(o.value);
  static_cast<std::vector<std::function<void()>>*>(o.fixups)->push_back([this, v = o.value] { SetOffsetMin(v); });
}

void RectTransform::SetOffsetMaxDeferred(DeferredOffset o) {
  if (!o.fixups) return SetOffsetMax(o.value);
  static_cast<std::vector<std::function<void()>>*>(o.fixups)->push_back([this, v = o.value] { SetOffsetMax(v); });
}

void RectTransform::SetPositionZ(float z) {
  Vec3 p = localPosition();
  p.z = z;
  SetLocalPosition(p);
  m_LaidOutLocal.z = z;
}

Rect RectTransform::rect() const {
  Rect pr = ParentRect();
  Vec2 size{pr.width * (m_AnchorMax.x - m_AnchorMin.x) + m_SizeDelta.x,
            pr.height * (m_AnchorMax.y - m_AnchorMin.y) + m_SizeDelta.y};
  return {-m_Pivot.x * size.x, -m_Pivot.y * size.y, size.x, size.y};
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
  Rect pr = ParentRect();
  Vec2 sd = m_SizeDelta;
  if (axis == 0)
    sd.x = size - pr.width * (m_AnchorMax.x - m_AnchorMin.x);
  else
    sd.y = size - pr.height * (m_AnchorMax.y - m_AnchorMin.y);
  SetSizeDelta(sd);
}

void RectTransform::GetWorldCorners(Vec3 out[4]) const {
  Rect r = rect();
  const Matrix4& m = localToWorldMatrix();
  out[0] = m.MultiplyPoint({r.x, r.y, 0});
  out[1] = m.MultiplyPoint({r.x, r.yMax(), 0});
  out[2] = m.MultiplyPoint({r.xMax(), r.yMax(), 0});
  out[3] = m.MultiplyPoint({r.xMax(), r.y, 0});
}

void RectTransform::Refresh() {
  PlacePivot(anchoredPosition());
  RefreshChildren();
}

void RectTransform::RefreshChildren() {
  for (Transform* c : children())
    if (auto* rt = dynamic_cast<RectTransform*>(c)) rt->Refresh();
}

void RectTransform::OnParentChanged() {
  BumpHierarchyVersion();
  if (localPosition() == m_LaidOutLocal) {
    // The local values were kept: lay the rect out in the new parent as it
    // was in the old one.
    PlacePivot(anchoredPosition());
  } else {
    // The world position was kept: the anchored position follows from it.
    m_AnchorRef = AnchorReference();
    m_LaidOutLocal = localPosition();
  }
  RefreshChildren();
}

bool RectTransform::ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vec2 screenPoint,
                                                       const Camera* camera, Vec2& localPoint) {
  Vec2 world = camera ? camera->ScreenToWorldPoint({screenPoint, 0}).xy() : screenPoint;
  // Only rotation about z and scale make up a UI transform, so the rect's
  // plane always faces the screen and the xy part inverts on its own; a
  // flattened rect (scale 0 on an axis) is hit nowhere.
  const Matrix4& m = rect.localToWorldMatrix();
  float a = m.m[0], b = m.m[4], c = m.m[1], d = m.m[5];
  float det = a * d - b * c;
  if (!std::isfinite(det) || std::fabs(det) < 1e-12f) return false;
  float x = world.x - m.m[12], y = world.y - m.m[13];
  localPoint = {(d * x - b * y) / det, (a * y - c * x) / det};
  return std::isfinite(localPoint.x) && std::isfinite(localPoint.y);
}

bool RectTransform::RectangleContainsScreenPoint(const RectTransform& rect, Vec2 screenPoint, const Camera* camera) {
  Vec2 p;
  if (!ScreenPointToLocalPointInRectangle(rect, screenPoint, camera, p)) return false;
  Rect r = rect.rect();
  return p.x >= r.x && p.x <= r.xMax() && p.y >= r.y && p.y <= r.yMax();
}

RectTransform& CreateUiObject(std::string name, Transform* parent) {
  // The scene builder is the one place that may give an object another kind
  // of transform, so the object is made as a one-object template.
  Template tpl("<ui object>", nlohmann::json{{"name", std::move(name)}, {"rect", nlohmann::json::object()}});
  GameObject* go = Engine::Current().Instantiate(tpl, parent);
  return static_cast<RectTransform&>(go->transform());
}

}  // namespace engine
