// The shipped skill levels played on their own scenes: what the runner's
// pooled obstacles look like on the way down, a swing the timer ends, and
// a basket toss into the lid.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/EXUserDataManager.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/type_registry.h"
#include "engine/fsm/state_machine.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/scripted_input.h"
#include "framework/ZRDirector.h"
#include "game/flow/Launch.h"
#include "support/test_host.h"

using engine::GameObject;
using engine::ScriptedInput;

namespace {

struct SkillLevel : ::testing::Test {
  void SetUp() override {
    Zarn::RegisterFrameworkTypes(engine::TypeRegistry::Global());
    RegisterGameTypes(engine::TypeRegistry::Global());
    Zarn::ZRDirector::Initialize();
  }
  void Load(const std::string& scene, std::uint32_t seed) {
    EXUserDataManager::SP()->SetIsGuide(true);
    engine::Random::Of(host.engine()).Seed(seed);
    host.engine().LoadScene(scene);
    host.Step(2);
  }
  static std::string StateOf(const std::string& path, const std::string& machine) {
    GameObject* go = ScriptedInput::FindObject(path);
    engine::StateMachine* fsm = go ? engine::StateMachine::Find(*go, machine) : nullptr;
    return fsm ? fsm->activeStateName() : "<no machine " + machine + " on " + path + ">";
  }
  // Steps until the machine is in `state` (the level goes one frame after it ends).
  bool Reaches(const std::string& path, const std::string& machine, const std::string& state, float seconds) {
    for (float t = 0; t <= seconds; t += 1.0f / 60) {
      if (StateOf(path, machine) == state) return true;
      host.Step();
    }
    return StateOf(path, machine) == state;
  }
  static std::vector<int> Orders(GameObject& go) {
    std::vector<engine::SpriteRenderer*> rs;
    go.GetComponentsInChildren(rs, true);
    std::vector<int> out;
    for (auto* r : rs) out.push_back(r->sortingOrder());
    return out;
  }
  testing_support::TestHost host{{.assetRoot = std::string(ZARN_SOURCE_DIR) + "/assets"}};
};

// Obstacles come down the runner's track from the top, are drawn over the
// runner once past it and go back to the pool below the screen; left alone
// in the middle lane the runner runs into the third and the run stops.
TEST_F(SkillLevel, TheRunnersObstaclesPassInFrontAndReturnToThePoolUntilACrash) {
  Load("Level7", 7);
  ASSERT_TRUE(Reaches("Level", "Puzzle", "Running", 1.5f));
  GameObject* track = GameObject::Find("Obstacles");
  ASSERT_NE(track, nullptr);
  host.Step(2);
  ASSERT_EQ(track->transform().childCount(), 1);
  GameObject& first = track->transform().GetChild(0)->gameObject();
  EXPECT_GT(first.transform().position().y, 5.68f) << "spawned above the screen";
  EXPECT_EQ(Orders(first), (std::vector<int>{2}));
  bool inFront = false;
  for (int i = 0; i < 60 * 4 && first.activeSelf(); ++i) {
    host.Step();
    inFront = inFront || Orders(first) == std::vector<int>{20};
  }
  EXPECT_TRUE(inFront) << "drawn over the runner once past it";
  EXPECT_FALSE(first.activeSelf()) << "given back to the pool below the screen";
  EXPECT_EQ(Orders(first), (std::vector<int>{2})) << "with its own draw order back";
  EXPECT_TRUE(Reaches("Runner", "Runner", "Crashed", 4));
  const float y = track->transform().GetChild(track->transform().childCount() - 1)->position().y;
  host.Step(10);
  EXPECT_EQ(track->transform().GetChild(track->transform().childCount() - 1)->position().y, y) << "the run stopped";
  EXPECT_TRUE(Reaches("Level", "Puzzle", "Lost", 1.5f));
}

TEST_F(SkillLevel, TheSwingIsLostWhenTheBarFillsBeforeAStop) {
  Load("Level9", 1);
  ASSERT_TRUE(Reaches("Level", "Puzzle", "Swinging", 1));
  host.StepSeconds(5.8f);
  EXPECT_EQ(StateOf("Level", "Puzzle"), "Swinging");
  EXPECT_TRUE(Reaches("Timer", "Timer", "TimeUp", 0.5f));
  const engine::Vec3 at = ScriptedInput::FindObject("Lantern")->transform().position();
  EXPECT_TRUE(Reaches("Level", "Puzzle", "Missed", 0.2f));
  EXPECT_EQ(ScriptedInput::FindObject("Lantern")->transform().position(), at) << "the full bar stopped the swing";
  EXPECT_TRUE(Reaches("Level", "Puzzle", "Lost", 1));
}

}  // namespace
