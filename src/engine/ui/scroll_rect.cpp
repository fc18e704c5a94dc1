#include "engine/ui/scroll_rect.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/time.h"
#include "engine/ui/rect_transform.h"

namespace engine {

namespace {
float& At(Vec2& v, int axis) { return axis == 0 ? v.x : v.y; }
float At(const Vec2& v, int axis) { return axis == 0 ? v.x : v.y; }

// A critically damped spring towards `target` that arrives in about
// `smoothTime` seconds and never overshoots.
float SpringTowards(float current, float target, float& velocity, float smoothTime, float dt) {
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * dt;
  const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = current - target;
  const float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * decay;
  float out = target + (change + temp) * decay;
  if ((target - current > 0.0f) == (out > target)) {
    out = target;
    velocity = 0;
  }
  return out;
}
}  // namespace

RectTransform* ScrollRect::viewRect() const {
  if (RectTransform* v = m_Viewport.Get()) return v;
  return dynamic_cast<RectTransform*>(&transform());
}

bool ScrollRect::IsActive() const { return IsActiveAndEnabled() && m_Content && viewRect(); }

void ScrollRect::OnEnable() {
  m_LayoutPending = true;
  m_HasPrevData = false;
}

void ScrollRect::OnDisable() {
  m_Dragging = false;
  m_Scrolling = false;
  m_Velocity = {};
}

void ScrollRect::Update(float) {
  if (!m_LayoutPending) return;
  m_LayoutPending = false;
  Rebuild(CanvasUpdate::PostLayout);
}

void ScrollRect::Rebuild(CanvasUpdate executing) {
  if (executing != CanvasUpdate::PostLayout) return;
  UpdateBounds();
  UpdatePrevData();
}

void ScrollRect::UpdateBounds() {
  RectTransform* viewPtr = viewRect();
  if (!viewPtr) return;
  RectTransform& view = *viewPtr;
  const Rect vr = view.rect();
  m_ViewBounds = {{vr.x, vr.y}, {vr.xMax(), vr.yMax()}};
  RectTransform* c = m_Content.Get();
  if (!c) {
    m_ContentBounds = {};
    return;
  }
  Vec3 corners[4];
  c->GetWorldCorners(corners);
  const Matrix4 toView = view.worldToLocalMatrix();
  Vec2 lo{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
  Vec2 hi{std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()};
  for (const Vec3& w : corners) {
    Vec2 p = toView.MultiplyPoint(w).xy();
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
  }
  // A content smaller than the view counts as filling it, placed by its
  // pivot, so that it neither scrolls nor springs inside the view.
  const Vec2 pivot = c->pivot();
  for (int a = 0; a < 2; ++a) {
    const float excess = At(m_ViewBounds.size(), a) - (At(hi, a) - At(lo, a));
    if (excess > 0) {
      At(lo, a) -= excess * At(pivot, a);
      At(hi, a) += excess * (1 - At(pivot, a));
    }
  }
  m_ContentBounds = {lo, hi};
}

Vec2 ScrollRect::CalculateOffset(Vec2 delta) const {
  Vec2 offset;
  if (m_MovementType == ScrollMovementType::Unrestricted) return offset;
  const bool enabled[2] = {m_Horizontal, m_Vertical};
  for (int a = 0; a < 2; ++a) {
    if (!enabled[a]) continue;
    const float lo = At(m_ContentBounds.min, a) + At(delta, a);
    const float hi = At(m_ContentBounds.max, a) + At(delta, a);
    const float toLow = At(m_ViewBounds.min, a) - lo;   // < 0: a gap at the low edge
    const float toHigh = At(m_ViewBounds.max, a) - hi;  // > 0: a gap at the high edge
    if (toLow < -0.001f)
      At(offset, a) = toLow;
    else if (toHigh > 0.001f)
      At(offset, a) = toHigh;
  }
  return offset;
}

float ScrollRect::RubberDelta(float overStretching, float viewSize) {
  if (viewSize <= 0) return 0;
  const float k = 1 - 1 / (std::fabs(overStretching) * 0.55f / viewSize + 1);
  return k * viewSize * (overStretching < 0 ? -1.0f : 1.0f);
}

void ScrollRect::SetContentAnchoredPosition(Vec2 position) {
  RectTransform* c = m_Content.Get();
  if (!c) return;
  const Vec2 cur = c->anchoredPosition();
  if (!m_Horizontal) position.x = cur.x;
  if (!m_Vertical) position.y = cur.y;
  if (position == cur) return;
  c->SetAnchoredPosition(position);
  UpdateBounds();
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& eventData) {
  if (eventData.button != InputButton::Left) return;
  m_Velocity = {};
}

void ScrollRect::OnBeginDrag(PointerEventData& eventData) {
  if (eventData.button != InputButton::Left || !IsActive()) return;
  UpdateBounds();
  m_PointerStartLocalCursor = {};
  RectTransform::ScreenPointToLocalPointInRectangle(*viewRect(), eventData.position, eventData.pressEventCamera(),
                                                    m_PointerStartLocalCursor);
  m_ContentStartPosition = m_Content->anchoredPosition();
  m_Dragging = true;
}

void ScrollRect::OnDrag(PointerEventData& eventData) {
  if (!m_Dragging || eventData.button != InputButton::Left || !IsActive()) return;
  Vec2 local;
  if (!RectTransform::ScreenPointToLocalPointInRectangle(*viewRect(), eventData.position, eventData.pressEventCamera(),
                                                         local))
    return;
  UpdateBounds();
  Vec2 position = m_ContentStartPosition + (local - m_PointerStartLocalCursor);
  const Vec2 offset = CalculateOffset(position - m_Content->anchoredPosition());
  position += offset;
  if (m_MovementType == ScrollMovementType::Elastic) {
    // Past an edge the content follows less and less, like stretched rubber.
    for (int a = 0; a < 2; ++a)
      if (At(offset, a) != 0) At(position, a) -= RubberDelta(At(offset, a), At(m_ViewBounds.size(), a));
  }
  SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData& eventData) {
  if (eventData.button != InputButton::Left) return;
  m_Dragging = false;
}

void ScrollRect::OnScroll(PointerEventData& eventData) {
  if (!IsActive()) return;
  UpdateBounds();
  // Wheel up shows what is above: the content moves down.
  Vec2 delta = eventData.scrollDelta;
  delta.y = -delta.y;
  if (m_Vertical && !m_Horizontal) {
    if (std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
    delta.x = 0;
  }
  if (m_Horizontal && !m_Vertical) {
    if (std::fabs(delta.y) > std::fabs(delta.x)) delta.x = delta.y;
    delta.y = 0;
  }
  Vec2 position = m_Content->anchoredPosition() + delta * m_ScrollSensitivity;
  if (m_MovementType == ScrollMovementType::Clamped)
    position += CalculateOffset(position - m_Content->anchoredPosition());
  SetContentAnchoredPosition(position);
  m_Scrolling = true;
}

void ScrollRect::LateUpdate(float) {
  RectTransform* c = m_Content.Get();
  if (!c || !viewRect()) return;
  UpdateBounds();
  const float dt = Time::unscaledDeltaTime();
  if (dt <= 0) return;
  const Vec2 offset = CalculateOffset({});

  if (!m_Dragging && (offset != Vec2{} || m_Velocity != Vec2{})) {
    Vec2 position = c->anchoredPosition();
    for (int a = 0; a < 2; ++a) {
      if (m_MovementType == ScrollMovementType::Elastic && At(offset, a) != 0) {
        float speed = At(m_Velocity, a);
        const float smooth = m_Scrolling ? m_Elasticity * 3 : m_Elasticity;
        At(position, a) = SpringTowards(At(position, a), At(position, a) + At(offset, a), speed, smooth, dt);
        if (std::fabs(speed) < 1) speed = 0;
        At(m_Velocity, a) = speed;
      } else if (m_Inertia) {
        float& v = At(m_Velocity, a);
        v *= std::pow(m_DecelerationRate, dt);
        if (std::fabs(v) < 1) v = 0;
        At(position, a) += v * dt;
      } else {
        At(m_Velocity, a) = 0;
      }
    }
    if (m_MovementType == ScrollMovementType::Clamped) position += CalculateOffset(position - c->anchoredPosition());
    SetContentAnchoredPosition(position);
  }

  if (m_Dragging && m_Inertia && m_HasPrevData) {
    const Vec2 measured = (c->anchoredPosition() - m_PrevPosition) / dt;
    m_Velocity = Vec2::Lerp(m_Velocity, measured, std::min(dt * 10, 1.0f));
  }

  if (!m_HasPrevData || m_ViewBounds != m_PrevViewBounds || m_ContentBounds != m_PrevContentBounds ||
      c->anchoredPosition() != m_PrevPosition) {
    const bool announce = m_HasPrevData;
    UpdatePrevData();
    if (announce) onValueChanged.Invoke(normalizedPosition());
  }
  m_Scrolling = false;
}

void ScrollRect::UpdatePrevData() {
  m_PrevPosition = m_Content ? m_Content->anchoredPosition() : Vec2{};
  m_PrevViewBounds = m_ViewBounds;
  m_PrevContentBounds = m_ContentBounds;
  m_HasPrevData = m_Content.Get() != nullptr;
}

float ScrollRect::horizontalNormalizedPosition() {
  UpdateBounds();
  const float hidden = m_ContentBounds.size().x - m_ViewBounds.size().x;
  if (hidden <= 0) return m_ViewBounds.min.x > m_ContentBounds.min.x ? 1.0f : 0.0f;
  return (m_ViewBounds.min.x - m_ContentBounds.min.x) / hidden;
}

float ScrollRect::verticalNormalizedPosition() {
  UpdateBounds();
  const float hidden = m_ContentBounds.size().y - m_ViewBounds.size().y;
  if (hidden <= 0) return m_ViewBounds.min.y > m_ContentBounds.min.y ? 1.0f : 0.0f;
  return (m_ViewBounds.min.y - m_ContentBounds.min.y) / hidden;
}

Vec2 ScrollRect::normalizedPosition() { return {horizontalNormalizedPosition(), verticalNormalizedPosition()}; }

void ScrollRect::SetNormalizedPosition(Vec2 v) {
  SetNormalizedPosition(v.x, 0);
  SetNormalizedPosition(v.y, 1);
}

void ScrollRect::SetNormalizedPosition(float value, int axis) {
  RectTransform* c = m_Content.Get();
  if (!c) return;
  UpdateBounds();
  const float hidden = At(m_ContentBounds.size(), axis) - At(m_ViewBounds.size(), axis);
  const float wantedMin = At(m_ViewBounds.min, axis) - value * hidden;
  Vec2 pos = c->anchoredPosition();
  const float target = At(pos, axis) + wantedMin - At(m_ContentBounds.min, axis);
  if (std::fabs(At(pos, axis) - target) > 0.01f) {
    At(pos, axis) = target;
    c->SetAnchoredPosition(pos);
    At(m_Velocity, axis) = 0;
    UpdateBounds();
  }
}

}  // namespace engine
