#pragma once
// The game's input module for the engine UI library's event system. Once per
// frame it turns touches (or, on devices without touch support, the mouse)
// into pointer events for UI elements and 2D scene objects, and keyboard or
// controller input into navigation events. Beyond the library's stock
// module it has a global switch (`Ban`) that suspends all processing, never
// reads the mouse on a touch device, and keeps a lifted finger's pointer
// record until no finger touches the screen, so that the drag managers can
// still read where the finger was released (`GetCurPointerData`).
//
// The press and release steps (down, click counting, potential drag; up,
// click or drop, end drag, exit) are the library's ProcessTouchPress and
// ProcessMousePress, which follow exactly the order this module relies on.

#include <cstdint>
#include <string>
#include <unordered_map>

#include "engine/core/math.h"
#include "engine/ui/input_module.h"

namespace engine {
class TypeRegistry;
}

namespace Zarn {

class ZRInputModule : public engine::PointerInputModule {
 public:
  enum class InputMode { Mouse = 0, Buttons = 1 };

  InputMode inputMode() const { return InputMode::Mouse; }
  bool allowActivationOnMobileDevice() const { return m_ForceModuleActive; }
  void SetAllowActivationOnMobileDevice(bool v) { m_ForceModuleActive = v; }
  bool forceModuleActive() const { return m_ForceModuleActive; }
  void SetForceModuleActive(bool v) { m_ForceModuleActive = v; }
  float inputActionsPerSecond() const { return m_InputActionsPerSecond; }
  void SetInputActionsPerSecond(float v) { m_InputActionsPerSecond = v; }
  float repeatDelay() const { return m_RepeatDelay; }
  void SetRepeatDelay(float v) { m_RepeatDelay = v; }
  const std::string& horizontalAxis() const { return m_HorizontalAxis; }
  void SetHorizontalAxis(std::string v) { m_HorizontalAxis = std::move(v); }
  const std::string& verticalAxis() const { return m_VerticalAxis; }
  void SetVerticalAxis(std::string v) { m_VerticalAxis = std::move(v); }
  const std::string& submitButton() const { return m_SubmitButton; }
  void SetSubmitButton(std::string v) { m_SubmitButton = std::move(v); }
  const std::string& cancelButton() const { return m_CancelButton; }
  void SetCancelButton(std::string v) { m_CancelButton = std::move(v); }
  bool Ban() const { return m_Ban; }
  void SetBan(bool v) { m_Ban = v; }

  void Process() override;
  bool ShouldActivateModule() override;
  void DeactivateModule() override;
  void ActivateModule() override;
  void UpdateModule() override;
  bool IsModuleSupported() override;
  bool ForceAutoSelect() const { return false; }

  // The pointer record of a finger id, or null; never creates one.
  engine::PointerEventData* GetCurPointerData(int fingerId) const { return GetLastPointerEventData(fingerId); }
  engine::GameObject* GetCurrentFocusedObject() const { return m_CurrentFocusedObject.Get(); }

  float m_PrevActionTime = 0;
  engine::Vec2 m_LastMoveVector;
  std::int32_t m_ConsecutiveMoveCount = 0;
  engine::Vec2 m_LastMousePosition;
  engine::Vec2 m_MousePosition;
  engine::WeakRef<engine::GameObject> m_CurrentFocusedObject;
  bool m_Ban = false;
  std::string m_HorizontalAxis = "Horizontal";
  std::string m_VerticalAxis = "Vertical";
  std::string m_SubmitButton = "Submit";
  std::string m_CancelButton = "Cancel";
  float m_InputActionsPerSecond = 10;
  float m_RepeatDelay = 0.5f;
  bool m_ForceModuleActive = false;

 private:
  bool ShouldIgnoreEventsOnNoFocus() const;
  void ProcessTouchEvents();
  // Ends what a record still holds when it is dropped with no finger down.
  void FinishUnseenRelease(engine::PointerEventData& d);
  void ProcessMouseEvent() { ProcessMouseEvent(0); }
  void ProcessMouseEvent(int id);
  bool SendUpdateEventToSelectedObject();
  bool SendMoveEventToSelectedObject();
  bool SendSubmitEventToSelectedObject();
  engine::Vec2 GetRawMoveVector() const;
  // Whether the button of a named axis or button went down this frame.
  bool ButtonDown(const std::string& name) const;
  bool lacksFocus() const;

  // Click counting of a finger across the clearing of the records: a quick
  // second tap usually starts after a frame with no finger down.
  struct ClickHistory {
    engine::WeakRef<engine::GameObject> lastPress;
    float clickTime = 0;
    int clickCount = 0;
  };
  std::unordered_map<int, ClickHistory> m_ClickHistory;
};

// Registers ZRInputModule and ZR2DRaycaster.
void RegisterZRInputTypes(engine::TypeRegistry& r);

}  // namespace Zarn
