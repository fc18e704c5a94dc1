// The game on the desktop plug-in, played through the real input path: a tip
// bought by watching the simulated video to the end (and not by closing it),
// the analytics line of a first win, the channels' differences on the
// welcome screen, and the exit question of the back key.

#include <gtest/gtest.h>

#include <fstream>

#include "data/EXUserDataManager.h"
#include "data/UserData.h"
#include "data/ZRSaveData.h"
#include "game/ads/EXADSManager.h"
#include "game/replay/Replay.h"
#include "platform/desktop/DesktopDialogStandIn.h"
#include "engine/ui/text.h"
#include "sdk_fixture.h"

using namespace sdk_testing;

namespace {

std::vector<nlohmann::json> AnalyticsLines(const fs::path& dataDir) {
  std::vector<nlohmann::json> lines;
  std::ifstream in(dataDir / "analytics.log");
  for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
  return lines;
}

class GameFlowTest : public GameTest {
 protected:
  explicit GameFlowTest(testing_support::TestHostOptions o = Options()) : GameTest(std::move(o)) {}
  // The game as a returning player starts it: past the opening and the guide.
  void BootReturning() {
    Boot();
    EXUserDataManager::SP()->SetIsFrist(false);
    EXUserDataManager::SP()->SetIsGuide(true);
  }
  // The saved record, as it is on disk.
  UserLevelData Saved(const std::string& level) {
    return UserDataFromJsonText(Zarn::ZRSaveData::SP().ReadData("UserData.zarn")).Levels.at(level);
  }
  void Play(const replay::Replay& r) {
    replay::ReplayRunner runner(host.engine(), r);
    for (int i = 0; i < 60 * 60 && runner.status() == replay::ReplayRunner::Status::Running; ++i) host.Step();
    ASSERT_EQ(runner.status(), replay::ReplayRunner::Status::Passed) << runner.failure();
  }
};

class TipVideoTest : public GameFlowTest, public ::testing::WithParamInterface<bool> {};

TEST_P(TipVideoTest, ATipIsBoughtByWatchingTheVideoToTheEndAndNotByClosingIt) {
  const bool watched = GetParam();
  WriteConfig("ZRADSCfg", R"({"units": {
      "banner": {"kind": "banner", "size": [640, 100], "loadDelay": 0},
      "rect": {"kind": "banner", "size": [500, 200], "loadDelay": 0},
      "interstitial": {"kind": "interstitial", "loadDelay": 0},
      "rewardedvideo": {"kind": "rewarded", "seconds": 3, "loadDelay": 0}}})");
  BootReturning();
  // Requests made before the ads have started are dropped, so the level is
  // entered once they run.
  ASSERT_TRUE(StepUntil([] { return EXADSManager::AdsIsReady(EXADSManager::RewardedvideoAdsID); }));
  host.engine().LoadScene("StageScene");
  host.Step(3);
  Tap("Level1");
  // The level asked for its banner: the player sees the placeholder.
  EXPECT_TRUE(StepUntil([] { return Active("DesktopAd banner"); }));
  Tap("TipBtn");
  host.StepSeconds(0.4f);
  Tap("GetTipBtn");
  ASSERT_TRUE(Active("DesktopAd rewardedvideo")) << "the video plays over the game";
  EXPECT_FALSE(Saved("1").IsTip);
  if (watched) {
    host.StepSeconds(3.1f);
  } else {
    host.StepSeconds(1);
    Tap("DesktopAd rewardedvideo/CloseButton");
  }
  // The plug-in reports from its thread; the reward lands on the next frames.
  StepUntil([&] { return Saved("1").IsTip; }, 1);
  EXPECT_FALSE(Active("DesktopAd rewardedvideo"));
  EXPECT_EQ(Saved("1").IsTip, watched);
  EXPECT_EQ(EXUserDataManager::SP()->GetLevelData("1")->IsTip, watched);
  // The next video loads for the next purchase.
  EXPECT_TRUE(StepUntil([] { return EXADSManager::AdsIsReady(EXADSManager::RewardedvideoAdsID); }));
}

INSTANTIATE_TEST_SUITE_P(Ends, TipVideoTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "Watched" : "ClosedEarly"; });

