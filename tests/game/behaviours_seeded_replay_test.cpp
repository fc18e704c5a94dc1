// A replay fixes the random source: where the hidden mark lands is the same
// every time a replay with a given seed is played (and 0 stands for a replay
// without one), different seeds reach both persons, and a bad seed is
// refused with the file's name.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/random.h"
#include "engine/core/type_registry.h"
#include "engine/fsm/state_machine.h"
#include "game/actions/GameActionTypes.h"
#include "game/behaviours/BehaviourTypes.h"
#include "game/drag/GnDopItemBase.h"
#include "game/drag/SceneDragTypes.h"
#include "game/behaviours/DumpManager.h"
#include "game/replay/Replay.h"
#include "support/test_host.h"

using engine::GameObject;

namespace {

class SeededReplay : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& r = engine::TypeRegistry::Global();
    RegisterGameActionTypes(r);
    RegisterSceneDragTypes(r);
    RegisterBehaviourTypes(r);
    host.WriteAsset("Scenes/Family.scene.json", R"({"objects": [
        {"name": "A", "id": "a", "components": [{"type": "GnDropItemExchange"}]},
        {"name": "B", "id": "b", "components": [{"type": "GnDropItemExchange"}]},
        {"name": "Family", "components": [{"type": "DumpManager", "pzArray": [{"ref": "a"}, {"ref": "b"}]}]}]})");
  }
  // Plays a replay (a wait) over a fresh load of the scene; who holds the mark.
  std::string Play(const nlohmann::json& replay) {
    replay::ReplayRunner runner(host.engine(), replay::Replay::Parse(replay, "family.json"));
    host.engine().LoadScene("Family");
    for (int i = 0; i < 10 && runner.status() == replay::ReplayRunner::Status::Running; ++i) host.Step();
    EXPECT_EQ(runner.status(), replay::ReplayRunner::Status::Passed) << runner.failure();
    return Holds("A") ? "A" : Holds("B") ? "B" : "nobody";
  }
  static bool Holds(const std::string& name) {
    GameObject* go = GameObject::Find(name);
    auto* exchange = go ? go->GetComponent<GnDropItemExchange>() : nullptr;
    return exchange && exchange->Fp() && exchange->Fp()->HasDump();
  }
  static nlohmann::json Replay(std::optional<std::uint32_t> seed) {
    nlohmann::json j = {{"name", "family"}, {"steps", nlohmann::json::array({{{"wait", {{"frames", 2}}}}})}};
    if (seed) j["seed"] = *seed;
    return j;
  }

  testing_support::TestHost host;
};

TEST_F(SeededReplay, TheSameSeedHidesTheMarkWithTheSamePersonEveryTime) {
  std::set<std::string> holders;
  for (std::uint32_t seed : {0u, 1u, 2u, 3u, 5u, 8u, 13u, 21u, 4294967295u}) {
    SCOPED_TRACE(seed);
    const std::string first = Play(Replay(seed));
    EXPECT_NE(first, "nobody");
    EXPECT_EQ(Play(Replay(seed)), first);
    holders.insert(first);
  }
  EXPECT_EQ(holders, (std::set<std::string>{"A", "B"}));
  // A replay that gives no seed plays as seed 0.
  EXPECT_EQ(Play(Replay(std::nullopt)), Play(Replay(0u)));
}

TEST_F(SeededReplay, ASeedThatIsNotAWholeNumberInRangeIsRefusedWithTheFile) {
  for (const char* bad : {"-1", "4294967296", "1.5", "\"7\"", "null", "true"}) {
    SCOPED_TRACE(bad);
    nlohmann::json j = Replay(std::nullopt);
    j["seed"] = nlohmann::json::parse(bad);
    try {
      replay::Replay::Parse(j, "family.json");
      ADD_FAILURE() << "accepted";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find("family.json"), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("\"seed\""), std::string::npos) << e.what();
    }
  }
}

}  // namespace
