#pragma once
// EventSystem: the component that drives UI input. Each frame (it updates
// before every other component) it lets its input modules refresh, keeps the
// first module that wants to be active as the current one and has it
// process the frame. It owns the selection, merges the hits of every
// raycaster in what-is-drawn-on-top order, and holds the drag threshold.
//
// One event system is current per engine: the first one enabled.

#include <vector>

#include "engine/core/game_object.h"
#include "engine/ui/event_data.h"

namespace engine {

class BaseInputModule;
class BaseRaycaster;
class Engine;

class EventSystem : public Component {
 public:
  static constexpr int kExecutionOrder = -(1 << 30);

  // The current event system of the current engine, or null.
  static EventSystem* current();

  int ExecutionOrder() const override { return kExecutionOrder; }

  // ---- selection ----------------------------------------------------------
  GameObject* currentSelectedGameObject() const { return m_CurrentSelected.Get(); }
  GameObject* firstSelectedGameObject() const { return m_FirstSelected.Get(); }
  void SetFirstSelectedGameObject(GameObject* go) { m_FirstSelected = go; }
  // Sends deselect to the old and select to the new object. A change asked
  // for by a select or deselect handler is refused (logged).
  void SetSelectedGameObject(GameObject* selected, BaseEventData& pointer);
  void SetSelectedGameObject(GameObject* selected);
  bool alreadySelecting() const { return m_SelectionGuard; }

  // ---- settings -------------------------------------------------------------
  bool sendNavigationEvents() const { return m_SendNavigationEvents; }
  void SetSendNavigationEvents(bool v) { m_SendNavigationEvents = v; }
  // Pixels a pointer must move from its press position before a drag starts.
  int pixelDragThreshold() const { return m_DragThreshold; }
  void SetPixelDragThreshold(int px) { m_DragThreshold = px < 0 ? 0 : px; }
  // Whether the application has focus (the input modules stop without it on desktop).
  bool isFocused() const;

  // ---- raycasting -------------------------------------------------------------
  // Every raycaster's hits under eventData.position, topmost first.
  void RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& results);
  // Order of two hits: true when `a` is drawn above `b`.
  static bool RaycastComparer(const RaycastResult& a, const RaycastResult& b);
  // Whether the pointer (touch finger id or a mouse id) is over an object
  // that a raycaster hit, as of the current module's last processing.
  bool IsPointerOverGameObject(int pointerId = -1) const;

  BaseInputModule* currentInputModule() const { return m_CurrentModule.Get(); }
  // Asks the current module to step aside for `module` (deactivate, activate).
  void ChangeEventModule(BaseInputModule* module);
  // Rebuilds the module list from this object's components.
  void UpdateModules();

  void OnEnable() override;
  void OnDisable() override;
  void Update(float dt) override;

  bool m_SendNavigationEvents = true;
  int m_DragThreshold = 10;
  WeakRef<GameObject> m_FirstSelected;

 private:
  WeakRef<GameObject> m_CurrentSelected;
  WeakRef<BaseInputModule> m_CurrentModule;
  std::vector<BaseInputModule*> m_Modules;
  bool m_SelectionGuard = false;
  Engine* m_Engine = nullptr;
};

// Per-engine list of the enabled event systems and raycasters.
class UiEventRegistry {
 public:
  explicit UiEventRegistry(Engine&) {}
  static UiEventRegistry* Of();  // of the current engine; null without one

  std::vector<EventSystem*> eventSystems;
  std::vector<BaseRaycaster*> raycasters;
};

}  // namespace engine
