#pragma once
// The data that travels with UI events: the base record (used flag, the
// module that sent it, the selection), navigation moves, raycast hits and
// the per-pointer record that the input modules keep from press to release.

#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

class BaseInputModule;
class BaseRaycaster;
class Camera;
class EventSystem;

class BaseEventData {
 public:
  explicit BaseEventData(EventSystem* eventSystem = nullptr) : m_EventSystem(eventSystem) {}
  virtual ~BaseEventData() = default;

  bool used() const { return m_Used; }
  // A handler that consumed the event marks it so the sender can stop.
  void Use() { m_Used = true; }
  void Reset() { m_Used = false; }

  EventSystem* eventSystem() const { return m_EventSystem; }
  BaseInputModule* currentInputModule() const;
  // Reads and writes the event system's selection.
  GameObject* selectedObject() const;
  void SetSelectedObject(GameObject* go);

 private:
  EventSystem* m_EventSystem;
  bool m_Used = false;
};

enum class MoveDirection { Left, Up, Right, Down, None };

class AxisEventData : public BaseEventData {
 public:
  using BaseEventData::BaseEventData;
  Vec2 moveVector;
  MoveDirection moveDir = MoveDirection::None;
};

// One hit of a raycaster under a screen point.
struct RaycastResult {
  WeakRef<GameObject> gameObject;
  WeakRef<BaseRaycaster> module;
  float distance = 0;  // from the event camera along its view (0 without one)
  int index = 0;       // position in the raycaster's own list of hits
  int depth = 0;       // UI drawing depth within a canvas (later = higher)
  int sortingLayer = 0;
  int sortingOrder = 0;
  Vec3 worldPosition;
  Vec3 worldNormal;
  Vec2 screenPosition;

  bool isValid() const { return module && gameObject; }
  void Clear() { *this = RaycastResult{}; }
};

enum class InputButton { Left = 0, Right = 1, Middle = 2 };

class PointerEventData : public BaseEventData {
 public:
  using BaseEventData::BaseEventData;

  // Touch finger id, or one of the mouse ids of PointerInputModule.
  int pointerId = -1;
  Vec2 position;
  Vec2 delta;
  Vec2 pressPosition;
  Vec2 scrollDelta;
  InputButton button = InputButton::Left;

  WeakRef<GameObject> pointerEnter;     // what the pointer is over (handler of enter, or the hit)
  WeakRef<GameObject> rawPointerPress;  // the object hit at press, handler or not
  WeakRef<GameObject> pointerDrag;      // the object that receives drag events
  WeakRef<GameObject> lastPress;        // the previous pointerPress, for click counting
  RaycastResult pointerCurrentRaycast;
  RaycastResult pointerPressRaycast;
  // Every object between pointerEnter and the root that received enter.
  std::vector<WeakRef<GameObject>> hovered;

  bool eligibleForClick = false;
  int clickCount = 0;
  float clickTime = 0;  // unscaled time of the last press
  bool useDragThreshold = true;
  bool dragging = false;

  // The object that received pointer-down (or handles click). Setting a new
  // one remembers the old one as lastPress.
  GameObject* pointerPress() const { return m_PointerPress.Get(); }
  void SetPointerPress(GameObject* go);

  // The cameras of the raycasters that produced the current and the press hit.
  const Camera* enterEventCamera() const;
  const Camera* pressEventCamera() const;

  bool IsPointerMoving() const { return delta.SqrLength() > 0; }
  bool IsScrolling() const { return scrollDelta.SqrLength() > 0; }

 private:
  WeakRef<GameObject> m_PointerPress;
};

}  // namespace engine
