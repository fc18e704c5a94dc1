// Leaving and restarting a level through its screens, on the shipped game
// with a small level of the test's own: the replay buttons of the win, lose
// and set-up panels start the level afresh; next after the last level goes
// to the stage select; the set-up panel's volume reaches the save file when
// the panel goes with the level; the level asks for its banner and an
// interstitial each time it starts; the result panels close at the end of
// the frame of the tap.

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "data/EXUserDataManager.h"
#include "data/LevelVoCfgMgr.h"
#include "data/ZRSaveData.h"
#include "engine/core/json_text.h"
#include "engine/core/time.h"
#include "engine/fsm/state_machine.h"
#include "flow_fixture.h"
#include "game/ads/AdsDebug.h"
#include "game/ads/EXADSManager.h"
#include "game/ads/EXPluginSDKUtil.h"
#include "game/flow/LevelManager.h"
#include "game/screens/GameResultPanels.h"
#include "ui/EXUIConfig.h"
#include "ui/ZRUIBaseCtrl.h"
#include "ui/ZRUIEvent.h"
#include "ui/ZRUIMananger.h"

using namespace engine;
using flow_testing::FlowTest;

namespace {

// The level: its script waits for a switch, a clock rings after three
// seconds of play. Tapping "WinSwitch" wins, "LoseSwitch" loses.
std::string LevelObjects() {
  auto lever = [](const char* name, float x, const char* event) {
    return std::string(R"({"name": ")") + name + R"(", "transform": {"position": [)" + std::to_string(x) +
           R"(, 0]}, "components": [
         {"type": "BoxCollider2D", "size": [1.5, 1.5]},
         {"type": "StateMachine", "name": "Switch", "startState": "Idle", "states": [
           {"name": "Idle", "actions": [{"type": "EXClickEvent", "Event": "TAP"}], "transitions": {"TAP": "Pressed"}},
           {"name": "Pressed", "actions": [
             {"type": "SendEvent", "target": {"object": {"ref": "level"}, "machine": "Puzzle"}, "event": ")" +
           event + R"("}]}]}]})";
  };
  return R"({"name": "Level", "id": "level", "components": [
      {"type": "LevelScene"},
      {"type": "StateMachine", "name": "Puzzle", "startState": "Playing", "states": [
        {"name": "Playing", "transitions": {"WIN": "Won", "LOSE": "Lost"}},
        {"name": "Won", "actions": [{"type": "EXGameWin"}]},
        {"name": "Lost", "actions": [{"type": "EXGameLose"}]}]}],
     "children": [
      {"name": "Clock", "components": [
        {"type": "StateMachine", "name": "Clock", "startState": "Ticking", "states": [
          {"name": "Ticking", "actions": [{"type": "Wait", "time": 3, "finishEvent": "RING"}],
           "transitions": {"RING": "Rang"}},
          {"name": "Rang"}]}]},
      )" +
         lever("WinSwitch", -2, "WIN") + ",\n" + lever("LoseSwitch", 2, "LOSE") + "]}";
}

// Records what the game asks of the ads, answering as the desktop's debug
// adapter does.
class RecordingAds : public AdsDebug {
 public:
  void ShowBanner(const std::string& adsID) override { calls.push_back("show " + adsID); }
  void ShowBanner(const std::string& adsID, Vec2, Camera*) override { calls.push_back("show " + adsID + " at box"); }
  void HideBanner(const std::string& adsID) override { calls.push_back("hide " + adsID); }
  Zarn::ZRAdsCode ShowInterstitial() override {
    calls.push_back("interstitial");
    return Zarn::ZRAdsCode::OK;
  }
  std::vector<std::string> calls;
};

class RestartFlowTest : public FlowTest {
 protected:
  void SetUp() override {
    // The recording adapter stands in for the plug-in's ads, as --ads debug does.
    EXPluginSDKUtil::m_StartAds = false;
    auto ads = std::make_unique<RecordingAds>();
    m_Ads = ads.get();
    EXADSManager::Init(std::move(ads));
    Boot();
    // A player past the opening and the first-level guide.
    EXUserDataManager::SP()->SetIsFrist(false);
    EXUserDataManager::SP()->SetIsGuide(true);
    Frames(1);
    for (const char* scene : {"Level1", "Level3"}) WriteScene(scene, LevelObjects());
    WriteScene(LastLevel().Path, LevelObjects());
  }
  void TearDown() override { EXADSManager::Init(nullptr); }

  // The shipped chain's last level: the one no level leads on from.
  static LevelVo LastLevel() {
    for (const LevelVo& level : LevelVoCfgMgr::SP()->LevelVoLists)
      if (level.NextID.empty()) return level;
    ADD_FAILURE() << "no last level in the table";
    return {};
  }

