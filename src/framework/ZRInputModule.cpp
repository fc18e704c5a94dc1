#include "framework/ZRInputModule.h"

#include <cmath>

#include "engine/core/application.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "engine/ui/event_system.h"
#include "engine/ui/execute_events.h"
#include "framework/ZR2DRaycaster.h"

namespace Zarn {

using engine::ExecuteEvents;
using engine::GameObject;
using engine::Input;
using engine::KeyCode;
using engine::Vec2;

namespace {
bool Approximately(float v, float w) { return std::fabs(v - w) < 1e-6f; }
}  // namespace

bool ZRInputModule::ShouldIgnoreEventsOnNoFocus() const {
  // Desktop systems keep running unfocused windows; phones never report that state.
  return engine::Application::platform() == engine::RuntimePlatform::Desktop;
}

bool ZRInputModule::lacksFocus() const {
  engine::EventSystem* es = eventSystem();
  return es && !es->isFocused() && ShouldIgnoreEventsOnNoFocus();
}

bool ZRInputModule::ButtonDown(const std::string& name) const {
  const Input& in = input();
  // The input state knows the navigation axes as values only; their
  // "buttons" are the keys that drive them.
  if (name == "Horizontal")
    return in.GetKeyDown(KeyCode::LeftArrow) || in.GetKeyDown(KeyCode::RightArrow) || in.GetKeyDown(KeyCode::A) ||
           in.GetKeyDown(KeyCode::D);
  if (name == "Vertical")
    return in.GetKeyDown(KeyCode::UpArrow) || in.GetKeyDown(KeyCode::DownArrow) || in.GetKeyDown(KeyCode::W) ||
           in.GetKeyDown(KeyCode::S);
  return in.GetButtonDown(name);
}

void ZRInputModule::UpdateModule() {
  if (lacksFocus()) return;
  m_LastMousePosition = m_MousePosition;
  m_MousePosition = input().MousePosition();
}

bool ZRInputModule::IsModuleSupported() {
  return m_ForceModuleActive || input().MousePresent() || input().TouchSupported();
}

bool ZRInputModule::ShouldActivateModule() {
  if (!engine::BaseInputModule::ShouldActivateModule()) return false;
  const Input& in = input();
  bool should = m_ForceModuleActive;
  should |= ButtonDown(m_SubmitButton);
  should |= ButtonDown(m_CancelButton);
  should |= !Approximately(in.GetAxisRaw(m_HorizontalAxis), 0.0f);
  should |= !Approximately(in.GetAxisRaw(m_VerticalAxis), 0.0f);
  should |= (m_MousePosition - m_LastMousePosition).SqrLength() > 0.0f;
  should |= in.GetMouseButtonDown(0);
  should |= in.TouchCount() > 0;
  return should;
}

void ZRInputModule::ActivateModule() {
  if (lacksFocus()) return;
  engine::PointerInputModule::ActivateModule();
  m_MousePosition = input().MousePosition();
  m_LastMousePosition = m_MousePosition;
  engine::EventSystem* es = eventSystem();
  if (!es) return;
  GameObject* toSelect = es->currentSelectedGameObject();
  if (!toSelect) toSelect = es->firstSelectedGameObject();
  es->SetSelectedGameObject(toSelect, GetBaseEventData());
}

void ZRInputModule::DeactivateModule() {
  engine::BaseInputModule::DeactivateModule();
  ClearSelection();
}

void ZRInputModule::Process() {
  if (m_Ban) return;
  engine::EventSystem* es = eventSystem();
  if (!es || lacksFocus()) return;

  const bool used = SendUpdateEventToSelectedObject();
  if (es->sendNavigationEvents() && !used) {
    if (!SendMoveEventToSelectedObject()) SendSubmitEventToSelectedObject();
  }

  const Input& in = input();
  if (in.TouchSupported()) {
    ProcessTouchEvents();
    // Records outlive their fingers until the screen is clear.
    if (in.TouchCount() == 0 && pointerDataCount() > 0) {
      for (const auto& [id, d] : pointerData())
        m_ClickHistory[id] = {d->pointerPress() ? d->pointerPress() : d->lastPress.Get(), d->clickTime, d->clickCount};
      for (const auto& [id, d] : pointerData()) FinishUnseenRelease(*d);
      ClearPointerData();
    }
  } else if (in.MousePresent()) {
    ProcessMouseEvent();
  }
}

void ZRInputModule::FinishUnseenRelease(engine::PointerEventData& d) {
  // A finger that lifted while the module was banned (or the window lacked
  // focus) was never released here: its press, drag and hover end without a
  // click or drop, so that buttons do not stay pressed and hovered.
  if (GameObject* pressed = d.pointerPress()) ExecuteEvents::Execute(pressed, d, ExecuteEvents::pointerUpHandler);
  d.eligibleForClick = false;
  d.SetPointerPress(nullptr);
  d.rawPointerPress = nullptr;
  if (d.pointerDrag && d.dragging) ExecuteEvents::Execute(d.pointerDrag.Get(), d, ExecuteEvents::endDragHandler);
  d.dragging = false;
  d.pointerDrag = nullptr;
  if (d.pointerEnter) ExecuteEvents::ExecuteHierarchy(d.pointerEnter.Get(), d, ExecuteEvents::pointerExitHandler);
  d.pointerEnter = nullptr;
  d.hovered.clear();
}

void ZRInputModule::ProcessTouchEvents() {
  const Input& in = input();
  for (int i = 0; i < in.TouchCount(); ++i) {
    const engine::Touch touch = in.GetTouch(i);
    if (touch.type == engine::TouchType::Indirect) continue;
    const bool fresh = GetLastPointerEventData(touch.fingerId) == nullptr;
    bool pressed = false, released = false;
    engine::PointerEventData* data = GetTouchPointerEventData(touch, pressed, released);
    if (fresh) {
      if (auto it = m_ClickHistory.find(touch.fingerId); it != m_ClickHistory.end()) {
        data->lastPress = it->second.lastPress;
        data->clickTime = it->second.clickTime;
        data->clickCount = it->second.clickCount;
      }
    }
    ProcessTouchPress(*data, pressed, released);
    if (!released) {
      ProcessMove(*data);
      ProcessDrag(*data);
    }
  }
}

void ZRInputModule::ProcessMouseEvent(int id) {
  engine::MouseState& state = GetMousePointerEventData(id);
  m_CurrentFocusedObject =
      state.GetButtonState(engine::InputButton::Left).buttonData->pointerCurrentRaycast.gameObject.Get();
  ProcessMouseState(state);
}

bool ZRInputModule::SendUpdateEventToSelectedObject() {
  engine::EventSystem* es = eventSystem();
  GameObject* selected = es ? es->currentSelectedGameObject() : nullptr;
  if (!selected) return false;
  engine::BaseEventData& data = GetBaseEventData();
  ExecuteEvents::Execute(selected, data, ExecuteEvents::updateSelectedHandler);
  return data.used();
}

Vec2 ZRInputModule::GetRawMoveVector() const {
  const Input& in = input();
  Vec2 move{in.GetAxisRaw(m_HorizontalAxis), in.GetAxisRaw(m_VerticalAxis)};
  if (ButtonDown(m_HorizontalAxis)) {
    if (move.x < 0) move.x = -1;
    if (move.x > 0) move.x = 1;
  }
  if (ButtonDown(m_VerticalAxis)) {
    if (move.y < 0) move.y = -1;
    if (move.y > 0) move.y = 1;
  }
  return move;
}

bool ZRInputModule::SendMoveEventToSelectedObject() {
  const float now = engine::Time::unscaledTime();
  const Vec2 move = GetRawMoveVector();
  if (Approximately(move.x, 0.0f) && Approximately(move.y, 0.0f)) {
    m_ConsecutiveMoveCount = 0;
    return false;
  }
  const bool similar = Vec2::Dot(move, m_LastMoveVector) > 0;
  const bool allowAtOnce = ButtonDown(m_HorizontalAxis) || ButtonDown(m_VerticalAxis);
  if (!allowAtOnce) {
    const float wait = similar && m_ConsecutiveMoveCount == 1 ? m_RepeatDelay : 1.0f / m_InputActionsPerSecond;
    if (!(now > m_PrevActionTime + wait)) return false;
  }
  engine::AxisEventData& axis = GetAxisEventData(move.x, move.y, 0.6f);
  if (axis.moveDir == engine::MoveDirection::None) {
    m_ConsecutiveMoveCount = 0;
  } else {
    engine::EventSystem* es = eventSystem();
    ExecuteEvents::Execute(es ? es->currentSelectedGameObject() : nullptr, axis, ExecuteEvents::moveHandler);
    m_ConsecutiveMoveCount = similar ? m_ConsecutiveMoveCount + 1 : 1;
    m_PrevActionTime = now;
    m_LastMoveVector = move;
  }
  return axis.used();
}

bool ZRInputModule::SendSubmitEventToSelectedObject() {
  engine::EventSystem* es = eventSystem();
  GameObject* selected = es ? es->currentSelectedGameObject() : nullptr;
  if (!selected) return false;
  engine::BaseEventData& data = GetBaseEventData();
  if (ButtonDown(m_SubmitButton)) ExecuteEvents::Execute(selected, data, ExecuteEvents::submitHandler);
  if (ButtonDown(m_CancelButton)) ExecuteEvents::Execute(selected, data, ExecuteEvents::cancelHandler);
  return data.used();
}

void RegisterZRInputTypes(engine::TypeRegistry& r) {
  r.Register<ZRInputModule, engine::PointerInputModule>("ZRInputModule", "Zarn")
      .Field("m_HorizontalAxis", &ZRInputModule::m_HorizontalAxis)
      .Field("m_VerticalAxis", &ZRInputModule::m_VerticalAxis)
      .Field("m_SubmitButton", &ZRInputModule::m_SubmitButton)
      .Field("m_CancelButton", &ZRInputModule::m_CancelButton)
      .Field("m_InputActionsPerSecond", &ZRInputModule::m_InputActionsPerSecond)
      .Field("m_RepeatDelay", &ZRInputModule::m_RepeatDelay)
      .Field("m_ForceModuleActive", &ZRInputModule::m_ForceModuleActive);
  r.Register<ZR2DRaycaster, engine::Physics2DRaycaster>("ZR2DRaycaster", "Zarn");
}

}  // namespace Zarn
