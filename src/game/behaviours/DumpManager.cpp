/*
 * Deals out persons when the manager is created, then lets marks be swapped and reported to
 * scripts; a report made before the dealing writes false.
 */
#include "game/behaviours/DumpManager.h"

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/fsm/state_machine.h"
#include "game/drag/GnDopItemBase.h"
#include "game/drag/GnDragManager.h"

void FamilyPerson::ExchangeDump(FamilyPerson* fp) {
  if (!fp || fp == this) return;
  // Saved before it is overwritten: with true here and false there, they end as false and true.
  const bool theirs = fp->HasDump();
  fp->SetDump(HasDump());
  SetDump(theirs);
}

void DumpManager::OnCreate() {
  const int a = engine::Random::Current().Range(0, 2);
  for (std::size_t i = 0; i < pzArray.size(); ++i) {
    GnDropItemExchange* target = pzArray[i].Get();
    if (!target) {
      engine::Log::Errorf("{}: '{}' has no person at place {} of its list", GnDragManager::LevelLabel(),
                          gameObject().name(), i);
      continue;
    }
    auto person = std::make_shared<FamilyPerson>();
    // The draw is 0 or 1; with 1, place 1 gets the mark and places 0 and 2 do not.
    person->SetDump(static_cast<std::size_t>(a) == i);
    target->SetFP(std::move(person));
  }
}

void GnJugdeIsDump::OnCreate() { mFsm = gameObject().GetComponent<engine::StateMachine>(); }

void GnJugdeIsDump::Jugde() {
  engine::StateMachine* fsm = mFsm.Get();
  auto* exchange = gameObject().GetComponent<GnDropItemExchange>();
  // Does nothing unless the object has both a machine and an exchange target.
  if (!fsm || !exchange) return;
  engine::FsmVariable* isDump = fsm->variables().Find("IsDump", engine::FsmVarType::Bool);
  if (!isDump) {
    engine::Log::Errorf("{}: {} has no bool 'IsDump' to tell whether its person holds the mark",
                        GnDragManager::LevelLabel(), fsm->Describe());
    return;
  }
  isDump->Set<bool>(exchange->Fp() && exchange->Fp()->HasDump());
}
