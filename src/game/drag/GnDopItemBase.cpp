/*
 * Two reactions to a dropped object: one passes its item number to a state machine, the other
 * swaps sprites with it and has the two mFp objects exchanged. Neither tells the caller whether
 * anything changed.
 */
#include "game/drag/GnDopItemBase.h"

#include "engine/core/log.h"
#include "engine/fsm/state_machine.h"
#include "engine/render/sprite_renderer.h"
#include "game/actions/EXHelpUtils.h"
#include "game/behaviours/DumpManager.h"
#include "game/drag/GnDragManager.h"
#include "game/drag/TransformDrag.h"

void GnDropItem::OnStart() {
  fsm = gameObject().GetComponent<engine::StateMachine>();
  if (!fsm)
    engine::Log::Errorf("{}: drop target '{}' has no state machine to hand its drops to",
                        GnDragManager::LevelLabel(), gameObject().name());
}

void GnDropItem::GnOnDrop(TransformDrag& tDrg) {
  engine::StateMachine* machine = fsm.Get();
  if (!machine) return;
  // Set before the state change so that the entered state can read it; a machine without the
  // variable still changes state.
  if (engine::FsmVariable* intSwitch = machine->variables().Find("IntSwitch", engine::FsmVarType::Int))
    intSwitch->Set<int>(tDrg.bagItemID);
  EXHelpUtils::ChangeFSMState(machine, fsmName);
}

void GnDropItemExchange::GnOnDrop(TransformDrag& tDrg) {
  engine::GameObject& dragged = tDrg.gameObject();
  auto* mine = gameObject().GetComponent<engine::SpriteRenderer>();
  auto* theirs = dragged.GetComponent<engine::SpriteRenderer>();
  if (mine && theirs) {
    // Holds this object's sprite while its renderer takes the other one; without it both would end
    // up showing the dragged picture.
    std::shared_ptr<engine::Sprite> picture = mine->sprite();
    mine->SetSprite(theirs->sprite());
    theirs->SetSprite(std::move(picture));
  }
  // Never moved (only its copy followed the finger): it shows again in its place.
  dragged.SetActive(true);
  if (auto* other = dragged.GetComponent<GnDropItemExchange>(); other && mFp) mFp->ExchangeDump(other->mFp.get());
}
