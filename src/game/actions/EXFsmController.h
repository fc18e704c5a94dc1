#pragma once
// A registry of state machines that level scenes may use to switch machines
// they have registered. The last controller created is reachable as SP().

#include <string>
#include <unordered_map>

#include "engine/core/game_object.h"

namespace engine {
class StateMachine;
}

class EXFsmController : public engine::Component {
 public:
  // The last controller created; null once it is gone.
  static EXFsmController* SP() { return m_SP.Get(); }

  // Registering a machine twice is a caller error (std::invalid_argument).
  void AddFsm(engine::StateMachine* pmFSM);
  void RemoveFsm(engine::StateMachine* pmFSM);
  // Does nothing for a machine that is not registered (or is gone).
  void ChangeFSMState(engine::StateMachine* pmFSM, const std::string& stateName);
  bool Contains(engine::StateMachine* pmFSM) const { return m_Maps.contains(pmFSM); }

  void OnCreate() override;

 private:
  static inline engine::WeakRef<EXFsmController> m_SP;
  std::unordered_map<engine::StateMachine*, engine::WeakRef<engine::StateMachine>> m_Maps;
};
