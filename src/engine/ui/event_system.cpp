#include "engine/ui/event_system.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/ui/execute_events.h"
#include "engine/ui/input_module.h"
#include "engine/ui/raycaster.h"

namespace engine {

UiEventRegistry* UiEventRegistry::Of() {
  Engine* e = Engine::TryCurrent();
  return e ? &e->GetSystem<UiEventRegistry>() : nullptr;
}

EventSystem* EventSystem::current() {
  UiEventRegistry* r = UiEventRegistry::Of();
  return r && !r->eventSystems.empty() ? r->eventSystems.front() : nullptr;
}

bool EventSystem::isFocused() const {
  Engine* e = m_Engine ? m_Engine : Engine::TryCurrent();
  return !e || e->isFocused();
}

void EventSystem::OnEnable() {
  m_Engine = &Engine::Current();
  auto& list = m_Engine->GetSystem<UiEventRegistry>().eventSystems;
  if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
}

void EventSystem::OnDisable() {
  if (BaseInputModule* m = m_CurrentModule.Get()) {
    m->DeactivateModule();
    m_CurrentModule = nullptr;
  }
  if (UiEventRegistry* r = UiEventRegistry::Of()) std::erase(r->eventSystems, this);
}

void EventSystem::SetSelectedGameObject(GameObject* selected) {
  BaseEventData data(this);
  SetSelectedGameObject(selected, data);
}

void EventSystem::SetSelectedGameObject(GameObject* selected, BaseEventData& pointer) {
  if (m_SelectionGuard) {
    // A select or deselect handler asking for another selection would recurse.
    Log::Errorf("EventSystem: cannot select '{}' while a selection change is under way",
                selected ? selected->name() : std::string("none"));
    return;
  }
  if (m_CurrentSelected == selected) return;
  m_SelectionGuard = true;
  ExecuteEvents::Execute(m_CurrentSelected.Get(), pointer, ExecuteEvents::deselectHandler);
  m_CurrentSelected = selected;
  ExecuteEvents::Execute(selected, pointer, ExecuteEvents::selectHandler);
  m_SelectionGuard = false;
}

bool EventSystem::RaycastComparer(const RaycastResult& a, const RaycastResult& b) {
  BaseRaycaster* ma = a.module.Get();
  BaseRaycaster* mb = b.module.Get();
  if (ma != mb && ma && mb) {
    if (ma->renderOrderPriority() != mb->renderOrderPriority())
      return ma->renderOrderPriority() > mb->renderOrderPriority();
    float sa = ma->sortOrderPriority(), sb = mb->sortOrderPriority();
    if (sa != sb) return sa > sb;
  }
  if (a.sortingLayer != b.sortingLayer) return a.sortingLayer > b.sortingLayer;
  if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
  if (a.depth != b.depth) return a.depth > b.depth;
  if (a.distance != b.distance) return a.distance < b.distance;
  return a.index < b.index;
}

void EventSystem::RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& results) {
  results.clear();
  UiEventRegistry* r = UiEventRegistry::Of();
  if (!r) return;
  for (BaseRaycaster* caster : r->raycasters)
    if (caster->IsActiveAndEnabled()) caster->Raycast(eventData, results);
  std::stable_sort(results.begin(), results.end(), RaycastComparer);
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
  BaseInputModule* m = m_CurrentModule.Get();
  return m && m->IsPointerOverGameObject(pointerId);
}

void EventSystem::ChangeEventModule(BaseInputModule* module) {
  BaseInputModule* old = m_CurrentModule.Get();
  if (old == module) return;
  if (old) old->DeactivateModule();
  if (module) module->ActivateModule();
  m_CurrentModule = module;
}

void EventSystem::UpdateModules() {
  m_Modules.clear();
  gameObject().GetComponents(m_Modules);
  std::erase_if(m_Modules, [](BaseInputModule* m) { return !m->IsActiveAndEnabled(); });
}

void EventSystem::Update(float) {
  if (current() != this) return;
  UpdateModules();
  for (BaseInputModule* m : m_Modules) m->UpdateModule();

  BaseInputModule* cur = m_CurrentModule.Get();
  if (cur && std::find(m_Modules.begin(), m_Modules.end(), cur) == m_Modules.end()) {
    ChangeEventModule(nullptr);
    cur = nullptr;
  }
  for (BaseInputModule* m : m_Modules) {
    if (m->IsModuleSupported() && m->ShouldActivateModule()) {
      if (m != cur) ChangeEventModule(m);
      break;
    }
  }
  if (!m_CurrentModule) {
    for (BaseInputModule* m : m_Modules) {
      if (m->IsModuleSupported()) {
        ChangeEventModule(m);
        break;
      }
    }
  }
  // The module processes in the frame it becomes current too, so the first
  // touch of a run is not lost.
  if (BaseInputModule* m = m_CurrentModule.Get()) m->Process();
}

}  // namespace engine
