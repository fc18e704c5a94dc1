#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/rect_transform.h"

namespace engine {

namespace {
float Get(Vec2 v, int axis) { return axis == 0 ? v.x : v.y; }
void Put(Vec2& v, int axis, float f) { (axis == 0 ? v.x : v.y) = f; }
}  // namespace

float Slider::ClampValue(float v) const {
  float lo = std::min(m_MinValue, m_MaxValue), hi = std::max(m_MinValue, m_MaxValue);
  float c = std::clamp(v, lo, hi);
  return m_WholeNumbers ? std::round(c) : c;
}

float Slider::normalizedValue() const {
  if (std::fabs(m_MaxValue - m_MinValue) < 1e-6f) return 0;
  return std::clamp((m_Value - m_MinValue) / (m_MaxValue - m_MinValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float v) {
  SetValue(m_MinValue + (m_MaxValue - m_MinValue) * std::clamp(v, 0.0f, 1.0f));
}

void Slider::SetMinValue(float v) {
  m_MinValue = v;
  Set(m_Value, true);
  UpdateVisuals();
}

void Slider::SetMaxValue(float v) {
  m_MaxValue = v;
  Set(m_Value, true);
  UpdateVisuals();
}

void Slider::SetWholeNumbers(bool v) {
  m_WholeNumbers = v;
  Set(m_Value, true);
  UpdateVisuals();
}

void Slider::SetDirection(SliderDirection d) {
  m_Direction = d;
  UpdateVisuals();
}

void Slider::SetFillRect(RectTransform* r) {
  m_FillRect = r;
  UpdateVisuals();
}

void Slider::SetHandleRect(RectTransform* r) {
  m_HandleRect = r;
  UpdateVisuals();
}

void Slider::Set(float v, bool notify) {
  const float n = ClampValue(v);
  if (n == m_Value) return;
  m_Value = n;
  UpdateVisuals();
  if (notify) onValueChanged.Invoke(m_Value);
}

void Slider::OnEnable() {
  Selectable::OnEnable();
  m_Value = ClampValue(m_Value);
  UpdateVisuals();
}

void Slider::UpdateVisuals() {
  const int a = axis();
  const float nv = normalizedValue();
  if (RectTransform* fill = m_FillRect.Get()) {
    Vec2 lo = fill->anchorMin(), hi = fill->anchorMax();
    if (reverseValue()) {
      Put(lo, a, 1 - nv);
      Put(hi, a, 1);
    } else {
      Put(lo, a, 0);
      Put(hi, a, nv);
    }
    fill->SetAnchorMin(lo);
    fill->SetAnchorMax(hi);
  }
  if (RectTransform* handle = m_HandleRect.Get()) {
    Vec2 lo = handle->anchorMin(), hi = handle->anchorMax();
    const float at = reverseValue() ? 1 - nv : nv;
    Put(lo, a, at);
    Put(hi, a, at);
    handle->SetAnchorMin(lo);
    handle->SetAnchorMax(hi);
  }
}

RectTransform* Slider::clickRect() const {
  if (RectTransform* h = m_HandleRect.Get(); h && h->parent()) return dynamic_cast<RectTransform*>(h->parent());
  if (RectTransform* f = m_FillRect.Get(); f && f->parent()) return dynamic_cast<RectTransform*>(f->parent());
  return nullptr;
}

bool Slider::MayDrag(const PointerEventData& eventData) const {
  return IsInteractable() && eventData.button == InputButton::Left;
}

void Slider::UpdateDrag(const PointerEventData& eventData, const Camera* cam) {
  RectTransform* area = clickRect();
  if (!area) return;
  const int a = axis();
  const Rect r = area->rect();
  const float size = a == 0 ? r.width : r.height;
  if (size <= 0) return;
  Vec2 local;
  if (!RectTransform::ScreenPointToLocalPointInRectangle(*area, eventData.position, cam, local)) return;
  local -= Vec2(r.x, r.y);
  local -= m_Offset;
  const float t = std::clamp(Get(local, a) / size, 0.0f, 1.0f);
  SetNormalizedValue(reverseValue() ? 1 - t : t);
}

void Slider::OnPointerDown(PointerEventData& eventData) {
  if (!MayDrag(eventData)) return;
  Selectable::OnPointerDown(eventData);
  m_Offset = {};
  RectTransform* handle = m_HandleRect.Get();
  if (handle &&
      RectTransform::RectangleContainsScreenPoint(*handle, eventData.position, eventData.enterEventCamera())) {
    Vec2 local;
    if (RectTransform::ScreenPointToLocalPointInRectangle(*handle, eventData.position, eventData.pressEventCamera(),
                                                          local))
      m_Offset = local;
  } else {
    UpdateDrag(eventData, eventData.pressEventCamera());
  }
}

void Slider::OnDrag(PointerEventData& eventData) {
  if (!MayDrag(eventData)) return;
  UpdateDrag(eventData, eventData.pressEventCamera());
}

void Slider::OnInitializePotentialDrag(PointerEventData& eventData) {
  // The value follows the pointer from the first pixel.
  eventData.useDragThreshold = false;
}

}  // namespace engine
