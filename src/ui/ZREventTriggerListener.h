#pragma once
// Turns the pointer events of any scene object (UI element or object with a
// 2D collider) into callbacks, whatever the pointer button. With
// RaycasetValid false the object is transparent to the framework's 2D
// raycaster, so touches reach what lies below it.
//
//   ZREventTriggerListener::Get(go)->OnClick.Add(
//       ZREventTriggerListener::VoidDelegate1(this, &MyAction::OnObjectClick));

#include "engine/core/delegate.h"
#include "engine/core/game_object.h"
#include "engine/ui/event_interfaces.h"
#include "framework/IZRRaycastFilter.h"

namespace Zarn {

class ZREventTriggerListener : public engine::Component,
                               public engine::IPointerClickHandler,
                               public engine::IPointerDownHandler,
                               public engine::IPointerEnterHandler,
                               public engine::IPointerExitHandler,
                               public engine::IPointerUpHandler,
                               public IZRRaycastFilter {
 public:
  // Called with the listener's own object and the event data.
  using VoidDelegate1 = engine::Delegate<void(engine::GameObject* go, engine::PointerEventData& eventData)>;
  // Remove takes out the most recently added equal callback.
  using VoidDelegate1List = engine::Event<engine::GameObject*, engine::PointerEventData&>;

  // The object's listener, added when it has none; null for no object.
  static ZREventTriggerListener* Get(engine::GameObject* go);

  void OnPointerClick(engine::PointerEventData& eventData) override;
  void OnPointerDown(engine::PointerEventData& eventData) override;
  void OnPointerEnter(engine::PointerEventData& eventData) override;
  void OnPointerExit(engine::PointerEventData& eventData) override;
  void OnPointerUp(engine::PointerEventData& eventData) override;
  bool IsRaycastValid() override { return RaycasetValid; }

  VoidDelegate1List OnClick;
  VoidDelegate1List OnDown;
  VoidDelegate1List OnEnter;
  VoidDelegate1List OnExit;
  VoidDelegate1List OnUp;
  // Spelled so.
  bool RaycasetValid = true;

 private:
  void Raise(VoidDelegate1List& list, engine::PointerEventData& eventData);
};

}  // namespace Zarn
