#pragma once
// Sending UI events to scene objects:
//   Execute           to one object: every active component of it that
//                     implements the handler interface;
//   ExecuteHierarchy  from an object up through its parents, to the first one
//                     that has such a handler (that object is the result);
//   GetEventHandler   the object ExecuteHierarchy would reach, without sending.
//
//   ExecuteEvents::Execute(go, data, ExecuteEvents::pointerClickHandler);

#include <vector>

#include "engine/core/game_object.h"
#include "engine/ui/event_interfaces.h"

namespace engine {

template <class T>
using EventFunction = void (*)(T& handler, BaseEventData& eventData);

namespace detail {
inline PointerEventData* AsPointer(BaseEventData& d) { return dynamic_cast<PointerEventData*>(&d); }
}  // namespace detail

class ExecuteEvents {
 public:
  template <class T>
  static bool Execute(GameObject* target, BaseEventData& eventData, EventFunction<T> function);
  template <class T>
  static GameObject* ExecuteHierarchy(GameObject* root, BaseEventData& eventData, EventFunction<T> function);
  template <class T>
  static GameObject* GetEventHandler(GameObject* root);
  template <class T>
  static bool CanHandleEvent(GameObject* go);
  template <class T>
  static void GetEventList(GameObject* go, std::vector<T*>& out);

  static constexpr EventFunction<IPointerEnterHandler> pointerEnterHandler = [](IPointerEnterHandler& h,
                                                                                BaseEventData& d) {
    if (auto* p = detail::AsPointer(d)) h.OnPointerEnter(*p);
  };
  static constexpr EventFunction<IPointerExitHandler> pointerExitHandler = [](IPointerExitHandler& h,
                                                                              BaseEventData& d) {
    if (auto* p = detail::AsPointer(d)) h.OnPointerExit(*p);
  };
  static constexpr EventFunction<IPointerDownHandler> pointerDownHandler = [](IPointerDownHandler& h,
                                                                              BaseEventData& d) {
    if (auto* p = detail::AsPointer(d)) h.OnPointerDown(*p);
  };
  static constexpr EventFunction<IPointerUpHandler> pointerUpHandler = [](IPointerUpHandler& h, BaseEventData& d) {
    if (auto* p = detail::AsPointer(d)) h.OnPointerUp(*p);
  };
  static constexpr EventFunction<IPointerClickHandler> pointerClickHandler = [](IPointerClickHandler& h,
                                                                                BaseEventData& d) {
    if (auto* p = detail::AsPointer(d)) h.OnPointerClick(*p);
  };
  static constexpr EventFunction<IInitializePotentialDragHandler> initializePotentialDrag =
      [](IInitializePotentialDragHandler& h, BaseEventData& d) {
        if (auto* p = detail::AsPointer(d)) h.OnInitializePotentialDrag(*p);
      };
  static constexpr EventFunction<IBeginDragHandler> beginDragHandler = [](IBeginDragHandler& h, BaseEventData& d) {
    if (auto* p = detail::AsPointer(d)) h.OnBeginDrag(*p);
  };
  static constexpr EventFunction<IDragHandler> dragHandler = [](IDragHandler& h, BaseEventData& d) {
    if (auto* p = detail::AsPointer(d)) h.OnDrag(*p);
  };
  static constexpr EventFunction<IEndDragHandler> endDragHandler = [](IEndDragHandler& h, BaseEventData& d) {
    if (auto* p = detail::AsPointer(d)) h.OnEndDrag(*p);
  };
  static constexpr EventFunction<IDropHandler> dropHandler = [](IDropHandler& h, BaseEventData& d) {
    if (auto* p = detail::AsPointer(d)) h.OnDrop(*p);
  };
  static constexpr EventFunction<IScrollHandler> scrollHandler = [](IScrollHandler& h, BaseEventData& d) {
    if (auto* p = detail::AsPointer(d)) h.OnScroll(*p);
  };
  static constexpr EventFunction<IUpdateSelectedHandler> updateSelectedHandler =
      [](IUpdateSelectedHandler& h, BaseEventData& d) { h.OnUpdateSelected(d); };
  static constexpr EventFunction<ISelectHandler> selectHandler = [](ISelectHandler& h, BaseEventData& d) {
    h.OnSelect(d);
  };
  static constexpr EventFunction<IDeselectHandler> deselectHandler = [](IDeselectHandler& h, BaseEventData& d) {
    h.OnDeselect(d);
  };
  static constexpr EventFunction<IMoveHandler> moveHandler = [](IMoveHandler& h, BaseEventData& d) {
    if (auto* a = dynamic_cast<AxisEventData*>(&d)) h.OnMove(*a);
  };
  static constexpr EventFunction<ISubmitHandler> submitHandler = [](ISubmitHandler& h, BaseEventData& d) {
    h.OnSubmit(d);
  };
  static constexpr EventFunction<ICancelHandler> cancelHandler = [](ICancelHandler& h, BaseEventData& d) {
    h.OnCancel(d);
  };

 private:
  // Reports a handler that threw, so one faulty handler cannot stop the frame.
  static void ReportHandlerError(const GameObject& target, const char* what);
  // Handler lists are taken from a pool, since handlers may send events themselves.
  static std::vector<void*>& AcquireList();
  static void ReleaseList();
};

template <class T>
void ExecuteEvents::GetEventList(GameObject* go, std::vector<T*>& out) {
  if (!go) return;
  for (const auto& c : go->components())
    if (c->IsActiveAndEnabled() && !c->IsBeingDestroyed())
      if (auto* h = dynamic_cast<T*>(c.get())) out.push_back(h);
}

template <class T>
bool ExecuteEvents::CanHandleEvent(GameObject* go) {
  if (!go) return false;
  for (const auto& c : go->components())
    if (c->IsActiveAndEnabled() && !c->IsBeingDestroyed() && dynamic_cast<T*>(c.get())) return true;
  return false;
}

template <class T>
bool ExecuteEvents::Execute(GameObject* target, BaseEventData& eventData, EventFunction<T> function) {
  if (!target) return false;
  // The list is taken before the calls: a handler may add or remove components.
  std::vector<void*>& list = AcquireList();
  for (const auto& c : target->components())
    if (c->IsActiveAndEnabled() && !c->IsBeingDestroyed())
      if (auto* h = dynamic_cast<T*>(c.get())) list.push_back(h);
  const bool any = !list.empty();
  for (void* h : list) {
    try {
      function(*static_cast<T*>(h), eventData);
    } catch (const std::exception& e) {
      ReportHandlerError(*target, e.what());
    }
  }
  ReleaseList();
  return any;
}

template <class T>
GameObject* ExecuteEvents::GetEventHandler(GameObject* root) {
  for (Transform* t = root ? &root->transform() : nullptr; t; t = t->parent())
    if (CanHandleEvent<T>(&t->gameObject())) return &t->gameObject();
  return nullptr;
}

template <class T>
GameObject* ExecuteEvents::ExecuteHierarchy(GameObject* root, BaseEventData& eventData, EventFunction<T> function) {
  for (Transform* t = root ? &root->transform() : nullptr; t; t = t->parent())
    if (Execute(&t->gameObject(), eventData, function)) return &t->gameObject();
  return nullptr;
}

}  // namespace engine