  // From the stage select, as the player enters a level.
  void EnterLevel(const std::string& item) {
    Open("StageScene");
    ASSERT_EQ(ActiveScene(), "StageScene");
    Tap(item);
    ASSERT_EQ(ActiveScene(), item);
  }
  static std::string StateOf(const std::string& path, const std::string& machine) {
    GameObject* go = ScriptedInput::FindObject(path);
    StateMachine* fsm = go ? StateMachine::Find(*go, machine) : nullptr;
    return fsm ? fsm->activeStateName() : "<no machine " + machine + " on " + path + ">";
  }
  static Zarn::ZRUIBaseCtrl* Screen(int id) { return Zarn::ZRUIMananger::SP()->GetUICtrl(id); }
  static nlohmann::json Saved() { return engine::ParseJsonText(Zarn::ZRSaveData::SP().ReadData("UserData.zarn")); }
  // The HUD is up and drawn over the level.
  static bool HudShown() {
    GameObject* hud = ScriptedInput::FindObject("GameUI");
    return Screen(EXUIConfig::GameUI)->IsShow() && hud && hud->activeInHierarchy();
  }

  RecordingAds* m_Ads = nullptr;
};

TEST_F(RestartFlowTest, EachReplayButtonStartsTheLevelAfresh) {
  struct Case {
    const char* how;
    const char* ending;  // the switch that ends the level first; empty: still playing
    const char* opener;  // a button that opens the panel first
    const char* button;
    int panel;
  };
  const Case cases[] = {
      {"win panel", "WinSwitch", "", "ResetBtn", EXUIConfig::GameWinPanel},
      {"lose panel", "LoseSwitch", "", "ResetBtn", EXUIConfig::GameLosePanel},
      {"set-up panel", "", "MenuBtn", "ReplayBtn", EXUIConfig::SetUpPanel},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    EnterLevel("Level1");
    host.StepSeconds(3.5f);
    ASSERT_EQ(StateOf("Clock", "Clock"), "Rang");
    WeakRef<GameObject> oldLevel = GameObject::Find("Level");
    if (*c.ending) {
      Tap(c.ending);
      ASSERT_TRUE(Screen(c.panel)->IsShow());
    } else {
      ASSERT_EQ(StateOf("WinSwitch", "Switch"), "Idle");
      Tap(c.opener);
      host.StepSeconds(0.4f);  // the panel pops in
      ASSERT_TRUE(Screen(c.panel)->IsShow());
    }

    Tap(c.button);
    EXPECT_EQ(ActiveScene(), "Level1");
    EXPECT_FALSE(oldLevel) << "the level's objects were kept";
    ASSERT_NE(GameObject::Find("Level"), nullptr) << "no level to play";
    EXPECT_EQ(StateOf("Level", "Puzzle"), "Playing");
    EXPECT_EQ(StateOf("WinSwitch", "Switch"), "Idle");
    EXPECT_EQ(StateOf("Clock", "Clock"), "Ticking");
    EXPECT_FALSE(Screen(c.panel)->IsShow());
    EXPECT_TRUE(HudShown());
    // The clock starts from zero: three seconds of play again before it rings.
    host.StepSeconds(2.5f);
    EXPECT_EQ(StateOf("Clock", "Clock"), "Ticking");
    host.StepSeconds(1.0f);
    EXPECT_EQ(StateOf("Clock", "Clock"), "Rang");
    // And the level answers taps again.
    Tap("LoseSwitch");
    EXPECT_TRUE(Screen(EXUIConfig::GameLosePanel)->IsShow());
    Zarn::RaiseUIEvent(Zarn::ZRUIEvent::UIDestory, EXUIConfig::GameLosePanel);
    Frames(1);
  }
  EXPECT_EQ(host.log().Count(LogLevel::Error), 0u);
}

TEST_F(RestartFlowTest, NextAfterTheLastLevelGoesToTheStageSelect) {
  // Every level before the last won: the last level is open. Its card is on a
  // later page of the stage select, so it is entered as the card's tap enters it.
  const LevelVo last = LastLevel();
  for (const LevelVo& level : LevelVoCfgMgr::SP()->LevelVoLists)
    if (level.ID != last.ID) EXUserDataManager::SP()->ChangeLevelDataType(level.ID);
  Open("StageScene");
  ASSERT_TRUE(LevelManager::SP()->CreateLevel(last.ID));
  Frames(1);
  ASSERT_EQ(ActiveScene(), last.Path);
  Tap("WinSwitch");
  ASSERT_TRUE(Screen(EXUIConfig::GameWinPanel)->IsShow());
  Tap("NextBtn");
  EXPECT_EQ(ActiveScene(), "StageScene");
  EXPECT_FALSE(Screen(EXUIConfig::GameWinPanel)->IsShow());
  EXPECT_EQ(ScriptedInput::FindObject("GameWinPanel"), nullptr) << "the win panel is still up";
  EXPECT_FALSE(HudShown());
  EXPECT_EQ(Saved().at("Levels").at(last.ID).at("Type").get<int>(), 2);
}

