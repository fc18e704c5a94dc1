// The end of a level as the player meets it on the shipped screens: the win
// panel's next button toward a level that cannot be entered, a guide opened
// from the menu when the level is lost, and the result sounds of the shipped
// levels.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "audio/ZRAudioManager.h"
#include "data/EXUserDataManager.h"
#include "flow_fixture.h"
#include "game/flow/LevelManager.h"
#include "game/replay/Replay.h"
#include "ui/EXUIConfig.h"
#include "ui/ZRUIEvent.h"
#include "ui/ZRUIMananger.h"

using namespace engine;
using flow_testing::FlowTest;

namespace {

// A level whose script wins as soon as it starts.
constexpr const char* kWonAtOnce = R"({"name": "Level", "components": [{"type": "LevelScene"},
  {"type": "StateMachine", "name": "Puzzle", "startState": "Won",
   "states": [{"name": "Won", "actions": [{"type": "EXGameWin"}]}]}]})";

// The shipped level table, except that the last level names a next level
// that is not in the table.
constexpr const char* kLevels = R"([
  {"ID": "1", "Path": "Level1", "Order": 0, "AnswerID": 1, "NextID": "2"},
  {"ID": "2", "Path": "Level2", "Order": 1, "AnswerID": 2, "NextID": "3"},
  {"ID": "3", "Path": "Level3", "Order": 2, "AnswerID": 3, "NextID": "9"}])";

class LevelEndTest : public FlowTest {
 protected:
  void SetUp() override {
    host.WriteAsset("Configs/LevelCfg.json", kLevels);
    Boot();
    EXUserDataManager::SP()->SetIsFrist(false);
    EXUserDataManager::SP()->SetIsGuide(true);
  }
  static bool Showing(const char* name) { return ScriptedInput::FindObject(name) != nullptr; }
  static bool Shown(int uiid) { return Zarn::ZRUIMananger::SP()->GetUICtrl(uiid)->IsShow(); }
};

