#pragma once
// ScrollRect: moves its content inside a viewport by dragging and the mouse
// wheel. While dragged the content follows the pointer (stretching like
// rubber past the edges when elastic); released, it glides on with its
// velocity slowing by the deceleration rate per second (inertia), and an
// elastic content springs back inside within about `elasticity` seconds.
//
// The drag handlers, the late update and the layout step are virtual so that
// subclasses (the paged view) can replace them and still call this class's
// own behaviour.

#include "engine/core/delegate.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/ui/event_interfaces.h"

namespace engine {

class RectTransform;

enum class ScrollMovementType { Unrestricted, Elastic, Clamped };
enum class CanvasUpdate { Prelayout, Layout, PostLayout, PreRender, LatePreRender };

class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
 public:
  RectTransform* content() const { return m_Content.Get(); }
  void SetContent(RectTransform* c) { m_Content = c; }
  // The viewport, or this object's own rect when none is set.
  RectTransform* viewport() const { return m_Viewport.Get(); }
  void SetViewport(RectTransform* v) { m_Viewport = v; }
  // Null when neither is a rect (a scroll rect outside the UI does nothing).
  RectTransform* viewRect() const;
  bool horizontal() const { return m_Horizontal; }
  void SetHorizontal(bool v) { m_Horizontal = v; }
  bool vertical() const { return m_Vertical; }
  void SetVertical(bool v) { m_Vertical = v; }
  ScrollMovementType movementType() const { return m_MovementType; }
  void SetMovementType(ScrollMovementType t) { m_MovementType = t; }
  float elasticity() const { return m_Elasticity; }
  void SetElasticity(float e) { m_Elasticity = e; }
  bool inertia() const { return m_Inertia; }
  void SetInertia(bool v) { m_Inertia = v; }
  float decelerationRate() const { return m_DecelerationRate; }
  void SetDecelerationRate(float r) { m_DecelerationRate = r; }
  float scrollSensitivity() const { return m_ScrollSensitivity; }
  void SetScrollSensitivity(float s) { m_ScrollSensitivity = s; }

  // Content speed in its parent's units per second.
  Vec2 velocity() const { return m_Velocity; }
  void SetVelocity(Vec2 v) { m_Velocity = v; }
  void StopMovement() { m_Velocity = {}; }
  bool dragging() const { return m_Dragging; }

  // 0 = left/bottom edge of the content in view, 1 = right/top.
  Vec2 normalizedPosition();
  void SetNormalizedPosition(Vec2 v);
  float horizontalNormalizedPosition();
  void SetHorizontalNormalizedPosition(float v) { SetNormalizedPosition(v, 0); }
  float verticalNormalizedPosition();
  void SetVerticalNormalizedPosition(float v) { SetNormalizedPosition(v, 1); }

  // Raised with the normalised position whenever the content moved.
  Event<Vec2> onValueChanged;

  bool IsActive() const;

  void OnInitializePotentialDrag(PointerEventData& eventData) override;
  void OnBeginDrag(PointerEventData& eventData) override;
  void OnDrag(PointerEventData& eventData) override;
  void OnEndDrag(PointerEventData& eventData) override;
  void OnScroll(PointerEventData& eventData) override;

  // Layout step, run once after the scroll rect is enabled (PostLayout):
  // measures the content and the view.
  virtual void Rebuild(CanvasUpdate executing);

  void OnEnable() override;
  void OnDisable() override;
  // Runs the pending layout step; a subclass overriding it must call it.
  void Update(float dt) override;
  void LateUpdate(float dt) override;

  WeakRef<RectTransform> m_Content;
  WeakRef<RectTransform> m_Viewport;
  bool m_Horizontal = true;
  bool m_Vertical = true;
  ScrollMovementType m_MovementType = ScrollMovementType::Elastic;
  float m_Elasticity = 0.1f;
  bool m_Inertia = true;
  float m_DecelerationRate = 0.135f;
  float m_ScrollSensitivity = 1;

 protected:
  struct Bounds2 {
    Vec2 min, max;
    Vec2 size() const { return max - min; }
    Vec2 center() const { return (min + max) * 0.5f; }
    bool operator==(const Bounds2&) const = default;
  };

  // Moves the content (only along the enabled axes).
  virtual void SetContentAnchoredPosition(Vec2 position);
  void UpdateBounds();
  // How far the content must move to be back inside the view after moving by `delta`.
  Vec2 CalculateOffset(Vec2 delta) const;
  static float RubberDelta(float overStretching, float viewSize);
  void SetNormalizedPosition(float value, int axis);

  Bounds2 m_ContentBounds;
  Bounds2 m_ViewBounds;

 private:
  void UpdatePrevData();

  Vec2 m_PointerStartLocalCursor;
  Vec2 m_ContentStartPosition;
  Vec2 m_Velocity;
  bool m_Dragging = false;
  bool m_Scrolling = false;
  bool m_LayoutPending = true;
  bool m_HasPrevData = false;
  Vec2 m_PrevPosition;
  Bounds2 m_PrevContentBounds;
  Bounds2 m_PrevViewBounds;
};

}  // namespace engine
