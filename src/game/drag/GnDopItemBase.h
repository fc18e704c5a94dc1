#pragma once
// Drop targets of the scene-object drag (see GnDragManager). A target needs a
// 2D collider, and its object's name must be among the UseTarget names of the
// dropped object's item.

#include <memory>
#include <string>

#include "engine/core/game_object.h"

namespace engine {
class StateMachine;
}

class FamilyPerson;
class TransformDrag;

class GnDopItemBase : public engine::Component {
 public:
  virtual void GnOnDrop(TransformDrag& /*tDrg*/) {}
};

// Hands the drop to the state machine on its object: the machine's int
// "IntSwitch" (when it has one) takes the item number, then the machine
// switches to `fsmName`. The dropped object stays hidden.
class GnDropItem : public GnDopItemBase {
 public:
  engine::WeakRef<engine::StateMachine> fsm;
  std::string fsmName = "S_ShowLNN";

  void OnStart() override;
  void GnOnDrop(TransformDrag& tDrg) override;
};

// A person on the wall: dropping another one on it trades the two pictures,
// and when the dropped object is a person too, the two trade their marks.
class GnDropItemExchange : public GnDopItemBase {
 public:
  std::shared_ptr<FamilyPerson> mFp;

  const std::shared_ptr<FamilyPerson>& Fp() const { return mFp; }
  void SetFP(std::shared_ptr<FamilyPerson> fp) { mFp = std::move(fp); }

  void GnOnDrop(TransformDrag& tDrg) override;
};
