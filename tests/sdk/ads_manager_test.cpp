// The ads manager and its units on a running framework, against a scripted
// plug-in whose callbacks come from a thread of their own: show answers,
// the interstitial interval, permission and readiness, reward types, the
// reload timer, "RemoveADS".

#include <gtest/gtest.h>

#include "framework/ZRSchedule.h"
#include "sdk/ZRAdsManager.h"
#include "sdk/ZRBannerUnit.h"
#include "sdk/ZRInterstitialUnit.h"
#include "sdk/ZRPluginSDKMgr.h"
#include "sdk/ZRRewardedvideoUnit.h"
#include "sdk_fixture.h"
#include "support/bus_record.h"

using namespace sdk_testing;
using Zarn::ZRAdsCode;
using ZRPluginSDK::ZRAdsManager;

namespace {

class AdsManagerTest : public FrameworkTest {
 protected:
  // A quarter-second frame keeps the 180-second interval cheap to reach.
  AdsManagerTest() : FrameworkTest({.dt = 0.25f}) {}

  void SetUp() override {
    testing_support::RecordRaises({ZRAdsManager::RewardedVideoOver_ADS}, events, this);
    ZRPluginSDK::ZRPluginSDKMgr::Init();
    Start();
  }
  // The game's four units, as the ads facade builds them.
  void Start() {
    std::vector<std::unique_ptr<ZRPluginSDK::ZRAdsUnit>> units;
    units.push_back(std::make_unique<ZRPluginSDK::ZRBannerUnit>("banner"));
    units.push_back(std::make_unique<ZRPluginSDK::ZRBannerUnit>("rect"));
    auto interstitial = std::make_unique<ZRPluginSDK::ZRInterstitialUnit>("interstitial");
    interstitial->Init(false, 180);
    units.push_back(std::move(interstitial));
    units.push_back(std::make_unique<ZRPluginSDK::ZRRewardedvideoUnit>("rewardedvideo"));
    ads().Init(std::move(units), "cfg", 1);
  }
  static ZRAdsManager& ads() { return *ZRAdsManager::SP(); }
  // A callback from the plug-in's thread, then the frame that hands it over.
  void From(const std::string& method, std::vector<std::any> args) {
    plugin.CallBack(method, std::move(args));
    host.Step();
  }
  void Loaded(const std::string& id) { From("onAdLoaded", {id}); }
  void Failed(const std::string& id) { From("onAdFailedToLoad", {id, std::string("no fill")}); }