TEST_F(GameFlowTest, WinningLevelOneTheFirstTimeWritesOneAnalyticsLine) {
  Boot();
  host.engine().LoadScene("Welcome");
  Play(replay::Replay::Load(fs::path(ZARN_SOURCE_DIR) / "replays/Level1.json"));
  std::vector<nlohmann::json> lines = AnalyticsLines(host.dataDir());
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]["event"], "解锁关卡 1");
  EXPECT_TRUE(lines[0]["params"].is_null());
  // Won a second time: nothing more is counted.
  Play(replay::Replay::Parse(nlohmann::json::parse(R"({"steps": [
      {"tap": "ResetBtn"},
      {"expect": {"scene": "Level1", "within": 2}},
      {"wait": {"seconds": 0.5}},
      {"tap": "LightSwitch"},
      {"expect": {"state": {"object": "Level", "machine": "Puzzle", "is": "Lit"}, "within": 2}},
      {"wait": {"seconds": 0.5}},
      {"tap": "Door"},
      {"expect": {"active": "NextBtn", "within": 3}}]})"),
                             "again.json"));
  EXPECT_EQ(AnalyticsLines(host.dataDir()).size(), 1u);
}

struct ChannelCase {
  const char* channel;
  const char* link;  // what the rating button opens; "" when the channel has none
};

void PrintTo(const ChannelCase& c, std::ostream* os) { *os << c.channel; }

class ChannelFlowTest : public GameFlowTest, public ::testing::WithParamInterface<ChannelCase> {
 protected:
  ChannelFlowTest() : GameFlowTest(Options(GetParam().channel)) {}
};

TEST_P(ChannelFlowTest, TheWelcomeScreenShowsTheChannelsRatingLinkOrItsNotice) {
  const ChannelCase& c = GetParam();
  BootReturning();
  host.engine().LoadScene("Welcome");
  host.Step(3);
  if (*c.link) {
    ASSERT_TRUE(Active("RateBtn"));
    EXPECT_FALSE(Active("ReviewNotice"));
    host.log().Clear();
    Tap("RateBtn");
    EXPECT_TRUE(host.log().Contains(engine::LogLevel::Info, std::string("Opening link ") + c.link))
        << LogText(host.log());
  } else {
    EXPECT_FALSE(Active("RateBtn"));
    EXPECT_TRUE(Active("ReviewNotice"));
  }
  EXPECT_EQ(host.log().Count(engine::LogLevel::Error), 0u) << LogText(host.log());
}

INSTANTIATE_TEST_SUITE_P(
    Channels, ChannelFlowTest,
    ::testing::Values(ChannelCase{"desktop", "https://play.google.com/store/apps/details?id=com.kelvane.zarn"},
                      ChannelCase{"googleplay", "market://details?id=com.kelvane.zarn"},
                      ChannelCase{"meizu", "market://details?id=com.kelvane.zarn"},
                      ChannelCase{"appstore", "https://apps.apple.com/search?term=com.kelvane.zarn"},
                      ChannelCase{"review", ""},
                      ChannelCase{"Review", "https://play.google.com/store/apps/details?id=com.kelvane.zarn"}),
    [](const ::testing::TestParamInfo<ChannelCase>& p) {
      return std::string(p.param.channel) + (std::isupper(static_cast<unsigned char>(p.param.channel[0])) ? "Capital" : "");
    });

TEST_F(GameFlowTest, TheBackKeyAsksBeforeQuittingAndQuitsOnlyOnYes) {
  BootReturning();
  host.engine().LoadScene("Welcome");
  host.Step(3);
  Zarn::DesktopDialogStandIn& dialogs = Zarn::DesktopDialogStandIn::Instance();
  host.PressKey(engine::KeyCode::Escape);
  host.PressKey(engine::KeyCode::Escape);
  ASSERT_EQ(dialogs.openCount(), 1u) << "asked once";
  engine::GameObject* message = engine::ScriptedInput::FindObject("Panel/Message");
  ASSERT_NE(message, nullptr);
  EXPECT_EQ(message->GetComponent<engine::Text>()->text(), "quit the game?");
  Tap("Panel/CloseButton");
  EXPECT_EQ(dialogs.openCount(), 0u);
  EXPECT_FALSE(host.engine().quitRequested());
  host.PressKey(engine::KeyCode::Escape);
  Tap("Panel/OkButton");
  EXPECT_TRUE(host.engine().quitRequested());
}

}  // namespace
