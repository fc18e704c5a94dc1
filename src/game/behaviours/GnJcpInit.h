#pragma once
// Opens what a click-only bag item stands for: when the player taps such an
// item in the bag ("OnClickJCPItem" on the level bus), the state machine on
// this object switches to "S_ShowCJP".

#include <memory>
#include <span>
#include <string>
#include <any>

#include "engine/core/game_object.h"

namespace engine {
class StateMachine;
}

class GnJcpInit : public engine::Component {
 public:
  static constexpr const char* kShowState = "S_ShowCJP";

  engine::WeakRef<engine::StateMachine> fsm;

  void OnCreate() override;

 private:
  void onClickJcpItem(const std::string& name, std::span<const std::any> para);
};