  ScriptedPlugin plugin;
  std::vector<std::string> events;
};

TEST_F(AdsManagerTest, InitCreatesAndLoadsEveryUnitInOrderAndListens) {
  EXPECT_EQ(plugin.calls(),
            (std::vector<std::string>{"InitAds(\"cfg\", float 1.0, proxy com.zarn.zrpluginsdk.ZRADSListener)",
                                      "Create(\"banner\")", "LoadAds(\"banner\")", "Create(\"rect\")",
                                      "LoadAds(\"rect\")", "Create(\"interstitial\")", "LoadAds(\"interstitial\")",
                                      "Create(\"rewardedvideo\")", "LoadAds(\"rewardedvideo\")"}));
  EXPECT_EQ(ZRPluginSDK::ZRPluginSDKMgr::ADSListener(), &ads());
  EXPECT_EQ(ads().unitCount(), 4u);
}

TEST_F(AdsManagerTest, ABannerShowIsNoneAndAnUnknownUnitIsNull) {
  plugin.ClearCalls();
  EXPECT_EQ(ads().ShowAds("banner"), ZRAdsCode::None);
  EXPECT_EQ(plugin.calls(), std::vector<std::string>{"ShowAds(\"banner\")"});
  EXPECT_EQ(ads().ShowAds("nothing"), ZRAdsCode::Null);
  EXPECT_FALSE(ads().AdsIsReady("nothing"));
  EXPECT_FALSE(ads().AdsIsPermission("nothing"));
  ads().HideAds("nothing");
  ads().ForceUpdatePosition("nothing", 1, 2);
  EXPECT_EQ(plugin.calls(), std::vector<std::string>{"ShowAds(\"banner\")"});

  // A placed show converts the point and moves the unit after showing it.
  plugin.ClearCalls();
  EXPECT_EQ(ads().ShowAds("rect", {100.5f, 200.9f}, nullptr), ZRAdsCode::None);
  // 1136 - 200.9 = 935.1 pixels from the top.
  EXPECT_EQ(plugin.calls(),
            (std::vector<std::string>{"ShowAds(\"rect\")", "ForceUpdatePosition(\"rect\", int 100, int 935)"}));
  EXPECT_EQ(ads().ShowAds("nothing", {1, 1}, nullptr), ZRAdsCode::Null);
}

TEST_F(AdsManagerTest, InterstitialWaitsItsIntervalThenShowsOnceAndCountsAgain) {
  plugin.ready = {"interstitial"};
  Loaded("interstitial");
  auto shows = [&] { return plugin.Count("ShowAds(\"interstitial\")"); };
  host.StepSeconds(10);
  EXPECT_EQ(ads().ShowAds("interstitial"), ZRAdsCode::None);
  EXPECT_EQ(shows(), 0u);
  host.StepSeconds(171);
  EXPECT_EQ(ads().ShowAds("interstitial"), ZRAdsCode::OK);
  EXPECT_EQ(shows(), 1u);
  EXPECT_EQ(ads().ShowAds("interstitial"), ZRAdsCode::None);
  // The next one needs another full interval.
  host.StepSeconds(170);
  EXPECT_EQ(ads().ShowAds("interstitial"), ZRAdsCode::None);
  host.StepSeconds(11);
  EXPECT_EQ(ads().ShowAds("interstitial"), ZRAdsCode::OK);
  EXPECT_EQ(shows(), 2u);
}

TEST_F(AdsManagerTest, ADueInterstitialWithoutAnAdStaysDueUntilOneHasLoaded) {
  host.StepSeconds(181);
  EXPECT_EQ(ads().ShowAds("interstitial"), ZRAdsCode::NoReady);
  host.StepSeconds(5);
  EXPECT_EQ(ads().ShowAds("interstitial"), ZRAdsCode::NoReady);
  plugin.ready = {"interstitial"};
  Loaded("interstitial");
  EXPECT_EQ(ads().ShowAds("interstitial"), ZRAdsCode::OK);
  EXPECT_EQ(plugin.Count("ShowAds(\"interstitial\")"), 1u);
}

TEST_F(AdsManagerTest, ARewardedVideoNeedsPermissionFirstThenAnAd) {
  struct Case {
    bool permitted, ready;
    ZRAdsCode code;
  };
  const Case cases[] = {{false, true, ZRAdsCode::NoPermission},
                        {false, false, ZRAdsCode::NoPermission},
                        {true, false, ZRAdsCode::NoReady},
                        {true, true, ZRAdsCode::OK}};
  for (const Case& c : cases) {
    plugin.ClearCalls();
    plugin.permitted = c.permitted ? std::set<std::string>{"rewardedvideo"} : std::set<std::string>{};
    plugin.ready = c.ready ? std::set<std::string>{"rewardedvideo"} : std::set<std::string>{};
    EXPECT_EQ(ads().ShowAds("rewardedvideo"), c.code) << c.permitted << c.ready;
    EXPECT_EQ(plugin.Count("ShowAds(\"rewardedvideo\")"), c.code == ZRAdsCode::OK ? 1u : 0u);
  }
}

TEST_F(AdsManagerTest, TheRewardArrivesOnTheMainThreadTrueOnlyForComplete) {
  struct Case {
    const char* type;
    float amount;
    const char* event;
  };
  const Case cases[] = {{"complete", 1, "RewardedVideoOverADS(true)"},
                        {"complete", 0, "RewardedVideoOverADS(true)"},
                        {"skipped", 99, "RewardedVideoOverADS(false)"},
                        {"Complete", 1, "RewardedVideoOverADS(false)"},
                        {"", 1, "RewardedVideoOverADS(false)"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    events.clear();
    plugin.CallBack("onAdRewarded", {std::string("rewardedvideo"), std::string(c.type), c.amount});
    // Nothing happens on the plug-in's thread: the main thread raises it.
    EXPECT_TRUE(events.empty());
    host.Step();
    EXPECT_EQ(events, std::vector<std::string>{c.event});
  }
  // Closing without a reward raises nothing and fetches the next video.
  events.clear();
  plugin.ClearCalls();
  From("onAdClosed", {std::string("rewardedvideo")});
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(plugin.calls(), std::vector<std::string>{"LoadAds(\"rewardedvideo\")"});
  // A unit the manager does not have is ignored.
  From("onAdRewarded", {std::string("ghost"), std::string("complete"), 1.0f});
  From("onAdLoaded", {std::string("ghost")});
  EXPECT_TRUE(events.empty());
}

TEST_F(AdsManagerTest, FailedLoadsKeepOneReloadTimerUntilALoadSucceeds) {
  auto* banner = ads().FindUnit("banner");
  auto reloads = [&] { return plugin.Count("LoadAds(\"banner\")"); };
  plugin.ClearCalls();
  plugin.CallBack("onAdFailedToLoad", {std::string("banner"), std::string("no fill")});
  // Handed over, not yet applied.
  EXPECT_FALSE(banner->IsFailed());
  host.Step();
  EXPECT_TRUE(banner->IsFailed());
  host.StepSeconds(20);
  Failed("banner");  // the second failure restarts the same timer
  host.StepSeconds(44);
  EXPECT_EQ(reloads(), 0u);
  host.StepSeconds(2);
  EXPECT_EQ(reloads(), 1u);
  host.StepSeconds(45);
  EXPECT_EQ(reloads(), 2u) << "one timer, not two";
  Loaded("banner");
  EXPECT_FALSE(banner->IsFailed());
  host.StepSeconds(100);
  EXPECT_EQ(reloads(), 2u);
  // The interval may be changed for timers added later.
  banner->SetReLoadTime(10);
  Failed("banner");
  host.StepSeconds(10.5f);
  EXPECT_EQ(reloads(), 3u);
}

TEST_F(AdsManagerTest, InterstitialsAndVideosFetchTheNextAdWhenClosedBannersDoNot) {
  plugin.ClearCalls();
  for (const char* id : {"banner", "rect", "interstitial", "rewardedvideo"}) From("onAdClosed", {std::string(id)});
  EXPECT_EQ(plugin.calls(), (std::vector<std::string>{"LoadAds(\"interstitial\")", "LoadAds(\"rewardedvideo\")"}));
}

TEST_F(AdsManagerTest, RemoveAdsLeavesOnlyTheRewardedVideo) {
  Failed("rect");  // a unit with a running reload timer goes too
  plugin.ClearCalls();
  const std::any none[] = {std::any()};
  Zarn::ZREventManager::SP()->ExecuteEvent(ZRAdsManager::Remove_ADS, none);
  std::vector<std::string> destroyed = plugin.calls();
  std::sort(destroyed.begin(), destroyed.end());
  EXPECT_EQ(destroyed, (std::vector<std::string>{"Destory(\"banner\")", "Destory(\"interstitial\")",
                                                 "Destory(\"rect\")"}));
  for (const char* id : {"banner", "rect", "interstitial"}) {
    EXPECT_EQ(ads().ShowAds(id), ZRAdsCode::Null) << id;
    EXPECT_FALSE(ads().AdsIsReady(id)) << id;
  }
  plugin.permitted = plugin.ready = {"rewardedvideo"};
  EXPECT_EQ(ads().ShowAds("rewardedvideo"), ZRAdsCode::OK);
  // Regression: the removed rect's reload timer must not fire on a unit that is gone.
  plugin.ClearCalls();
  host.StepSeconds(50);
  EXPECT_TRUE(plugin.calls().empty()) << plugin.calls().front();
  // Units started later are skipped too, all but rewarded videos.
  plugin.ClearCalls();
  Start();
  EXPECT_EQ(ads().ShowAds("banner"), ZRAdsCode::Null);
  EXPECT_EQ(plugin.Count("Create(\"banner\")"), 0u);
  EXPECT_EQ(plugin.Count("Create(\"rewardedvideo\")"), 1u);
}

}  // namespace
