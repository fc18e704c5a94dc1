// The shipped skill levels played on their own scenes: what the runner's
// pooled obstacles look like on the way down, a swing the timer ends,
// a basket toss into the lid, and a lit lantern carried along the rail
// with the view following it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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

// Once lit, the lantern is tapped and slides along the rail to the band at
// its far end; the view follows it, never past the far part of the sky, so
// the lantern stays on screen, and the level goes on from its arrival.
TEST_F(SkillLevel, TheLitLanternRidesTheRailToTheFarBandWithTheViewFollowing) {
  Load("Level9", 1);
  ASSERT_TRUE(Reaches("Level", "Puzzle", "Swinging", 1));
  auto& input = host.engine().GetSystem<ScriptedInput>();
  engine::Transform& cam = GameObject::Find("Main Camera")->transform();
  engine::Transform& lantern = ScriptedInput::FindObject("Lantern")->transform();

  input.Tap(ScriptedInput::Named("Lantern"), ScriptedInput::Device::Mouse);
  host.Step(20);
  EXPECT_EQ(StateOf("Lantern", "Swing"), "Idle") << "a swinging lantern is not carried off";
  EXPECT_EQ(cam.localPosition().x, 0);

  host.Step(20);
  input.Tap(ScriptedInput::Named("StopBtn"), ScriptedInput::Device::Mouse);
  ASSERT_TRUE(Reaches("Level", "Puzzle", "Carry", 2)) << StateOf("Level", "Puzzle");
  ASSERT_TRUE(Reaches("Lantern", "Swing", "Ready", 0.2f));
  host.Step(30);
  EXPECT_EQ(cam.localPosition().x, 0) << "nothing moves before the tap";

  input.Tap(ScriptedInput::Named("Lantern"), ScriptedInput::Device::Mouse);
  float camMax = 0;
  bool onScreen = true;
  for (int i = 0; i < 60 * 3 && StateOf("Lantern", "Swing") != "Docked"; ++i) {
    host.Step();
    camMax = std::max(camMax, cam.localPosition().x);
    onScreen = onScreen && std::fabs(lantern.position().x - cam.position().x) < 3.2f;
  }
  ASSERT_EQ(StateOf("Lantern", "Swing"), "Docked");
  EXPECT_NEAR(lantern.position().x, ScriptedInput::FindObject("RailEnd")->transform().position().x, 0.5f);
  EXPECT_NEAR(cam.localPosition().x, 8.55f, 1e-3f) << "the view followed to the far sky";
  EXPECT_LE(camMax, 8.55f);
  EXPECT_TRUE(onScreen) << "the lantern stayed in view all the way";
  EXPECT_EQ(StateOf("Level", "Puzzle"), "Arrived");
  EXPECT_TRUE(Reaches("Level", "Puzzle", "Won", 1.5f));
}

}  // namespace
