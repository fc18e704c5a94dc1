/*
 * Turns a level bus event into a state change on the same object: OnCreate subscribes and finds
 * the machine, and the handler ignores the event's arguments.
 */
#include "game/behaviours/GnJcpInit.h"

#include "engine/fsm/state_machine.h"
#include "game/actions/EXHelpUtils.h"
#include "game/behaviours/GnEventManager.h"

void GnJcpInit::OnCreate() {
  // Skipped by the bus once this component is destroyed.
  Gn::GnEventManager::Instance()->AddEvent(
      Gn::GnEventName::OnClickJCPItem,
      std::make_shared<Gn::GnEventEntry>(
          Gn::GnEventName::OnClickJCPItem,
          [this](const std::string& name, std::span<const std::any> para) { onClickJcpItem(name, para); }, this));
  fsm = gameObject().GetComponent<engine::StateMachine>();
}

void GnJcpInit::onClickJcpItem(const std::string& /*name*/, std::span<const std::any> /*para*/) {
  // Without a state machine on the object the tap has no effect.
  if (engine::StateMachine* machine = fsm.Get()) EXHelpUtils::ChangeFSMState(machine, kShowState);
}
