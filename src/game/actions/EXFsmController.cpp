#include "game/actions/EXFsmController.h"

#include <stdexcept>
#include <string>

#include "engine/fsm/state_machine.h"

void EXFsmController::OnCreate() {
  m_Maps.reserve(64);
  m_SP = this;
}

void EXFsmController::AddFsm(engine::StateMachine* pmFSM) {
  if (!pmFSM) throw std::invalid_argument("EXFsmController.AddFsm: no state machine given");
  auto [it, added] = m_Maps.try_emplace(pmFSM, pmFSM);
  if (!added) {
    // A machine destroyed and another one allocated at its address is no duplicate.
    if (it->second)
      throw std::invalid_argument("EXFsmController.AddFsm: " + pmFSM->Describe() + " is registered already");
    it->second = pmFSM;
  }
}

void EXFsmController::RemoveFsm(engine::StateMachine* pmFSM) { m_Maps.erase(pmFSM); }

void EXFsmController::ChangeFSMState(engine::StateMachine* pmFSM, const std::string& stateName) {
  auto it = m_Maps.find(pmFSM);
  if (it == m_Maps.end()) return;
  if (engine::StateMachine* machine = it->second.Get()) machine->SwitchState(stateName);
}
