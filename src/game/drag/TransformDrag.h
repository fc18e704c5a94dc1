#pragma once
// A scene object the player can pick up and drop on a target (see
// GnDragManager). Needs a 2D collider to be hit. `bagItemID` is its number in
// the small item table "Configs/GnBagItemCfg", whose UseTarget names the
// objects it may be dropped on.

#include <cstdint>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/ui/event_interfaces.h"

namespace engine {
class StateMachine;
}

class TransformDrag : public engine::Component,
                      public engine::IBeginDragHandler,
                      public engine::IDragHandler,
                      public engine::IEndDragHandler {
 public:
  engine::WeakRef<engine::StateMachine> fsm;
  // Read by nothing; kept for the scenes that set it.
  bool isDropReback = true;
  engine::Vec3 oriPos;
  std::int32_t bagItemID = 0;

  void OnStart() override;
  void OnBeginDrag(engine::PointerEventData& eventData) override;
  // The copy follows the finger from the drag manager's loop, and the drop is
  // judged there too.
  void OnDrag(engine::PointerEventData& /*eventData*/) override {}
  void OnEndDrag(engine::PointerEventData& /*eventData*/) override {}

  // Shows the object again at the place it started from.
  void Reback();
};
