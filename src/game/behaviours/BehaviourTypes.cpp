/*
 * Registers the level behaviours by name and connects the bag's drag highlight to the persons in
 * the level, so that the drag code need not know about them.
 */
#include "game/behaviours/BehaviourTypes.h"

#include <typeindex>

#include "engine/core/type_registry.h"
#include "engine/fsm/state_machine.h"
#include "game/bag/EXItemDrag.h"
#include "game/behaviours/DumpManager.h"
#include "game/behaviours/GnJcpInit.h"
#include "game/behaviours/HideItemPanel.h"
#include "game/behaviours/MovementTypes.h"
#include "game/behaviours/LevelBehaviourTypes.h"
#include "game/drag/GnDopItemBase.h"

void RegisterBehaviourTypes(engine::TypeRegistry& r) {
  using engine::Component;
  using engine::FsmAction;
  // Each base is registered only if absent, so this can run before or after other registrations.
  if (!r.Find(std::type_index(typeid(Component)))) engine::RegisterCoreTypes(r);
  if (!r.Find(std::type_index(typeid(FsmAction)))) engine::RegisterFsmTypes(r);
  r.Register<DumpManager, Component>("DumpManager").Field("pzArray", &DumpManager::pzArray);
  r.Register<GnJugdeIsDump, Component>("GnJugdeIsDump").Method("Jugde", &GnJugdeIsDump::Jugde);
  r.Register<GnJcpInit, Component>("GnJcpInit");
  r.Register<HideItemPanel, FsmAction>("HideItemPanel");
  RegisterMovementTypes(r);
  RegisterLevelBehaviourTypes(r);
  // The bag's drag image lights up over the person who holds the mark.
  MyDrogItemTrigger::SetHasDumpQuery([](const engine::GameObject& target) {
    // An object that is no exchange target, or has no person yet, counts as not holding the mark.
    // The lambda captures nothing, so it stays valid after this function returns.
    const auto* exchange = target.GetComponent<GnDropItemExchange>();
    return exchange && exchange->Fp() && exchange->Fp()->HasDump();
  });
}
