#include "engine/ui/input_module.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/ui/event_system.h"
#include "engine/ui/execute_events.h"

namespace engine {

namespace {
constexpr float kDoubleClickTime = 0.3f;
}

// ---- BaseInputModule ------------------------------------------------------------

EventSystem* BaseInputModule::eventSystem() const { return gameObject().GetComponent<EventSystem>(); }

Input& BaseInputModule::input() const { return Engine::Current().input(); }

void BaseInputModule::OnCreate() {
  // A module works only beside an event system; a lone module brings its own.
  if (!gameObject().GetComponent<EventSystem>()) gameObject().AddComponent<EventSystem>();
}

void BaseInputModule::OnDisable() {
  EventSystem* es = eventSystem();
  if (es && es->currentInputModule() == this) es->ChangeEventModule(nullptr);
}

bool BaseInputModule::ShouldActivateModule() { return IsActiveAndEnabled(); }

RaycastResult BaseInputModule::FindFirstRaycast(const std::vector<RaycastResult>& candidates) {
  for (const RaycastResult& r : candidates)
    if (r.gameObject) return r;
  return {};
}

MoveDirection BaseInputModule::DetermineMoveDirection(float x, float y, float deadZone) {
  if (Vec2(x, y).SqrLength() < deadZone * deadZone) return MoveDirection::None;
  if (std::fabs(x) > std::fabs(y)) return x > 0 ? MoveDirection::Right : MoveDirection::Left;
  return y > 0 ? MoveDirection::Up : MoveDirection::Down;
}

GameObject* BaseInputModule::FindCommonRoot(GameObject* a, GameObject* b) {
  if (!a || !b) return nullptr;
  for (Transform* t = &a->transform(); t; t = t->parent())
    for (Transform* u = &b->transform(); u; u = u->parent())
      if (t == u) return &t->gameObject();
  return nullptr;
}

void BaseInputModule::HandlePointerExitAndEnter(PointerEventData& data, GameObject* newEnterTarget) {
  if (!newEnterTarget || !data.pointerEnter) {
    for (auto& h : data.hovered) ExecuteEvents::Execute(h.Get(), data, ExecuteEvents::pointerExitHandler);
    data.hovered.clear();
    if (!newEnterTarget) {
      data.pointerEnter = nullptr;
      return;
    }
  }
  if (data.pointerEnter == newEnterTarget) return;

  GameObject* commonRoot = FindCommonRoot(data.pointerEnter.Get(), newEnterTarget);
  // Leave everything from the old object up to (not including) the shared parent.
  if (GameObject* old = data.pointerEnter.Get()) {
    for (Transform* t = &old->transform(); t; t = t->parent()) {
      if (commonRoot && &commonRoot->transform() == t) break;
      ExecuteEvents::Execute(&t->gameObject(), data, ExecuteEvents::pointerExitHandler);
      auto it = std::find(data.hovered.begin(), data.hovered.end(), &t->gameObject());
      if (it != data.hovered.end()) data.hovered.erase(it);
    }
  }
  data.pointerEnter = newEnterTarget;
  for (Transform* t = &newEnterTarget->transform(); t; t = t->parent()) {
    if (&t->gameObject() == commonRoot) break;
    ExecuteEvents::Execute(&t->gameObject(), data, ExecuteEvents::pointerEnterHandler);
    data.hovered.emplace_back(&t->gameObject());
  }
}

AxisEventData& BaseInputModule::GetAxisEventData(float x, float y, float moveDeadZone) {
  if (!m_AxisEventData || m_AxisEventData->eventSystem() != eventSystem())
    m_AxisEventData = std::make_unique<AxisEventData>(eventSystem());
  m_AxisEventData->Reset();
  m_AxisEventData->moveVector = {x, y};
  m_AxisEventData->moveDir = DetermineMoveDirection(x, y, moveDeadZone);
  return *m_AxisEventData;
}

BaseEventData& BaseInputModule::GetBaseEventData() {
  if (!m_BaseEventData || m_BaseEventData->eventSystem() != eventSystem())
    m_BaseEventData = std::make_unique<BaseEventData>(eventSystem());
  m_BaseEventData->Reset();
  return *m_BaseEventData;
}

// ---- MouseState -------------------------------------------------------------------

bool MouseState::AnyPressesThisFrame() const {
  return std::any_of(std::begin(m_Buttons), std::end(m_Buttons), [](auto& b) { return b.PressedThisFrame(); });
}

bool MouseState::AnyReleasesThisFrame() const {
  return std::any_of(std::begin(m_Buttons), std::end(m_Buttons), [](auto& b) { return b.ReleasedThisFrame(); });
}

void MouseState::SetButtonState(InputButton button, FramePressState state, PointerEventData* data) {
  auto& b = m_Buttons[static_cast<int>(button)];
  b.buttonState = state;
  b.buttonData = data;
}

// ---- PointerInputModule -------------------------------------------------------------

PointerEventData* PointerInputModule::GetPointerData(int id, bool create, bool& created) {
  created = false;
  auto it = m_PointerData.find(id);
  if (it != m_PointerData.end()) return it->second.get();
  if (!create) return nullptr;
  auto data = std::make_unique<PointerEventData>(eventSystem());
  data->pointerId = id;
  PointerEventData* raw = data.get();
  m_PointerData.emplace(id, std::move(data));
  created = true;
  return raw;
}

PointerEventData* PointerInputModule::GetLastPointerEventData(int id) const {
  auto it = m_PointerData.find(id);
  return it == m_PointerData.end() ? nullptr : it->second.get();
}

void PointerInputModule::RemovePointerData(int id) { m_PointerData.erase(id); }

bool PointerInputModule::IsPointerOverGameObject(int pointerId) const {
  PointerEventData* d = GetLastPointerEventData(pointerId);
  return d && d->pointerEnter;
}

bool PointerInputModule::IsModuleSupported() { return input().MousePresent() || input().TouchSupported(); }

PointerEventData* PointerInputModule::GetTouchPointerEventData(const Touch& touch, bool& pressed, bool& released) {
  bool created = false;
  PointerEventData* data = GetPointerData(touch.fingerId, true, created);
  data->Reset();
  pressed = created || touch.phase == TouchPhase::Began;
  released = touch.phase == TouchPhase::Canceled || touch.phase == TouchPhase::Ended;
  if (created) data->position = touch.position;
  data->delta = pressed ? Vec2{} : touch.position - data->position;
  data->position = touch.position;
  data->button = InputButton::Left;
  data->scrollDelta = {};
  if (touch.phase == TouchPhase::Canceled) {
    data->pointerCurrentRaycast.Clear();
  } else if (EventSystem* es = eventSystem()) {
    es->RaycastAll(*data, m_RaycastResultCache);
    data->pointerCurrentRaycast = FindFirstRaycast(m_RaycastResultCache);
    m_RaycastResultCache.clear();
  }
  return data;
}

void PointerInputModule::CopyFromTo(const PointerEventData& from, PointerEventData& to) {
  to.position = from.position;
  to.delta = from.delta;
  to.scrollDelta = from.scrollDelta;
  to.pointerCurrentRaycast = from.pointerCurrentRaycast;
  to.pointerEnter = from.pointerEnter;
}

FramePressState PointerInputModule::StateForMouseButton(const Input& input, int button) {
  const bool down = input.GetMouseButtonDown(button);
  const bool up = input.GetMouseButtonUp(button);
  if (down && up) return FramePressState::PressedAndReleased;
  if (down) return FramePressState::Pressed;
  if (up) return FramePressState::Released;
  return FramePressState::NotChanged;
}

MouseState& PointerInputModule::GetMousePointerEventData(int) {
  Input& in = input();
  bool created = false;
  PointerEventData* left = GetPointerData(kMouseLeftId, true, created);
  left->Reset();
  const Vec2 pos = in.MousePosition();
  if (created) left->position = pos;
  left->delta = pos - left->position;
  left->position = pos;
  left->scrollDelta = in.MouseScrollDelta();
  left->button = InputButton::Left;
  if (EventSystem* es = eventSystem()) {
    es->RaycastAll(*left, m_RaycastResultCache);
    left->pointerCurrentRaycast = FindFirstRaycast(m_RaycastResultCache);
    m_RaycastResultCache.clear();
  }

  PointerEventData* right = GetPointerData(kMouseRightId, true, created);
  right->Reset();
  CopyFromTo(*left, *right);
  right->button = InputButton::Right;

  PointerEventData* middle = GetPointerData(kMouseMiddleId, true, created);
  middle->Reset();
  CopyFromTo(*left, *middle);
  middle->button = InputButton::Middle;

  m_MouseState.SetButtonState(InputButton::Left, StateForMouseButton(in, 0), left);
  m_MouseState.SetButtonState(InputButton::Right, StateForMouseButton(in, 1), right);
  m_MouseState.SetButtonState(InputButton::Middle, StateForMouseButton(in, 2), middle);
  return m_MouseState;
}

void PointerInputModule::ProcessMove(PointerEventData& pointerEvent) {
  HandlePointerExitAndEnter(pointerEvent, pointerEvent.pointerCurrentRaycast.gameObject.Get());
}

bool PointerInputModule::ShouldStartDrag(Vec2 pressPos, Vec2 currentPos, float threshold, bool useDragThreshold) {
  if (!useDragThreshold) return true;
  return (pressPos - currentPos).SqrLength() > threshold * threshold;
}

void PointerInputModule::ProcessDrag(PointerEventData& pe) {
  if (!pe.IsPointerMoving() || !pe.pointerDrag) return;
  EventSystem* es = eventSystem();
  const float threshold = es ? static_cast<float>(es->pixelDragThreshold()) : 10.0f;
  if (!pe.dragging && ShouldStartDrag(pe.pressPosition, pe.position, threshold, pe.useDragThreshold)) {
    ExecuteEvents::Execute(pe.pointerDrag.Get(), pe, ExecuteEvents::beginDragHandler);
    pe.dragging = true;
  }
  if (!pe.dragging) return;
  // A press on something other than the dragged object ends here: no click
  // at release, but it may still give a drop.
  if (pe.pointerPress() != pe.pointerDrag.Get()) {
    ExecuteEvents::Execute(pe.pointerPress(), pe, ExecuteEvents::pointerUpHandler);
    pe.eligibleForClick = false;
    pe.SetPointerPress(nullptr);
    pe.rawPointerPress = nullptr;
  }
  // A begin-drag handler may have let go of the drag (pointerDrag cleared).
  ExecuteEvents::Execute(pe.pointerDrag.Get(), pe, ExecuteEvents::dragHandler);
}

void PointerInputModule::PressStep(PointerEventData& pe, GameObject* hit, bool enterFirst) {
  pe.eligibleForClick = true;
  pe.delta = {};
  pe.dragging = false;
  pe.useDragThreshold = true;
  pe.pressPosition = pe.position;
  pe.pointerPressRaycast = pe.pointerCurrentRaycast;

  DeselectIfSelectionChanged(hit, pe);
  if (enterFirst && pe.pointerEnter != hit) {
    HandlePointerExitAndEnter(pe, hit);
    pe.pointerEnter = hit;
  }

  GameObject* pressed = ExecuteEvents::ExecuteHierarchy(hit, pe, ExecuteEvents::pointerDownHandler);
  if (!pressed) pressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(hit);

  const float now = Time::unscaledTime();
  if (pressed == pe.lastPress.Get()) {
    pe.clickCount = now - pe.clickTime < kDoubleClickTime ? pe.clickCount + 1 : 1;
    pe.clickTime = now;
  } else {
    pe.clickCount = 1;
  }
  pe.SetPointerPress(pressed);
  pe.rawPointerPress = hit;
  pe.clickTime = now;

  pe.pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(hit);
  if (pe.pointerDrag) ExecuteEvents::Execute(pe.pointerDrag.Get(), pe, ExecuteEvents::initializePotentialDrag);
}

void PointerInputModule::ReleaseStep(PointerEventData& pe, GameObject* hit) {
  ExecuteEvents::Execute(pe.pointerPress(), pe, ExecuteEvents::pointerUpHandler);
  GameObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(hit);
  if (pe.pointerPress() == clickHandler && pe.eligibleForClick)
    ExecuteEvents::Execute(pe.pointerPress(), pe, ExecuteEvents::pointerClickHandler);
  else if (pe.pointerDrag && pe.dragging)
    ExecuteEvents::ExecuteHierarchy(hit, pe, ExecuteEvents::dropHandler);

  pe.eligibleForClick = false;
  pe.SetPointerPress(nullptr);
  pe.rawPointerPress = nullptr;
  if (pe.pointerDrag && pe.dragging) ExecuteEvents::Execute(pe.pointerDrag.Get(), pe, ExecuteEvents::endDragHandler);
  pe.dragging = false;
  pe.pointerDrag = nullptr;
}

void PointerInputModule::ProcessTouchPress(PointerEventData& pe, bool pressed, bool released) {
  GameObject* hit = pe.pointerCurrentRaycast.gameObject.Get();
  if (pressed) PressStep(pe, hit, true);
  if (released) {
    ReleaseStep(pe, hit);
    // A lifted finger leaves every object, as a mouse would moving away.
    ExecuteEvents::ExecuteHierarchy(pe.pointerEnter.Get(), pe, ExecuteEvents::pointerExitHandler);
    pe.pointerEnter = nullptr;
    // The record may outlive the finger (kept until every finger lifts): the
    // objects it hovered have been left, so a later press must not send
    // them exit a second time.
    pe.hovered.clear();
  }
}

void PointerInputModule::ProcessMousePress(MouseButtonEventData& data) {
  PointerEventData& pe = *data.buttonData;
  GameObject* hit = pe.pointerCurrentRaycast.gameObject.Get();
  if (data.PressedThisFrame()) PressStep(pe, hit, false);
  if (data.ReleasedThisFrame()) {
    ReleaseStep(pe, hit);
    // The pointer stays over whatever it is over now.
    if (pe.pointerEnter != hit) {
      HandlePointerExitAndEnter(pe, nullptr);
      HandlePointerExitAndEnter(pe, hit);
    }
  }
}

void PointerInputModule::DeselectIfSelectionChanged(GameObject* currentOverGo, BaseEventData& pointerEvent) {
  EventSystem* es = eventSystem();
  if (!es) return;
  GameObject* selectHandler = ExecuteEvents::GetEventHandler<ISelectHandler>(currentOverGo);
  if (selectHandler != es->currentSelectedGameObject()) es->SetSelectedGameObject(nullptr, pointerEvent);
}

void PointerInputModule::ClearSelection() {
  for (auto& [id, data] : m_PointerData) HandlePointerExitAndEnter(*data, nullptr);
  m_PointerData.clear();
  if (EventSystem* es = eventSystem()) es->SetSelectedGameObject(nullptr, GetBaseEventData());
}

void PointerInputModule::DeactivateModule() { ClearSelection(); }

bool PointerInputModule::ProcessTouchEventsStock() {
  const Input& in = input();
  for (int i = 0; i < in.TouchCount(); ++i) {
    const Touch touch = in.GetTouch(i);
    if (touch.type == TouchType::Indirect) continue;
    bool pressed = false, released = false;
    PointerEventData* data = GetTouchPointerEventData(touch, pressed, released);
    ProcessTouchPress(*data, pressed, released);
    if (!released) {
      ProcessMove(*data);
      ProcessDrag(*data);
    } else {
      RemovePointerData(touch.fingerId);
    }
  }
  return in.TouchCount() > 0;
}

void PointerInputModule::ProcessMouseState(MouseState& state) {
  MouseButtonEventData& left = state.GetButtonState(InputButton::Left);
  ProcessMousePress(left);
  ProcessMove(*left.buttonData);
  ProcessDrag(*left.buttonData);
  ProcessMousePress(state.GetButtonState(InputButton::Right));
  ProcessDrag(*state.GetButtonState(InputButton::Right).buttonData);
  ProcessMousePress(state.GetButtonState(InputButton::Middle));
  ProcessDrag(*state.GetButtonState(InputButton::Middle).buttonData);
  PointerEventData& l = *left.buttonData;
  if (l.scrollDelta.SqrLength() > 1e-12f) {
    GameObject* scroll = ExecuteEvents::GetEventHandler<IScrollHandler>(l.pointerCurrentRaycast.gameObject.Get());
    ExecuteEvents::ExecuteHierarchy(scroll, l, ExecuteEvents::scrollHandler);
  }
}

void PointerInputModule::Process() {
  EventSystem* es = eventSystem();
  if (!es) return;
  bool touched = input().TouchSupported() || input().TouchCount() > 0 ? ProcessTouchEventsStock() : false;
  if (!touched && input().MousePresent()) ProcessMouseState(GetMousePointerEventData(0));
}

}  // namespace engine
