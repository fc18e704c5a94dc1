// The plug-in manager and the Android wrappers against a scripted plug-in:
// every Java call with its argument types, the analytics map, the listener
// proxy, the operations without a wrapper, and the banner positions.

#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "sdk/Android/ZRADSListener.h"
#include "sdk/Android/ZRADSPluginAndroid.h"
#include "sdk/Android/ZRAnalysisPluginAndroid.h"
#include "sdk/ZRPluginSDKMgr.h"
#include "sdk/ZRPluginSDKUtils.h"
#include "sdk_fixture.h"

using namespace sdk_testing;
using ZRPluginSDK::ZRPluginSDKMgr;

namespace {

// The host is declared first, so it exists before the scripted plug-in is built and is destroyed
// after it.
class PluginBridgeTest : public ::testing::Test {
 protected:
  testing_support::TestHost host;
  ScriptedPlugin plugin;
};

TEST_F(PluginBridgeTest, EveryJavaCallGoesOutWithItsArgumentsInOrderAndType) {
  ZRPluginSDKMgr::Init();
  EXPECT_EQ(ZRPluginSDKMgr::activity().className(), "android.app.Activity");
  // The configuration texts are plain words because the scripted plug-in only records them; what
  // matters is that they arrive unchanged.
  ZRPluginSDKMgr::InitADS("ads text", 0.5f);
  ZRPluginSDKMgr::InitAnalysis("analytics text");
  ZRPluginSDKMgr::InitOtherSDK("other text");
  ZRPluginSDKMgr::ExiteGame();
  EXPECT_EQ(ZRPluginSDKMgr::ChannelName(), "googleplay");
  // Sets the scripted answers. A unit not listed gets false, as the "rect" query below shows.
  plugin.ready = {"banner"};
  plugin.permitted = {"rewardedvideo"};

  // Can be dereferenced only after InitADS; before that the manager returns null.
  ZRPluginSDK::ZRADSPlugin& ads = *ZRPluginSDKMgr::ZRADSPlugin();
  ads.Create("banner");
  ads.CreateCustom("banner", 1, 2, 300, 50);
  ads.LoadAds("banner");
  ads.ShowAds("banner");
  ads.HideAds("banner");
  EXPECT_TRUE(ads.AdsIsReady("banner"));
  EXPECT_FALSE(ads.AdsIsReady("rect"));
  ads.ForceUpdatePosition("banner", 10, 1060);
  ads.Destory("banner");
  EXPECT_TRUE(ads.IsPermission("rewardedvideo"));
  ZRPluginSDKMgr::ZROtherSDKPlugin()->CustomMethod("sdk", "method");

  // One list in call order, so a missing, repeated or swapped call fails the test. The types count
  // as much as the values, because a Java method is looked up by its signature: an int sent as a
  // float would name another method. Both AdsIsReady queries appear, so readiness is asked of the
  // plug-in and not remembered on the C++ side.
  EXPECT_EQ(plugin.calls(), (std::vector<std::string>{
                                "InitAds(\"ads text\", float 0.5, proxy com.zarn.zrpluginsdk.ZRADSListener)",
                                "InitAnalysis(\"analytics text\")",
                                "InitOtherSDK(\"other text\")",
                                "ExiteGame()",
                                "GetChannelName()",
                                "Create(\"banner\")",
                                "CreateCustom(\"banner\", int 1, int 2, int 300, int 50)",
                                "LoadAds(\"banner\")",
                                "ShowAds(\"banner\")",
                                "HideAds(\"banner\")",
                                "AdsIsReady(\"banner\")",
                                "AdsIsReady(\"rect\")",
                                "ForceUpdatePosition(\"banner\", int 10, int 1060)",
                                "Destory(\"banner\")",
                                "IsPermission(\"rewardedvideo\")",
                                "CustomMethod(\"sdk\", \"method\")",
                            }));
}

TEST_F(PluginBridgeTest, WithoutTheirStartThePluginsAreNotThereAndWithoutAWrapperNothingIsCalled) {
  // Nothing may be asked of the plug-in before Init.
  EXPECT_THROW(ZRPluginSDKMgr::ChannelName(), engine::java::JavaException);
  // Without Init this throws; it does not quietly skip the start of the ads.
  EXPECT_THROW(ZRPluginSDKMgr::InitADS("x", 1), engine::java::JavaException);
  ZRPluginSDKMgr::Init();
  // Init alone creates none of the three plug-ins. Each appears with its own start call, so
  // callers have to expect null until then.
  EXPECT_EQ(ZRPluginSDKMgr::ZRADSPlugin(), nullptr);
  EXPECT_EQ(ZRPluginSDKMgr::ZRAnalysisPlugin(), nullptr);
  EXPECT_EQ(ZRPluginSDKMgr::ZROtherSDKPlugin(), nullptr);

  // A wrapper around an empty JavaObject takes every call made here without throwing, and answers
  // its questions with false.
  ZRPluginSDK::Android::ZRADSPluginAndroid ads{JavaObject()};
  ads.Create("banner");
  ads.ShowAds("banner");
  EXPECT_FALSE(ads.AdsIsReady("banner"));
  EXPECT_FALSE(ads.IsPermission("banner"));
  ZRPluginSDK::Android::ZRAnalysisPluginAndroid analytics{JavaObject()};
  analytics.CustomEvent("event", nullptr);
  // Also covers the two calls that threw at the top: they failed before reaching the plug-in.
  EXPECT_TRUE(plugin.calls().empty());
}

// Records the map the analytics wrapper builds: its capacity, each put with
// the signature it was called by, and each value's class and text.
class AnalyticsMapTest : public PluginBridgeTest {
 protected:
  void SetUp() override {
    auto& backend = engine::java::InProcess();
    // Each new map writes to the fixture's one log, so its construction and its puts stand there
    // in order.
    backend.Register("java.util.HashMap").Ctor([this](Args a) -> std::shared_ptr<engine::java::ObjectImpl> {
      log.push_back(Call("new HashMap", a));
      auto map = std::make_shared<RecordingMap>();
      map->log = &log;
      return map;
    });
    for (const char* cls : {"java.lang.String", "java.lang.Double"})
      backend.Register(cls).Ctor([cls](Args a) -> std::shared_ptr<engine::java::ObjectImpl> {
        // The constructor argument is a string for Double too, so numbers cross the bridge as
        // text. Adding that text to the class name lets Describe show both, as in
        // "java.lang.Double 12.5".
        auto o = std::make_shared<engine::java::NativeObject>(std::string(cls) + " " + engine::Unbox<std::string>(a[0]));
        return o;
      });
    ZRPluginSDKMgr::Init();
    ZRPluginSDKMgr::InitAnalysis("cfg");
    // Removes the InitAnalysis call, so the tests see only what they cause themselves.
    plugin.ClearCalls();
  }
  struct RecordingMap : engine::java::ObjectImpl {
    const std::string& className() const override {
      // Static because the function returns a reference, which must stay valid after it returns.
      static const std::string name = "java.util.HashMap";
      return name;
    }
    // Records the signature as well, since a put looked up with String or Double parameter types
    // would not exist in Java. Reads two arguments without checking, so it serves only for put.
    // The empty result matches Java, where put returns null for a new key.
    std::any Call(const std::string& method, const std::string& signature, Args args) override {
      log->push_back(method + " " + signature + " " + Describe(args[0]) + " -> " + Describe(args[1]));
      return {};
    }
    // Points to the fixture's log and does not own it; set by the registered constructor before
    // the map is handed out.
    std::vector<std::string>* log = nullptr;
  };
  std::vector<std::string> log;
};

TEST_F(AnalyticsMapTest, ParametersBecomeJavaStringsAndDoublesInARawPutOrNullWithoutAny) {
  using Params = ZRPluginSDK::ZRAnalysisPlugin::Parameters;
  // Java erases the map's type parameters, so put takes and returns plain Object whatever the map
  // holds.
  const std::string put = "put (Ljava/lang/Object;Ljava/lang/Object;)Ljava/lang/Object; ";
  struct Case {
    const char* name;
    // Empty means a null pointer is passed, which is a different input from a map without entries.
    // Both must send null and create no HashMap.
    std::optional<Params> params;
    std::vector<std::string> map;  // what the map saw
    std::string event;             // the CustomEvent call
  };
  // The capacity is the number of parameters given, counted before any is left out: "flag" and "n"
  // give 2 although only "n" is put. The number texts follow Java's decimal form: 7 becomes 7.0,
  // 1e20 is written without an exponent, and 0.1f stays 0.1 and does not show the digits it would
  // gain when widened to a double.
  const std::vector<Case> cases = {
      {"none", std::nullopt, {}, "CustomEvent(\"e\", null)"},
      {"empty", Params{}, {}, "CustomEvent(\"e\", null)"},
      {"string and float",
       Params{{"count", std::string("3")}, {"score", 12.5f}},
       {"new HashMap(int 2)", put + "object java.lang.String count -> object java.lang.String 3",
        put + "object java.lang.String score -> object java.lang.Double 12.5"},
       "CustomEvent(\"e\", object java.util.HashMap)"},
      {"whole and large numbers",
       Params{{"a", 7}, {"b", 1e20}, {"c", 0.1f}, {"d", -2.25}},
       {"new HashMap(int 4)", put + "object java.lang.String a -> object java.lang.Double 7.0",
        put + "object java.lang.String b -> object java.lang.Double 100000000000000000000.0",
        put + "object java.lang.String c -> object java.lang.Double 0.1",
        put + "object java.lang.String d -> object java.lang.Double -2.25"},
       "CustomEvent(\"e\", object java.util.HashMap)"},
      // A Java double cannot be made of it: left out, and said so.
      {"neither text nor number",
       Params{{"flag", true}, {"n", 1}},
       {"new HashMap(int 2)", put + "object java.lang.String n -> object java.lang.Double 1.0"},
       "CustomEvent(\"e\", object java.util.HashMap)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both records are emptied for each case, so a failure in one does not spill into the next.
    log.clear();
    plugin.ClearCalls();
    // Passes the address of the map inside the optional, so the case must stay alive during the
    // call; the reference into cases sees to that.
    ZRPluginSDKMgr::ZRAnalysisPlugin()->CustomEvent("e", c.params ? &*c.params : nullptr);
    EXPECT_EQ(log, c.map);
    EXPECT_EQ(plugin.calls(), std::vector<std::string>{c.event});
  }
  // The left-out parameter is named in the error, so a missing value can be traced to its key.
  EXPECT_TRUE(host.log().Contains(engine::LogLevel::Error, "\"flag\""));
}

// Receives the listener's calls and notes the thread each arrived on.
struct ListenerRecord : ZRPluginSDK::IZRADSListener {
  // Takes no lock: the test reads the lists only after CallBack has returned, and relies on the
  // call having been delivered by then.
  void Note(std::string s) {
    calls.push_back(std::move(s));
    threads.push_back(std::this_thread::get_id());
  }
  void onAdLoaded(const std::string& id) override { Note("loaded " + id); }
  void onAdFailedToLoad(const std::string& id, const std::string& why) override { Note("failed " + id + " " + why); }
  void onAdStarted(const std::string& id) override { Note("started " + id); }
  void onAdOpened(const std::string& id) override { Note("opened " + id); }
  void onAdClosed(const std::string& id) override { Note("closed " + id); }
  void onAdLeftApplication(const std::string& id) override { Note("left " + id); }
  void onAdRewarded(const std::string& id, const std::string& type, float amount) override {
    // Printing the amount as JSON gives its short form, 2.5, where std::to_string would give
    // 2.500000.
    Note("rewarded " + id + " " + type + " " + nlohmann::json(amount).dump());
  }
  void onAdCompleted(const std::string& id) override { Note("completed " + id); }
  std::vector<std::string> calls;
  std::vector<std::thread::id> threads;
};

TEST_F(PluginBridgeTest, TheListenerProxyPassesEachCallOnUnchangedOnThePluginsThread) {
  ZRPluginSDKMgr::Init();
  ZRPluginSDKMgr::InitADS("cfg", 1);
  // Before a listener is set, calls are dropped.
  plugin.CallBack("onAdLoaded", {std::string("banner")});
  ListenerRecord record;
  // The manager is given a bare pointer to a local object, so the listener has to be taken away
  // again before the test returns.
  ZRPluginSDKMgr::SetADSListener(&record);
  plugin.CallBack("onAdLoaded", {std::string("banner")});
  plugin.CallBack("onAdFailedToLoad", {std::string("rect"), std::string("no fill")});
  plugin.CallBack("onAdStarted", {std::string("rewardedvideo")});
  plugin.CallBack("onAdOpened", {std::string("rewardedvideo")});
  plugin.CallBack("onAdLeftApplication", {std::string("rewardedvideo")});
  plugin.CallBack("onAdRewarded", {std::string("rewardedvideo"), std::string("complete"), 2.5f});
  plugin.CallBack("onAdCompleted", {std::string("rewardedvideo")});
  plugin.CallBack("onAdClosed", {std::string("rewardedvideo")});
  // Holds "loaded banner" once although it was sent twice: the call made before the listener was
  // set is dropped, not kept for later.
  EXPECT_EQ(record.calls, (std::vector<std::string>{"loaded banner", "failed rect no fill", "started rewardedvideo",
                                                    "opened rewardedvideo", "left rewardedvideo",
                                                    "rewarded rewardedvideo complete 2.5", "completed rewardedvideo",
                                                    "closed rewardedvideo"}));
  // The proxy does not move calls to the main thread, so a listener has to do that itself before
  // it touches the game.
  for (std::thread::id t : record.threads) EXPECT_NE(t, std::this_thread::get_id());
  // A method the interface does not have fails like a Java call.
  EXPECT_THROW(plugin.listener->Invoke("onAdExploded", std::vector<std::any>{std::string("x")}),
               engine::java::JavaException);
  // A known method called with too few arguments must fail with the same exception and not read
  // past the end of the list.
  EXPECT_THROW(plugin.listener->Invoke("onAdLoaded", std::vector<std::any>{}), engine::java::JavaException);
  // Without this the manager would keep a pointer to the record after it is destroyed.
  ZRPluginSDKMgr::SetADSListener(nullptr);
}

TEST(BannerPosition, CountsFromTheTopLeftTruncatingTowardZero) {
  testing_support::TestHost host({.width = 1080, .height = 1920});
  engine::GameObject* go = engine::GameObject::Create("cam");
  go->transform().SetPosition({0, 0, -10});
  auto& camera = go->AddComponent<engine::Camera>();
  camera.SetOrthographicSize(9.6f);
  // Starts from a known screen point, so the expected result follows from projecting back: x 100.7
  // is cut to 100, and y is 1920 - 500.2 = 1419.8, cut to 1419.
  const engine::Vec3 world = camera.ScreenToWorldPoint({100.7f, 500.2f, 0});
  struct Case {
    engine::Vec2 pos;
    // With null the position is taken as screen pixels already and is not projected.
    const engine::Camera* camera;
    float screenHeight;
    std::pair<int, int> expected;
  };
  // Fractions are cut only after y is turned over: for y 0.5 on a height of 1080 the result is
  // 1079.5, cut to 1079. Cutting 0.5 to 0 first would give 1080.
  const Case cases[] = {
      {{world.x, world.y}, &camera, 1920, {100, 1419}},
      {{10, 20}, nullptr, 1080, {10, 1060}},
      {{10.9f, 0.5f}, nullptr, 1080, {10, 1079}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ZRPluginSDK::ZRPluginSDKUtils::GetCustomBannerPosition(c.pos, c.camera, c.screenHeight), c.expected)
        << c.pos.x << "," << c.pos.y;
  // The screen's own height by default.
  EXPECT_EQ(ZRPluginSDK::ZRPluginSDKUtils::GetCustomBannerPosition({10, 20}, nullptr), (std::pair<int, int>{10, 1900}));
}

}  // namespace
