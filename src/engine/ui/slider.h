#pragma once
// Slider: a value between minValue and maxValue (0..1 by default), shown by
// a fill rect that grows along the direction and a handle that sits at the
// value. Pressing or dragging on the slider's area sets the value under the
// pointer; pressing on the handle keeps the grab offset.

#include "engine/core/delegate.h"
#include "engine/ui/selectable.h"

namespace engine {

class RectTransform;
class Camera;

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
 public:
  float value() const { return m_Value; }
  void SetValue(float v) { Set(v, true); }
  void SetValueWithoutNotify(float v) { Set(v, false); }
  float normalizedValue() const;
  void SetNormalizedValue(float v);
  float minValue() const { return m_MinValue; }
  void SetMinValue(float v);
  float maxValue() const { return m_MaxValue; }
  void SetMaxValue(float v);
  bool wholeNumbers() const { return m_WholeNumbers; }
  void SetWholeNumbers(bool v);
  SliderDirection direction() const { return m_Direction; }
  void SetDirection(SliderDirection d);
  RectTransform* fillRect() const { return m_FillRect.Get(); }
  void SetFillRect(RectTransform* r);
  RectTransform* handleRect() const { return m_HandleRect.Get(); }
  void SetHandleRect(RectTransform* r);

  Event<float> onValueChanged;

  void OnPointerDown(PointerEventData& eventData) override;
  void OnDrag(PointerEventData& eventData) override;
  void OnInitializePotentialDrag(PointerEventData& eventData) override;
  void OnEnable() override;

  WeakRef<RectTransform> m_FillRect;
  WeakRef<RectTransform> m_HandleRect;
  SliderDirection m_Direction = SliderDirection::LeftToRight;
  float m_MinValue = 0;
  float m_MaxValue = 1;
  bool m_WholeNumbers = false;
  float m_Value = 0;

 private:
  int axis() const {
    return m_Direction == SliderDirection::LeftToRight || m_Direction == SliderDirection::RightToLeft ? 0 : 1;
  }
  bool reverseValue() const {
    return m_Direction == SliderDirection::RightToLeft || m_Direction == SliderDirection::TopToBottom;
  }
  float ClampValue(float v) const;
  void Set(float v, bool notify);
  void UpdateVisuals();
  void UpdateDrag(const PointerEventData& eventData, const Camera* cam);
  bool MayDrag(const PointerEventData& eventData) const;
  // The rect the pointer is measured in: the handle's parent, else the fill's.
  RectTransform* clickRect() const;

  Vec2 m_Offset;
};

}  // namespace engine
