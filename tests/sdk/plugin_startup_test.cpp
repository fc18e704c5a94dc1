// The start-up of the plug-in SDKs through the game's launch, on the desktop
// plug-in: which configuration resources start which plug-in, what a missing
// or bad one leaves out, the ads a moment later, the "-zh" unit names, and
// the facade's answers before the ads run.

#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/application.h"
#include "framework/ZRDirector.h"
#include "game/actions/EXHelpUtils.h"
#include "game/ads/EXADSManager.h"
#include "game/ads/EXPluginSDKUtil.h"
#include "game/ads/ZRAdsToEXAdsAdpater.h"
#include "platform/desktop/DesktopDialogStandIn.h"
#include "sdk/EXAnalysis.h"
#include "sdk_fixture.h"

using namespace sdk_testing;

namespace {

// One row of the start-up table. The three flags say which plug-ins must be running after the
// boot, and the test compares each with something it can observe.
struct StartCase {
  const char* name;
  // What is done to the shipped configuration resources first.
  std::function<void(GameTest&)> prepare;
  bool otherSDK, analytics, ads;
  const char* logged;  // an error that names the resource, or ""
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in a failure
// instead of the raw bytes of the struct.
void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }

class StartUpTest : public GameTest, public ::testing::WithParamInterface<StartCase> {};

// The row's change has to come before Boot, because the launch reads the private copy of the
// resources. The fixture offers WriteConfig, WriteBytes and RemoveConfig publicly so that the
// lambdas in the table can call them from outside the class.
TEST_P(StartUpTest, EachConfigurationStartsItsPluginAndAMissingOrBadOneLeavesOnlyThatOut) {
  const StartCase& c = GetParam();
  c.prepare(*this);
  Boot();
  host.engine().LoadScene("Welcome");
  host.Step();
  // Other SDKs: the back key asks the plug-in's exit question.
  host.PressKey(engine::KeyCode::Escape);
  EXPECT_EQ(Zarn::DesktopDialogStandIn::Instance().openCount(), c.otherSDK ? 1u : 0u);
  // Analytics: events reach the plug-in's log in the data folder.
  EXPECT_EQ(EXAnalysis::m_AnalysisAdapter != nullptr, c.analytics);
  // Sent in every row, so a row without analytics also checks that an event with no adapter leaves
  // no log file behind.
  EXAnalysis::CustomEvent("probe");
  EXPECT_EQ(fs::exists(host.dataDir() / "analytics.log"), c.analytics);
  // Ads: no adapter until the moment after the start, then one if they started.
  EXPECT_EQ(EXADSManager::adapter(), nullptr);
  // The null check above must stay ahead of this wait, since the ads start within it.
  host.StepSeconds(0.2f);
  EXPECT_EQ(EXADSManager::adapter() != nullptr, c.ads);
  if (*c.logged) {
    EXPECT_TRUE(host.log().Contains(engine::LogLevel::Error, c.logged)) << LogText(host.log());
  }
  // The game runs on.
  host.Step(10);
  EXPECT_FALSE(host.engine().quitRequested());
  // The test loaded "Welcome" itself, so arriving at "StartAnim" shows that the game's flow moves
  // on whatever happened to the plug-ins.
  EXPECT_EQ(host.engine().activeScene().name(), "StartAnim") << "a fresh profile goes on to the opening";
}

// Each row touches at most one resource, so at most one flag is false. A removed resource expects
// no particular error, while a damaged one names the error that must be logged.
const StartCase kStartCases[] = {
    {"AllShipped", [](GameTest&) {}, true, true, true, ""},
    {"NoOtherSDKConfig", [](GameTest& t) { t.RemoveConfig("ZROtherSDKCfg"); }, false,
     true, true, ""},
    {"NoAnalyticsConfig", [](GameTest& t) { t.RemoveConfig("ZRAnalyticsCfg"); }, true,
     false, true, ""},
    {"NoAdsConfig", [](GameTest& t) { t.RemoveConfig("ZRADSCfg"); }, true, true, false,
     ""},
    {"AdsConfigOfAnotherKey",
     [](GameTest& t) {
       // The text is enciphered with a different key, which is why WriteBytes is used: WriteConfig
       // would encipher it with Launch::Key.
       t.WriteBytes("ZRADSCfg", Enciphered(R"({"units": {}})", "another key"));
     },
     true, true, false, "\"ZRADSCfg\" does not decipher"},
    {"TruncatedAnalyticsConfig",
     [](GameTest& t) { t.WriteBytes("ZRAnalyticsCfg", "\x01\x02\x03"); }, true, false,
     true, "\"ZRAnalyticsCfg\" does not decipher"},
    {"AdsConfigThePluginCannotRead",
     [](GameTest& t) { t.WriteConfig("ZRADSCfg", R"({"units": 3})"); }, true, true,
     false, "\"ZRADSCfg\": the ads plug-in did not start"},
    {"AnalyticsConfigNotJson",
     [](GameTest& t) { t.WriteConfig("ZRAnalyticsCfg", "file=analytics.log"); }, true,
     false, true, "\"ZRAnalyticsCfg\": the analytics plug-in did not start"},
    {"OtherSDKConfigWithAnUnknownKey",
     [](GameTest& t) { t.WriteConfig("ZROtherSDKCfg", R"({"exitPropmt": "bye?"})"); },
     false, true, true, "\"ZROtherSDKCfg\": the other-SDK plug-in did not start"},
    {"AnalyticsFileOutsideTheDataFolder",
     [](GameTest& t) { t.WriteConfig("ZRAnalyticsCfg", R"({"file": "../x.log"})"); },
     true, false, true, "plain file name"},
};

// GoogleTest needs unique parameter names of letters, digits and underscores, so row names carry
// no spaces or dashes.
INSTANTIATE_TEST_SUITE_P(Configurations, StartUpTest, ::testing::ValuesIn(kStartCases),
                         [](const ::testing::TestParamInfo<StartCase>& p) { return std::string(p.param.name); });

struct NameCase {
  const char* name;
  engine::RuntimePlatform platform;
  const char* lang;
  const char* suffix;
};

void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }

