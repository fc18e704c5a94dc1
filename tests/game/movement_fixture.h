#pragma once
// Scenes of the level movers and spawners, stepped at 60 frames a second:
// the runner's tuning row, objects with their own state machine, and what
// the level bus carried.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/GnLevelttCfgCfgMgr.h"
#include "engine/core/game_object.h"
#include "engine/core/type_registry.h"
#include "engine/fsm/state_machine.h"
#include "game/actions/GameActionTypes.h"
#include "game/behaviours/BehaviourTypes.h"
#include "game/behaviours/GnEventManager.h"
#include "game/drag/SceneDragTypes.h"
#include "support/test_host.h"

class MoverScene : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& r = engine::TypeRegistry::Global();
    RegisterGameActionTypes(r);
    RegisterSceneDragTypes(r);
    RegisterBehaviourTypes(r);
    Gn::GnEventManager::Instance()->ClearDic();
  }

  // Row 104001 with the given lanes.
  static void Tuning(const std::string& lanes, double speed = 3.5, double offsetX = 0.6, double bg = 2.0) {
    GnLevelttCfgCfgMgr::SP()->Init(R"([{"ID": 104001, "Speed": )" + std::to_string(speed) + R"(, "OffsetX": )" +
                                   std::to_string(offsetX) + R"(, "HorizontalX": [)" + lanes + R"(], "BgMoveSpeed": )" +
                                   std::to_string(bg) + "}]");
  }

  // A state machine with the named states, starting in "Idle".
  static std::string Machine(const std::vector<std::string>& states) {
    std::string s = R"({"type": "StateMachine", "states": [{"name": "Idle"})";
    for (const auto& n : states) s += R"(, {"name": ")" + n + R"("})";
    return s + "]}";
  }

  static std::string At(float x, float y) {
    return R"("transform": {"position": [)" + std::to_string(x) + "," + std::to_string(y) + "]}";
  }

  // Counts each raise of `event` on the level bus.
  void Count(const char* event, int& counter) {
    Gn::GnEventManager::Instance()->AddEvent(
        event, std::make_shared<Gn::GnEventEntry>(
                   event, [&counter](const std::string&, std::span<const std::any>) { ++counter; }));
  }

  static engine::StateMachine* MachineOf(const char* name) {
    engine::GameObject* go = engine::GameObject::Find(name);
    return go ? go->GetComponent<engine::StateMachine>() : nullptr;
  }
  static std::string StateOf(const char* name) {
    engine::StateMachine* m = MachineOf(name);
    return m ? m->activeStateName() : std::string("<no machine>");
  }
  static engine::Transform& T(const char* name) { return engine::GameObject::Find(name)->transform(); }

  testing_support::TestHost host;
};
