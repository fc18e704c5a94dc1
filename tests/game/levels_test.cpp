// The shipped levels: their scenes load cleanly, their solution replays win
// from a fresh profile, and the ways a level must not be won (or must be
// lost) hold.

#include <gtest/gtest.h>

#include <string>

#include "data/EXUserDataManager.h"
#include "engine/core/game_object.h"
#include "engine/core/type_registry.h"
#include "engine/fsm/state_machine.h"
#include "engine/ui/scripted_input.h"
#include "framework/ZRDirector.h"
#include "game/flow/Launch.h"
#include "game/replay/Replay.h"
#include "support/test_host.h"
#include "ui/EXUIConfig.h"
#include "ui/ZRUIBaseCtrl.h"
#include "ui/ZRUIEvent.h"

using engine::ScriptedInput;
using testing_support::TestHost;

namespace {

// The game booted on the shipped resources, as the executable does, with a
// fresh data folder.
struct ShippedLevel : ::testing::Test {
  void SetUp() override {
    Zarn::RegisterFrameworkTypes(engine::TypeRegistry::Global());
    RegisterGameTypes(engine::TypeRegistry::Global());
    Zarn::ZRDirector::Initialize();
  }
  // The first-level guide would cover the puzzle unless the player has seen it.
  void Load(const std::string& scene, bool guideSeen = true) {
    if (guideSeen) EXUserDataManager::SP()->SetIsGuide(true);
    host.engine().LoadScene(scene);
    host.Step(2);
  }
  // State of the machine `machine` on the object at `path`, or a note that it is missing.
  static std::string StateOf(const std::string& path, const std::string& machine) {
    engine::GameObject* go = ScriptedInput::FindObject(path);
    engine::StateMachine* fsm = go ? engine::StateMachine::Find(*go, machine) : nullptr;
    return fsm ? fsm->activeStateName() : "<no machine " + machine + " on " + path + ">";
  }
  // Steps frame by frame until the machine is in `state`: the level is torn
  // down one frame after it is over, so the end state is seen only briefly.
  bool Reaches(const std::string& path, const std::string& machine, const std::string& state, float seconds) {
    for (float t = 0; t <= seconds; t += 1.0f / 60) {
      if (StateOf(path, machine) == state) return true;
      host.Step();
    }
    return false;
  }
  void Tap(const std::string& path) {
    host.engine().GetSystem<ScriptedInput>().Tap(ScriptedInput::Named(path), ScriptedInput::Device::Mouse);
    host.Step(3);
  }
  TestHost host{{.assetRoot = std::string(ZARN_SOURCE_DIR) + "/assets"}};
};

TEST_F(ShippedLevel, EveryLevelSceneLoadsWithoutErrors) {
  for (const char* scene : {"Level1", "Level2", "Level3", "Level4", "Level5", "Level6", "Level7", "Level8", "Level9",
                            "Level10", "Level11", "Level12", "Level13"}) {
    Load(scene);
    EXPECT_EQ(host.engine().activeScene().name(), scene);
    EXPECT_NE(engine::GameObject::FindWithTag("MainCamera"), nullptr) << scene;
    EXPECT_NE(engine::GameObject::Find("Level"), nullptr) << scene;
  }
  EXPECT_EQ(host.log().Count(engine::LogLevel::Error), 0u);
  EXPECT_EQ(host.log().Count(engine::LogLevel::Warning), 0u);
}

// A locked door answers a tap with a shake and goes back to waiting, however
// often it is tapped; the level's machine does not move on.
TEST_F(ShippedLevel, DoorsStayShutUntilTheirPuzzleIsSolved) {
  struct Case {
    const char* scene;
    const char* door;
    const char* waiting;  // the door's state while it cannot open
    const char* level;    // the level machine's state meanwhile
  };
  const Case cases[] = {
      {"Level1", "Door", "Dark", "Dark"},
      {"Level2", "Stage1/Door", "Locked", "NoKey"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    Load(c.scene);
    engine::GameObject* door = ScriptedInput::FindObject(c.door);
    ASSERT_NE(door, nullptr);
    const engine::Vec3 home = door->transform().position();
    for (int i = 0; i < 3; ++i) {
      Tap(c.door);
      EXPECT_NE(StateOf(c.door, "Door"), c.waiting) << "tap " << i << " did not shake the door";
      host.StepSeconds(0.5f);
      EXPECT_EQ(StateOf(c.door, "Door"), c.waiting);
    }
    EXPECT_EQ(StateOf("Level", "Puzzle"), c.level);
    EXPECT_NEAR(door->transform().position().x, home.x, 1e-4f) << "the shake left the door off its place";
  }
}

TEST_F(ShippedLevel, TheBombGoesOffWhenTheRedWireIsCut) {
  Load("Level3");
  host.engine().GetSystem<ScriptedInput>().Tap(ScriptedInput::Named("RedWire"), ScriptedInput::Device::Mouse);
  EXPECT_TRUE(Reaches("Clock", "Clock", "Stopped", 1.0f));
  EXPECT_TRUE(Reaches("Level", "Puzzle", "Lost", 1.0f));
}

TEST_F(ShippedLevel, TheBombGoesOffWhenTheClockRunsOut) {
  Load("Level3");
  host.StepSeconds(19.5f);
  EXPECT_EQ(StateOf("Level", "Puzzle"), "Armed") << "the clock ran out early";
  EXPECT_EQ(StateOf("Clock", "Clock"), "T1");
  // The last ticks and the blast's short pause.
  EXPECT_TRUE(Reaches("Level", "Puzzle", "Lost", 2.5f));
  // The lost level is cleared away, camera aside.
  host.Step(3);
  EXPECT_EQ(engine::GameObject::Find("Level"), nullptr);
  EXPECT_NE(engine::GameObject::FindWithTag("MainCamera"), nullptr);
}

// Plays a replay to its end (a minute of game time at most).
std::string Play(TestHost& host, const std::string& file) {
  replay::ReplayRunner runner(host.engine(), replay::Replay::Load(std::string(ZARN_SOURCE_DIR) + "/replays/" + file));
  for (int frame = 0; frame < 60 * 60 && runner.status() == replay::ReplayRunner::Status::Running; ++frame) host.Step();
  if (runner.status() == replay::ReplayRunner::Status::Passed) return "";
  return file + ": " + (runner.status() == replay::ReplayRunner::Status::Running ? "did not finish" : runner.failure());
}

// From a fresh profile, as a new player: each level's solution starts at the
// welcome screen, as the game does when it is started again.
TEST(ShippedReplays, SolveEveryLevelInTurnFromAFreshProfile) {
  Zarn::RegisterFrameworkTypes(engine::TypeRegistry::Global());
  RegisterGameTypes(engine::TypeRegistry::Global());
  TestHost host{{.assetRoot = std::string(ZARN_SOURCE_DIR) + "/assets"}};
  Zarn::ZRDirector::Initialize();
  for (const char* level : {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13"}) {
    SCOPED_TRACE(level);
    // As after a restart of the game: the last level's win panel is gone.
    Zarn::RaiseUIEvent(Zarn::ZRUIEvent::UIDestory, EXUIConfig::GameWinPanel);
    host.engine().LoadScene("Welcome");
    host.Step();
    ASSERT_EQ(Play(host, std::string("Level") + level + ".json"), "");
    auto saved = EXUserDataManager::SP()->GetLevelData(level);
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->Type, 2);
  }
  EXPECT_EQ(host.log().Count(engine::LogLevel::Error), 0u);
}

TEST_F(ShippedLevel, TheLossReplayEndsOnTheLosePanel) {
  Load("Level3", /*guideSeen=*/false);
  EXPECT_EQ(Play(host, "Level3-lose.json"), "");
}

// The skill levels lost as a careless player loses them: a crash, a throw
// into the lid, a stop outside the band.
class SkillLevelLoss : public ShippedLevel, public testing::WithParamInterface<const char*> {};

TEST_P(SkillLevelLoss, TheLossReplayEndsOnTheLosePanel) {
  Load(GetParam(), /*guideSeen=*/false);
  EXPECT_EQ(Play(host, std::string(GetParam()) + "-lose.json"), "");
}
INSTANTIATE_TEST_SUITE_P(Levels, SkillLevelLoss, testing::Values("Level7", "Level8", "Level9"));

// The balloon's gauge: left alone after take-off it sinks out of its band and
// the level is lost; tapped about once a second it lands and is won.
TEST_F(ShippedLevel, TheBalloonLosesWhenTheBurnerIsLeftAlone) {
  Load("Level10", /*guideSeen=*/false);
  EXPECT_EQ(Play(host, "Level10-lose.json"), "");
}

// The cat photos: the tea running out and a wrong guess both lose.
TEST_F(ShippedLevel, TheCatPhotoIsLostWhenTheTeaIsFinished) {
  Load("Level11", /*guideSeen=*/false);
  EXPECT_EQ(Play(host, "Level11-lose.json"), "");
}

TEST_F(ShippedLevel, TheCatPhotoIsLostByAWrongGuess) {
  Load("Level11", /*guideSeen=*/false);
  EXPECT_EQ(Play(host, "Level11-wrong.json"), "");
}

TEST_F(ShippedLevel, TheBalloonLandsWhenTheGaugeIsKeptInItsBand) {
  Load("Level10");
  Tap("Burner");
  ASSERT_EQ(StateOf("Level", "Puzzle"), "Flying");
  engine::GameObject* bag = ScriptedInput::FindObject("Sandbags/Bag4");
  ASSERT_NE(bag, nullptr);
  for (int i = 0; i < 13; ++i) {
    host.StepSeconds(0.75f);
    Tap("Burner");
  }
  EXPECT_FALSE(bag->activeSelf()) << "the sandbags drop one by one while it flies";
  EXPECT_TRUE(Reaches("Level", "Puzzle", "Won", 3.0f));
}

}  // namespace
