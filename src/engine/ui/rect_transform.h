#pragma once
// RectTransform: a transform that places a rectangle relative to its parent
// rectangle through anchors, a pivot, a size delta and an anchored position.
// Units are the canvas's design pixels in the local space of the parent.
//
//   rect.xMin = parent.xMin + parent.width * anchorMin.x + offsetMin.x  (likewise y)
//   rect.xMax = parent.xMin + parent.width * anchorMax.x + offsetMax.x
//   anchoredPosition = position of the pivot relative to the anchor reference point
//   sizeDelta = offsetMax - offsetMin
//
// The local position (Transform::localPosition) is the one source of truth
// for where the pivot is: anchoredPosition() is read from it against the
// anchor reference point of the last layout. So code that moves the local
// position directly (tweens, drags) moves the anchored position too, and a
// later Refresh (the parent's rect changed) keeps that anchored position.

#include <cstdint>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/math.h"

namespace engine {

class Camera;

class RectTransform : public Transform {
 public:
  Vec2 anchorMin() const { return m_AnchorMin; }
  Vec2 anchorMax() const { return m_AnchorMax; }
  Vec2 pivot() const { return m_Pivot; }
  Vec2 sizeDelta() const { return m_SizeDelta; }
  Vec2 anchoredPosition() const;
  // Each setter keeps the other values (so changing the pivot or the anchors
  // keeps the anchored position and moves the rect, as layout code expects).
  void SetAnchorMin(Vec2 v);
  void SetAnchorMax(Vec2 v);
  void SetPivot(Vec2 v);
  void SetSizeDelta(Vec2 v);
  void SetAnchoredPosition(Vec2 v);

  Vec2 offsetMin() const;
  Vec2 offsetMax() const;
  void SetOffsetMin(Vec2 v);
  void SetOffsetMax(Vec2 v);

  // The rectangle in this transform's own local space (pivot at the origin).
  Rect rect() const;
  // Sets the size along one axis (0 = x, 1 = y) for the current anchors.
  void SetSizeWithCurrentAnchors(int axis, float size);

  // World corners in the order bottom-left, top-left, top-right, bottom-right.
  void GetWorldCorners(Vec3 out[4]) const;

  // Recomputes the local position from the anchors (after the parent's rect
  // changed, e.g. when a canvas is resized), keeping the anchored position;
  // then refreshes the children.
  void Refresh();

  // Screen point (pixels, origin bottom-left) to a point in this rect's local
  // space, through the camera (null: screen space without a camera). False
  // when the point does not hit the rect's plane.
  static bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vec2 screenPoint, const Camera* camera,
                                                 Vec2& localPoint);
  static bool RectangleContainsScreenPoint(const RectTransform& rect, Vec2 screenPoint, const Camera* camera);

  // Bumped by every change of the UI hierarchy (parents, sibling order) and
  // of graphics and canvases coming and going; caches of drawing order
  // compare it.
  static std::uint64_t hierarchyVersion();
  static void BumpHierarchyVersion();

  // Scene loading sets offsets after every other field of the file, because
  // they depend on the pivot and the JSON keys come in no useful order.
  struct DeferredOffset {
    Vec2 value;
    void* fixups = nullptr;  // the loader's fixup list
  };
  void SetOffsetMinDeferred(DeferredOffset o);
  void SetOffsetMaxDeferred(DeferredOffset o);
  // Scene-file forms of the transform values a "rect" object carries: a
  // scale (z is 1 unless given) and the z of the local position.
  struct SceneScale {
    Vec3 value = Vec3::One();
  };
  void SetScaleFromScene(SceneScale s) { SetLocalScale(s.value); }
  void SetPositionZ(float z);

 protected:
  void OnParentChanged() override;

 private:
  Rect ParentRect() const;
  Vec2 AnchorReference() const;  // in the parent's local space
  void PlacePivot(Vec2 anchoredPosition);
  void RefreshChildren();

  Vec2 m_AnchorMin{0.5f, 0.5f};
  Vec2 m_AnchorMax{0.5f, 0.5f};
  Vec2 m_Pivot{0.5f, 0.5f};
  Vec2 m_SizeDelta{100, 100};
  // Anchor reference point and local position of the last layout; the
  // second tells a re-parenting that kept the local values from one that
  // kept the world position.
  Vec2 m_AnchorRef;
  Vec3 m_LaidOutLocal;
};

// Creates an object whose transform is a RectTransform (at the root of the
// active scene, or under `parent`), with default anchors, pivot and size.
RectTransform& CreateUiObject(std::string name, Transform* parent = nullptr);

}  // namespace engine
