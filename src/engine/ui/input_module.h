#pragma once
// Input modules turn the frame's input state into UI events. The event
// system keeps one module current and calls its Process() once per frame.
//
// PointerInputModule keeps one PointerEventData per pointer (touch finger id,
// or one of the three mouse ids), raycasts pointers against every raycaster,
// and offers the standard steps that concrete modules combine: exit and enter
// up to the common parent, press and release with clicks, move, and drag with
// the event system's pixel threshold. Its own Process() is the stock loop:
// touches on touch devices (a lifted finger's record is dropped), the mouse
// elsewhere.

#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/ui/event_data.h"

namespace engine {

class EventSystem;

class BaseInputModule : public Component {
 public:
  // The event system on the same object (added with the module when missing).
  EventSystem* eventSystem() const;
  Input& input() const;

  virtual void Process() = 0;
  // Whether the module wants to take over this frame (enabled and active by default).
  virtual bool ShouldActivateModule();
  virtual void DeactivateModule() {}
  virtual void ActivateModule() {}
  // Every frame, on every module of the event system, before processing.
  virtual void UpdateModule() {}
  virtual bool IsModuleSupported() { return true; }
  virtual bool IsPointerOverGameObject(int /*pointerId*/) const { return false; }

  void OnCreate() override;
  void OnDisable() override;

  // The first valid hit of a raycast list.
  static RaycastResult FindFirstRaycast(const std::vector<RaycastResult>& candidates);
  static MoveDirection DetermineMoveDirection(float x, float y, float deadZone = 0.6f);
  // The nearest object that is (or is a parent of) both; null when they share none.
  static GameObject* FindCommonRoot(GameObject* a, GameObject* b);

 protected:
  // Sends exit to what the pointer leaves and enter to what it comes over,
  // stopping at the parent both share.
  void HandlePointerExitAndEnter(PointerEventData& currentPointerData, GameObject* newEnterTarget);
  AxisEventData& GetAxisEventData(float x, float y, float moveDeadZone);
  BaseEventData& GetBaseEventData();

  std::vector<RaycastResult> m_RaycastResultCache;

 private:
  std::unique_ptr<AxisEventData> m_AxisEventData;
  std::unique_ptr<BaseEventData> m_BaseEventData;
};

enum class FramePressState { Pressed, Released, PressedAndReleased, NotChanged };

struct MouseButtonEventData {
  FramePressState buttonState = FramePressState::NotChanged;
  PointerEventData* buttonData = nullptr;
  bool PressedThisFrame() const {
    return buttonState == FramePressState::Pressed || buttonState == FramePressState::PressedAndReleased;
  }
  bool ReleasedThisFrame() const {
    return buttonState == FramePressState::Released || buttonState == FramePressState::PressedAndReleased;
  }
};

// The three mouse buttons of one frame.
class MouseState {
 public:
  bool AnyPressesThisFrame() const;
  bool AnyReleasesThisFrame() const;
  MouseButtonEventData& GetButtonState(InputButton button) { return m_Buttons[static_cast<int>(button)]; }
  void SetButtonState(InputButton button, FramePressState state, PointerEventData* data);

 private:
  MouseButtonEventData m_Buttons[3];
};

class PointerInputModule : public BaseInputModule {
 public:
  static constexpr int kMouseLeftId = -1;
  static constexpr int kMouseRightId = -2;
  static constexpr int kMouseMiddleId = -3;

  void Process() override;
  void DeactivateModule() override;
  bool IsModuleSupported() override;
  bool IsPointerOverGameObject(int pointerId) const override;

  // The record of a pointer id, or null (never creates one).
  PointerEventData* GetLastPointerEventData(int id) const;
  std::size_t pointerDataCount() const { return m_PointerData.size(); }

 protected:
  // The record of `id`; made when `create` is set and there is none
  // (then `created` is true).
  PointerEventData* GetPointerData(int id, bool create, bool& created);
  void RemovePointerData(int id);
  const std::unordered_map<int, std::unique_ptr<PointerEventData>>& pointerData() const { return m_PointerData; }
  void ClearPointerData() { m_PointerData.clear(); }

  // Fills the touch's record (position, delta, current raycast); pressed is
  // true when the touch began this frame (or its record is new), released
  // when it ended or was cancelled.
  PointerEventData* GetTouchPointerEventData(const Touch& touch, bool& pressed, bool& released);
  // Fills the three mouse records for this frame.
  MouseState& GetMousePointerEventData(int id = 0);
  static FramePressState StateForMouseButton(const Input& input, int button);
  static void CopyFromTo(const PointerEventData& from, PointerEventData& to);

  void ProcessMove(PointerEventData& pointerEvent);
  void ProcessDrag(PointerEventData& pointerEvent);
  static bool ShouldStartDrag(Vec2 pressPos, Vec2 currentPos, float threshold, bool useDragThreshold);

  // Press and release of a touch, in this order: on press enter, down (or
  // the click handler), click counting, potential drag; on release up,
  // click (or drop), end drag, exit.
  void ProcessTouchPress(PointerEventData& pointerEvent, bool pressed, bool released);
  // The same for one mouse button; the pointer keeps hovering what it is over.
  void ProcessMousePress(MouseButtonEventData& data);

  // Deselects when the pointer goes down on something outside the selection.
  void DeselectIfSelectionChanged(GameObject* currentOverGo, BaseEventData& pointerEvent);
  // Sends exit for every record and forgets them all, then clears the selection.
  void ClearSelection();

  // The mouse's frame once its records are filled: press, move and drag of
  // the left button, press and drag of the others, then the wheel.
  void ProcessMouseState(MouseState& state);

  // The stock loop's touch step; returns whether a touch was present.
  bool ProcessTouchEventsStock();

 private:
  void PressStep(PointerEventData& pointerEvent, GameObject* hit, bool enterFirst);
  void ReleaseStep(PointerEventData& pointerEvent, GameObject* hit);

  std::unordered_map<int, std::unique_ptr<PointerEventData>> m_PointerData;
  MouseState m_MouseState;
};

}  // namespace engine