// Regression: the panel closed itself while the level manager refused the
// load, which left the player on an empty screen.
TEST_F(LevelEndTest, NextTowardALevelThatCannotBeEnteredEndsOnTheStageSelect) {
  struct Case {
    const char* what;
    const char* won;      // the scene of the level that is won
    const char* broken;   // the next level's scene, made unusable; null: none
    const char* content;  // its new content; null: the file is removed
    const char* logged;
  };
  const Case cases[] = {
      {"missing scene file", "Level1", "Level2", nullptr, "Scenes/Level2.scene.json"},
      {"scene that does not load", "Level1", "Level2", R"({"name": "Room", "components": [{"type": "NoSuchThing"}]})",
       "NoSuchThing"},
      {"next level not in the table", "Level3", nullptr, nullptr, "Level '9'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteScene(c.won, kWonAtOnce);
    if (c.broken && c.content) WriteScene(c.broken, c.content);
    if (c.broken && !c.content)
      std::filesystem::remove(host.assetRoot() / "Scenes" / (std::string(c.broken) + ".scene.json"));
    LevelManager::SP()->CreateLevel(c.won == std::string("Level1") ? "1" : "3");
    Frames(3);
    ASSERT_TRUE(Showing("NextBtn"));
    host.log().Clear();
    Tap("NextBtn", 6);
    EXPECT_EQ(ActiveScene(), "StageScene");
    EXPECT_TRUE(Showing("Pages")) << "the stage select's levels are on the screen";
    EXPECT_FALSE(Showing("GameWinPanel")) << "the win panel is gone";
    EXPECT_FALSE(Shown(EXUIConfig::GameWinPanel));
    EXPECT_TRUE(host.log().Contains(LogLevel::Error, c.logged));
  }
}

// Regression: the guide lies on the persistent canvas, and one opened from
// the menu outlived the lost level and covered the replayed one.
TEST_F(LevelEndTest, AGuideOpenedFromTheMenuClosesWithTheLevel) {
  struct Case {
    const char* what;
    const char* leave;  // the button that leaves the level
    const char* scene;  // where it leads
  };
  const Case cases[] = {{"lost, then replayed", "ResetBtn", "Level3"}, {"lost, then home", "HomeBtn", "StageScene"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Open("Level3");
    Tap("MenuBtn");
    host.StepSeconds(0.4f);  // the set-up panel has popped in
    Tap("HelpBtn");
    ASSERT_TRUE(Showing("GuidePanel"));
    // The bomb's clock runs out behind the guide.
    host.StepSeconds(23);
    ASSERT_TRUE(Showing("TipBtn")) << "the lose panel is up";
    EXPECT_FALSE(Showing("GuidePanel"));
    EXPECT_FALSE(Shown(EXUIConfig::GuidePanel));
    Tap(c.leave, 6);
    EXPECT_EQ(ActiveScene(), c.scene);
    EXPECT_FALSE(Showing("GuidePanel"));
  }
  // Closed, not broken: the menu still opens it.
  Open("Level3");
  Tap("MenuBtn");
  host.StepSeconds(0.4f);
  Tap("HelpBtn");
  EXPECT_TRUE(Showing("GuidePanel"));
}

// Counts the plays of each sound of the audio manager: every new audio
// source it starts is one play.
class SoundCount {
 public:
  void Sample() {
    for (const Zarn::ZRBaseAudio* s = Zarn::ZRAudioManager::SP()->Lists(); s; s = s->Next.get())
      if (const AudioSource* source = s->AudioSource(); source && m_Seen.insert(source->GetInstanceID()).second)
        ++m_Plays[s->Name()];
  }
  int Plays(const std::string& name) const {
    auto it = m_Plays.find(name);
    return it == m_Plays.end() ? 0 : it->second;
  }
  void Clear() { m_Plays.clear(); }

 private:
  std::set<std::int64_t> m_Seen;
  std::map<std::string, int> m_Plays;
};

// Plays a shipped replay to its end, sampling the sounds after every frame.
std::string Play(testing_support::TestHost& host, const std::string& file, SoundCount& sounds) {
  replay::ReplayRunner runner(host.engine(), replay::Replay::Load(std::string(ZARN_SOURCE_DIR) + "/replays/" + file));
  for (int frame = 0; frame < 60 * 60 && runner.status() == replay::ReplayRunner::Status::Running; ++frame) {
    host.Step();
    sounds.Sample();
  }
  if (runner.status() == replay::ReplayRunner::Status::Passed) return "";
  return file + ": " + (runner.status() == replay::ReplayRunner::Status::Running ? "did not finish" : runner.failure());
}

// One shipped replay: where it starts, and how often each result sound must
// be heard during it.
struct ResultCase {
  const char* replay;
  const char* scene;
  int wins, losses;
};
struct ResultRun {
  const char* name;
  std::vector<ResultCase> replays;  // in this order on one fresh profile
};

class ResultSoundTest : public FlowTest, public ::testing::WithParamInterface<ResultRun> {};

// Regression: the level scripts played the result sounds that the result
// panels play as well, so every result was heard twice.
TEST_P(ResultSoundTest, EachResultSoundPlaysOnceAtTheEndOfAShippedLevel) {
  Boot();
  SoundCount sounds;
  for (const ResultCase& c : GetParam().replays) {
    SCOPED_TRACE(c.replay);
    Zarn::RaiseUIEvent(Zarn::ZRUIEvent::UIDestory, EXUIConfig::GameWinPanel);
    sounds.Clear();
    host.engine().LoadScene(c.scene);
    host.Step();
    ASSERT_EQ(Play(host, c.replay, sounds), "");
    EXPECT_EQ(sounds.Plays("win"), c.wins);
    EXPECT_EQ(sounds.Plays("lose"), c.losses);
  }
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, ResultSoundTest,
                         ::testing::Values(ResultRun{"Won",
                                                     {{"Level1.json", "Welcome", 1, 0},
                                                      {"Level2.json", "Welcome", 1, 0},
                                                      {"Level3.json", "Welcome", 1, 0}}},
                                           ResultRun{"Lost", {{"Level3-lose.json", "Level3", 0, 1}}}),
                         [](const auto& run) { return std::string(run.param.name); });

}  // namespace