TEST_F(RestartFlowTest, TheVolumeSetOnTheSetUpPanelIsSavedWhenThePanelGoesWithTheLevel) {
  EnterLevel("Level1");
  ASSERT_EQ(Saved().at("SoundVolume").get<int>(), 60);
  Tap("MenuBtn");
  host.StepSeconds(0.4f);
  const auto slider = ScriptedInput::ScreenPointOf("SoundSlider");
  ASSERT_TRUE(slider);
  // All the way down: silence.
  script().Drag(ScriptedInput::At(*slider), ScriptedInput::At(*slider - Vec2{400, 0}), 10,
                ScriptedInput::Device::Mouse);
  Frames(12);
  ASSERT_EQ(EXUserDataManager::SP()->SoundVolume(), 0);
  EXPECT_EQ(Saved().at("SoundVolume").get<int>(), 60) << "saved while dragging";

  // Home, without closing the panel: the level, the HUD and the panel in it go.
  Tap("HomeBtn");
  Frames(2);
  ASSERT_EQ(ActiveScene(), "Welcome");
  EXPECT_FALSE(Screen(EXUIConfig::SetUpPanel)->IsShow());
  EXPECT_EQ(Saved().at("SoundVolume").get<int>(), 0);
  EXPECT_TRUE(Saved().at("IsSound").get<bool>());
}

TEST_F(RestartFlowTest, EveryStartOfTheLevelAsksForTheBannerAndAnInterstitial) {
  Open("StageScene");
  m_Ads->calls.clear();
  Tap("Level1");
  EXPECT_EQ(m_Ads->calls, (std::vector<std::string>{"show banner", "interstitial"}));

  Tap("WinSwitch");
  m_Ads->calls.clear();
  Tap("ResetBtn");
  // The win panel's rectangle goes, and the restarted level asks again.
  EXPECT_EQ(m_Ads->calls, (std::vector<std::string>{"hide rect", "show banner", "interstitial"}));
}

// Notes, at the end of each frame's updates, whether the result panel is up.
class PanelWatch : public Component {
 public:
  int ExecutionOrder() const override { return INT_MAX; }
  void LateUpdate(float) override {
    const Zarn::ZRUIBaseCtrl* ctrl = Zarn::ZRUIMananger::SP()->GetUICtrl(panel);
    seen.push_back(ctrl && ctrl->IsShow());
  }
  int panel = 0;
  std::vector<bool> seen;  // from the frame the watch began
};

TEST_F(RestartFlowTest, AResultPanelStaysThroughTheFrameOfTheTapAndIsGoneAtItsEnd) {
  struct Case {
    const char* ending;
    int panel;
    const char* button;
  };
  const Case cases[] = {{"WinSwitch", EXUIConfig::GameWinPanel, "ResetBtn"},
                        {"WinSwitch", EXUIConfig::GameWinPanel, "HomeBtn"},
                        {"LoseSwitch", EXUIConfig::GameLosePanel, "ResetBtn"},
                        {"LoseSwitch", EXUIConfig::GameLosePanel, "HomeBtn"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.ending) + " then " + c.button);
    EnterLevel("Level1");
    Tap(c.ending);
    ASSERT_TRUE(Screen(c.panel)->IsShow());

    GameObject* watchGo = GameObject::Create("PanelWatch");
    DontDestroyOnLoad(watchGo);
    auto& watch = watchGo->AddComponent<PanelWatch>();
    watch.panel = c.panel;
    std::uint64_t tapFrame = 0, closeFrame = 0;
    auto* button = ScriptedInput::FindObject(c.button)->GetComponent<Zarn::ZRButtonScale>();
    ASSERT_NE(button, nullptr);
    button->onClick.Add(Event<>::Handler::FromCallable([&] { tapFrame = Time::frameCount(); }));
    struct CloseLog {
      std::uint64_t* frame;
      int panel;
      void On(const std::string&, std::span<const std::any> args) {
        if (!args.empty() && std::any_cast<std::int32_t>(&args[0]) && std::any_cast<std::int32_t>(args[0]) == panel)
          *frame = Time::frameCount();
      }
    } closeLog{&closeFrame, c.panel};
    Zarn::ZREventManager::SP()->AddEvent(Zarn::ZRUIEvent::UIDestory, Zarn::ZREventHandler(&closeLog, &CloseLog::On),
                                         &closeLog);
    const std::uint64_t watchFrom = Time::frameCount() + 1;

    Tap(c.button);
    ASSERT_NE(tapFrame, 0u) << "the button was not clicked";
    EXPECT_EQ(closeFrame, tapFrame) << "closed in another frame than the tap's";
    const std::size_t tapIndex = static_cast<std::size_t>(tapFrame - watchFrom);
    ASSERT_LT(tapIndex + 1, watch.seen.size());
    EXPECT_TRUE(watch.seen[tapIndex]) << "closed before the frame of the tap was over";
    EXPECT_FALSE(watch.seen[tapIndex + 1]);

    Zarn::ZREventManager::SP()->RemoveAllEvent(&closeLog);
    Destroy(watchGo);
    Frames(1);
  }
}

}  // namespace