class UnitNameTest : public GameTest, public ::testing::WithParamInterface<NameCase> {};

// Platform and language are set before Boot so that the start already sees them. On the desktop
// "zh-cn" turns "banner" into "banner-zh"; on Android it stays "banner", and "zh-hk" gets no
// suffix on the desktop either.
TEST_P(UnitNameTest, OffAndroidAChineseSystemNamesEveryUnitWithZh) {
  const NameCase& c = GetParam();
  // These units are configured without "-zh" and load without delay, so the readiness check below
  // proves the renamed unit is matched to its configured one.
  WriteConfig("ZRADSCfg", kQuickAds);
  host.engine().settings().platform = c.platform;
  EXHelpUtils::SetLanguageOverride(c.lang);
  Boot();
  host.StepSeconds(0.2f);
  const std::string s = c.suffix;
  EXPECT_EQ(EXADSManager::BannerAdsID, "banner" + s);
  EXPECT_EQ(EXADSManager::RectAdsID, "rect" + s);
  EXPECT_EQ(EXADSManager::InterstitialAdsID, "interstitial" + s);
  EXPECT_EQ(EXADSManager::RewardedvideoAdsID, "rewardedvideo" + s);
  // The plug-in knows the renamed units by their configured names.
  EXPECT_TRUE(StepUntil([] { return EXADSManager::AdsIsReady(EXADSManager::RewardedvideoAdsID); }));
  EXPECT_TRUE(EXADSManager::AdsIsPermission(EXADSManager::RewardedvideoAdsID));
}

INSTANTIATE_TEST_SUITE_P(Platforms, UnitNameTest,
                         ::testing::Values(NameCase{"DesktopChinese", engine::RuntimePlatform::Desktop, "zh-cn", "-zh"},
                                           NameCase{"AndroidChinese", engine::RuntimePlatform::Android, "zh-cn", ""},
                                           NameCase{"DesktopEnglish", engine::RuntimePlatform::Desktop, "en", ""},
                                           NameCase{"DesktopTraditional", engine::RuntimePlatform::Desktop, "zh-hk",
                                                    ""}),
                         [](const ::testing::TestParamInfo<NameCase>& p) { return std::string(p.param.name); });

// The first three checks need the static facade to hold no adapter. The local adapter is then
// asked directly, not through the facade, so its Error cannot be confused with the facade's None.
TEST(AdsFacade, NoAdapterAnswersNoneAnAdapterNotYetStartedAnswersError) {
  EXPECT_EQ(EXADSManager::ShowInterstitial(), Zarn::ZRAdsCode::None);
  EXPECT_EQ(EXADSManager::ShowRewardedVideo(), Zarn::ZRAdsCode::None);
  EXPECT_FALSE(EXADSManager::AdsIsReady("rewardedvideo"));
  ZRAdsToEXAdsAdpater adapter;
  EXPECT_EQ(adapter.ShowInterstitial(), Zarn::ZRAdsCode::Error);
  EXPECT_EQ(adapter.ShowRewardedVideo(), Zarn::ZRAdsCode::Error);
  EXPECT_FALSE(adapter.AdsIsPermission("rewardedvideo"));
  EXPECT_FALSE(adapter.AdsIsReady("rewardedvideo"));
}

// The choice is static and must be made before Boot. The wait of 0.5 seconds is longer than the
// 0.2 that is enough for ads elsewhere, so a missing adapter is not merely a late one.
TEST_F(GameTest, WithAnotherAdsChoiceThePluginsAdsDoNotStart) {
  EXPluginSDKUtil::m_StartAds = false;
  Boot();
  host.StepSeconds(0.5f);
  EXPECT_EQ(EXADSManager::adapter(), nullptr);
  EXPECT_EQ(engine::GameObject::Find("DesktopAds"), nullptr);
}

}  // namespace
