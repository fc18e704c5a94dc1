// The desktop plug-in through the Java bridge, as the plug-in layer calls
// it: loads that finish on the plug-in's own thread after their delay, the
// fill rate, permission, the placeholders and the full-screen overlays the
// player sees (tapped through the real input path), the configurations it
// refuses, and the analytics log.

#include <gtest/gtest.h>

#include <fstream>
#include <regex>

#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "platform/desktop/DesktopAds.h"
#include "platform/desktop/DesktopCallbackThread.h"
#include "sdk/EXAnalysisAdpater.h"
#include "sdk/ZRPluginSDKMgr.h"
#include "sdk_fixture.h"

using namespace sdk_testing;
using engine::ScriptedInput;

namespace {

// The listener as the plug-in sees it: records each call and its thread.
class RecordingListener : public engine::java::JavaProxy {
 public:
  RecordingListener() : JavaProxy(PluginNames::ZRADSListenerClassName) {}
  // Runs on whatever thread the plug-in calls from while the test thread reads, so both lists are
  // filled under one lock. The empty result stands for a Java void return.
  std::any Invoke(const std::string& method, Args args) override {
    std::lock_guard lock(m_Mutex);
    m_Calls.push_back(Call(method, args));
    m_Threads.push_back(std::this_thread::get_id());
    return {};
  }
  // Returns a copy made under the lock, so a test can compare or walk it while further calls still
  // arrive.
  std::vector<std::string> calls() {
    std::lock_guard lock(m_Mutex);
    return m_Calls;
  }
  std::vector<std::thread::id> threads() {
    std::lock_guard lock(m_Mutex);
    return m_Threads;
  }
  void Clear() {
    std::lock_guard lock(m_Mutex);
    m_Calls.clear();
    m_Threads.clear();
  }

 private:
  // Guards both lists. They grow and are cleared together, so entry i of one belongs to entry i of
  // the other.
  std::mutex m_Mutex;
  std::vector<std::string> m_Calls;
  std::vector<std::thread::id> m_Threads;
};

// Each test calls Start first: until then ads is an empty JavaObject with no plug-in behind it.
class DesktopPluginTest : public FrameworkTest {
 protected:
  // The listener is widened to the base proxy pointer before the call, so InitAds is handed a
  // JavaProxy and not the test's own class. A refused configuration leaves here as a
  // JavaException, and ads keeps its former value.
  JavaObject Start(const std::string& config, float scale = 1) {
    std::shared_ptr<engine::java::JavaProxy> proxy = listener;
    ads = engine::java::JavaClass(PluginNames::ZRPluginSDKClassName).CallStatic<JavaObject>("InitAds", config, scale, proxy);
    return ads;
  }
  // Steps frames until the listener has `n` calls (real time: the plug-in's thread).
  bool WaitForCalls(std::size_t n, double seconds = 5) {
    // The deadline is measured on the steady clock, not in stepped frames, because the load delays
    // run in real time.
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (listener->calls().size() < n) {
      if (std::chrono::steady_clock::now() > end) return false;
      host.Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // One more frame after the last call, so that what the call changed on screen can be looked at
    // at once; the banner test reads its box directly after Load.
    host.Step();
    return true;
  }
  // Waits for one call more than before, whether the load succeeded or failed. No other call may
  // be outstanding, since it would be taken for this load's answer. A failed ASSERT leaves only
  // this helper, and the test goes on.
  void Load(const std::string& unit) {
    const std::size_t before = listener->calls().size();
    ads.Call("LoadAds", unit);
    ASSERT_TRUE(WaitForCalls(before + 1)) << unit;
  }
  // Null when the unit has no placeholder on screen, which the tests use to check that nothing
  // shows. The cast is unchecked and relies on placeholders being built with a RectTransform.
  static engine::RectTransform* Box(const std::string& unit) {
    engine::GameObject* go = ScriptedInput::FindObject("DesktopAd " + unit);
    return go ? static_cast<engine::RectTransform*>(&go->transform()) : nullptr;
  }

  std::shared_ptr<RecordingListener> listener = std::make_shared<RecordingListener>();
  JavaObject ads;
};

TEST_F(DesktopPluginTest, ALoadFinishesAfterItsDelayOnThePluginsOwnThread) {
  Start(R"({"units": {"banner": {"kind": "banner", "loadDelay": 0.2}}})");
  ads.Call("Create", std::string("banner"));
  // Taken before the request goes out, so the time measured can't come out shorter than the
  // plug-in's own delay.
  const auto asked = std::chrono::steady_clock::now();
  ads.Call("LoadAds", std::string("banner"));
  EXPECT_FALSE(ads.Call<bool>("AdsIsReady", std::string("banner")));
  ASSERT_TRUE(WaitForCalls(1));
  // Only the lower bound is checked, as a busy machine may deliver the call much later than 200
  // ms.
  EXPECT_GE(std::chrono::steady_clock::now() - asked, std::chrono::milliseconds(200));
  EXPECT_EQ(listener->calls(), std::vector<std::string>{"onAdLoaded(\"banner\")"});
  EXPECT_NE(listener->threads().front(), std::this_thread::get_id());
  EXPECT_TRUE(ads.Call<bool>("AdsIsReady", std::string("banner")));
  // A unit the configuration does not name never fills.
  ads.Call("Create", std::string("nameless"));
  // Creating the unknown unit succeeds; the problem is reported only when it is loaded, as a
  // failure call and not as an exception.
  Load("nameless");
  EXPECT_EQ(listener->calls().back(), "onAdFailedToLoad(\"nameless\", \"no such unit\")");
}

TEST_F(DesktopPluginTest, TheFillRateSpreadsTheFilledLoadsEvenly) {
  struct Case {
    const char* rate;
    const char* pattern;  // L loaded, F failed
  };
  // In these patterns load n is filled when n times the rate, rounded up, is higher than it was
  // for load n - 1. For 0.75 the products 0.75, 1.5, 2.25, 3 round up to 1, 2, 3, 3, so the fourth
  // load fails. For 0.3333 they give 1, 1, 1, 2, so loads one and four are filled.
  const Case cases[] = {{"1", "LLLL"}, {"0", "FFFF"}, {"0.75", "LLLFLLLF"}, {"0.5", "LFLFLF"}, {"0.3333", "LFFLFFL"}};
  std::string config = R"({"units": {)";
  for (std::size_t i = 0; i < std::size(cases); ++i)
    config += std::string(i ? "," : "") + "\"u" + std::to_string(i) + "\": {\"kind\": \"banner\", \"loadDelay\": 0, " +
              "\"fillRate\": " + cases[i].rate + "}";
  // The added braces close the "units" object and the configuration around it.
  Start(config + "}}");
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const std::string unit = "u" + std::to_string(i);
    ads.Call("Create", unit);
    std::string pattern;
    // The length of the pattern sets how many loads are made. Each unit starts its own count, so
    // the cases don't disturb each other.
    for (std::size_t n = 0; n < std::strlen(cases[i].pattern); ++n) {
      Load(unit);
      pattern += listener->calls().back().starts_with("onAdLoaded") ? 'L' : 'F';
    }
    EXPECT_EQ(pattern, cases[i].pattern) << "fill rate " << cases[i].rate;
  }
}

TEST_F(DesktopPluginTest, PermissionIsTheUnitsOwnAndChineseNamesFindTheirUnit) {
  Start(R"({"units": {"rewardedvideo": {"kind": "rewarded", "permission": false, "loadDelay": 0},
                      "banner": {"kind": "banner", "loadDelay": 0}}})");
  // The configuration names only the first two. "banner-zh" has to find the settings of "banner",
  // while "rect" is created without any settings and so gets no permission.
  for (const char* unit : {"rewardedvideo", "banner", "banner-zh", "rect"}) ads.Call("Create", std::string(unit));
  EXPECT_FALSE(ads.Call<bool>("IsPermission", std::string("rewardedvideo")));
  EXPECT_TRUE(ads.Call<bool>("IsPermission", std::string("banner")));
  EXPECT_TRUE(ads.Call<bool>("IsPermission", std::string("banner-zh")));
  EXPECT_FALSE(ads.Call<bool>("IsPermission", std::string("rect")));
  EXPECT_FALSE(ads.Call<bool>("IsPermission", std::string("never-created")));
  Load("banner-zh");
  // The call carries the name the game asked with, not the name of the unit whose settings were
  // used.
  EXPECT_EQ(listener->calls().back(), "onAdLoaded(\"banner-zh\")");
}

TEST_F(DesktopPluginTest, ABannerIsALabelledBoxWhereItWasPlacedUntilHidden) {
  Start(R"({"units": {"banner": {"kind": "banner", "size": [640, 100], "loadDelay": 0},
                      "rect": {"kind": "banner", "size": [500, 200], "loadDelay": 0}}})",
        0.5f);
  ads.Call("Create", std::string("banner"));
  // This early request is remembered: the box appears after the load below without a second
  // ShowAds.
  ads.Call("ShowAds", std::string("banner"));
  host.Step();
  EXPECT_EQ(Box("banner"), nullptr) << "nothing to show before it has loaded";
  Load("banner");
  engine::RectTransform* box = Box("banner");
  ASSERT_NE(box, nullptr);
  // Sized by the scale factor, at the bottom of the screen by default.
  EXPECT_EQ(box->sizeDelta(), (engine::Vec2{320, 50}));
  // Box positions are those of the centre, measured up from the bottom. A centre at y 25 with a
  // height of 50 puts the lower edge at 0.
  EXPECT_NEAR(box->position().x, 320, 0.5f);
  EXPECT_NEAR(box->position().y, 25, 0.5f);
  EXPECT_NE(box->transform().Find("Label")->gameObject().GetComponent<engine::Text>()->text().find("banner"),
            std::string::npos);
  // Placed by its centre, in pixels from the top-left corner.
  ads.Call("ForceUpdatePosition", std::string("banner"), 200, 300);
  host.Step();
  EXPECT_NEAR(Box("banner")->position().x, 200, 0.5f);
  // ForceUpdatePosition counts y downwards and the box counts it upwards, so 300 from the top of
  // the 1136 pixel high screen becomes 836.
  EXPECT_NEAR(Box("banner")->position().y, 1136 - 300, 0.5f);
  ads.Call("HideAds", std::string("banner"));
  host.Step(2);
  EXPECT_EQ(Box("banner"), nullptr);
  // Hiding keeps the loaded ad, so showing it again needs no new load.
  ads.Call("ShowAds", std::string("banner"));
  host.Step();
  ASSERT_NE(Box("banner"), nullptr);
  // A rect waits in the middle of the screen until placed.
  ads.Call("Create", std::string("rect"));
  Load("rect");
  ads.Call("ShowAds", std::string("rect"));
  host.Step();
  ASSERT_NE(Box("rect"), nullptr);
  // Half of the screen height of 1136.
  EXPECT_NEAR(Box("rect")->position().y, 568, 0.5f);
  ads.Call("Destory", std::string("banner"));
  host.Step(2);
  EXPECT_EQ(Box("banner"), nullptr);
  // Unlike hiding, destroying the unit also gives up its loaded ad.
  EXPECT_FALSE(ads.Call<bool>("AdsIsReady", std::string("banner")));
}

struct OverlayCase {
  const char* name;
  const char* unit;
  // True taps the close button while the countdown still runs; false lets it run out.
  bool closeEarly;
  std::vector<std::string> calls;  // after the load
};

// Found by GoogleTest through the argument type, so that a failing case prints its name and not
// the raw bytes of the struct.
void PrintTo(const OverlayCase& c, std::ostream* os) { *os << c.name; }

class OverlayTest : public DesktopPluginTest, public ::testing::WithParamInterface<OverlayCase> {};

TEST_P(OverlayTest, AFullScreenAdCountsDownAndReportsHowItEnded) {
  const OverlayCase& c = GetParam();
  Start(R"({"units": {"video": {"kind": "rewarded", "seconds": 2, "reward": 3, "loadDelay": 0},
                      "full": {"kind": "interstitial", "seconds": 2, "loadDelay": 0}}})");
  const std::string unit = c.unit;
  ads.Call("Create", unit);
  ads.Call("ShowAds", unit);
  host.Step();
  EXPECT_EQ(ScriptedInput::FindObject("DesktopAd " + unit), nullptr) << "not loaded: nothing shows";
  Load(unit);
  // Drops the load's own call, so the list compared below begins with the showing of the ad.
  listener->Clear();
  ads.Call("ShowAds", unit);
  host.Step();
  EXPECT_FALSE(ads.Call<bool>("AdsIsReady", unit)) << "a shown ad is used up";
  engine::GameObject* countdown = ScriptedInput::FindObject("DesktopAd " + unit + "/Countdown");
  ASSERT_NE(countdown, nullptr);
  EXPECT_EQ(countdown->GetComponent<engine::Text>()->text(), unit == "video" ? "Reward in 2 s" : "Closes in 2 s");
  // Leaves about 0.8 of the 2 seconds. The text still says 1 s, so the remaining time is rounded
  // up.
  host.StepSeconds(1.2f);
  EXPECT_EQ(countdown->GetComponent<engine::Text>()->text(), unit == "video" ? "Reward in 1 s" : "Closes in 1 s");
  if (c.closeEarly) {
    script().Tap(ScriptedInput::Named("DesktopAd " + unit + "/CloseButton"), ScriptedInput::Device::Mouse);
    // The tap travels through the input path, which needs frames to pass before the button reacts.
    script().StepFrames(3, host.dt());
  } else {
    // Together with the 1.2 seconds above this passes the 2 second length, so the ad ends by
    // itself.
    host.StepSeconds(1);
  }
  // Waits only for the expected number of calls; the comparison after it checks their order and
  // contents.
  ASSERT_TRUE(WaitForCalls(c.calls.size()));
  EXPECT_EQ(listener->calls(), c.calls);
  for (std::thread::id t : listener->threads()) EXPECT_NE(t, std::this_thread::get_id());
  host.Step();
  EXPECT_EQ(ScriptedInput::FindObject("DesktopAd " + unit), nullptr);
}

// A watched video pays its configured reward of 3 as a float, between the completed and closed
// calls. Closed early it still reports a reward, but as "skipped" with amount 0 and without
// onAdCompleted. Interstitials never report a reward. The names become part of the test names, so
// they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Ends, OverlayTest,
    ::testing::Values(OverlayCase{"VideoWatched", "video", false,
                                  {"onAdOpened(\"video\")", "onAdStarted(\"video\")", "onAdCompleted(\"video\")",
                                   "onAdRewarded(\"video\", \"complete\", float 3.0)", "onAdClosed(\"video\")"}},
                      OverlayCase{"VideoClosedEarly", "video", true,
                                  {"onAdOpened(\"video\")", "onAdStarted(\"video\")",
                                   "onAdRewarded(\"video\", \"skipped\", float 0.0)", "onAdClosed(\"video\")"}},
                      OverlayCase{"InterstitialWatched", "full", false,
                                  {"onAdOpened(\"full\")", "onAdStarted(\"full\")", "onAdCompleted(\"full\")",
                                   "onAdClosed(\"full\")"}},
                      OverlayCase{"InterstitialClosedEarly", "full", true,
                                  {"onAdOpened(\"full\")", "onAdStarted(\"full\")", "onAdClosed(\"full\")"}}),
    [](const ::testing::TestParamInfo<OverlayCase>& p) { return std::string(p.param.name); });

TEST_F(DesktopPluginTest, AConfigurationItCannotReadStopsTheStartWithTheProblem) {
  struct Case {
    std::string text;
    const char* problem;
  };
  // Each problem is a fragment the exception text must contain. The first text is not JSON at all,
  // the second is JSON of the wrong kind, and the last is well-formed but nested 300 deep, which
  // must end in the same exception and not exhaust the stack.
  const Case cases[] = {
      {"units: banner", "the ads configuration"},
      {"[]", "must be a JSON object"},
      {R"({"units": {}})", "names no unit"},
      {R"({"unit": {}})", "unknown key \"unit\""},
      {R"({"units": {"b": {"loadDelay": 1}}})", "unit \"b\" has no \"kind\""},
      {R"({"units": {"b": {"kind": "popup"}}})", "\"kind\" must be"},
      {R"({"units": {"b": {"kind": "banner", "fillRate": 2}}})", "\"fillRate\" must be between 0 and 1"},
      {R"({"units": {"b": {"kind": "banner", "loadDelay": -1}}})", "\"loadDelay\" must be between"},
      {R"({"units": {"b": {"kind": "banner", "size": [0, 50]}}})", "\"size\" must be between"},
      {R"({"units": {"b": {"kind": "banner", "size": "big"}}})", "\"size\" must be [width, height]"},
      {R"({"units": {"b": {"kind": "banner", "permission": "yes"}}})", "\"permission\" must be true or false"},
      {R"({"units": {"b": {"kind": "banner", "colour": "red"}}})", "unknown key \"colour\""},
      {std::string(300, '[') + std::string(300, ']'), "the ads configuration"},
  };
  for (const Case& c : cases) {
    try {
      Start(c.text);
      // Reached only when Start returned normally. The text is cut because the nested case is 600
      // characters long.
      ADD_FAILURE() << "accepted: " << c.text.substr(0, 80);
    } catch (const engine::java::JavaException& e) {
      EXPECT_NE(std::string(e.what()).find(c.problem), std::string::npos) << e.what();
    }
  }
  // A refused start must not leave the plug-in's object behind in the scene.
  EXPECT_EQ(engine::GameObject::Find("DesktopAds"), nullptr);
}

TEST_F(DesktopPluginTest, AnalyticsAppendsOneJsonLinePerEventInTheDataFolder) {
  ZRPluginSDK::ZRPluginSDKMgr::Init();
  ZRPluginSDK::ZRPluginSDKMgr::InitAnalysis("{}");
  EXAnalysisAdpater adapter;
  // 12.5 is exact in a float, so it compares equal to the double read back from the JSON.
  const std::map<std::string, std::any> params{{"level", std::string("3")}, {"score", 12.5f}};
  adapter.CustomEvent("解锁关卡 3", &params);
  adapter.CustomEvent("open", nullptr);
  std::ifstream in(host.dataDir() / "analytics.log");
  std::vector<nlohmann::json> lines;
  // Each line is parsed by itself, so an event spread over two lines would make the parse throw
  // and the test fail.
  for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["event"], "解锁关卡 3");
  EXPECT_EQ(lines[0]["params"], (nlohmann::json{{"level", "3"}, {"score", 12.5}}));
  EXPECT_EQ(lines[1]["event"], "open");
  EXPECT_TRUE(lines[1]["params"].is_null());
  // regex_match has to cover the whole string, so fractions of a second or a numeric offset in
  // place of Z are refused.
  const std::regex utc(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ)");
  for (const auto& l : lines) EXPECT_TRUE(std::regex_match(l["time"].get<std::string>(), utc)) << l.dump();
  // The minute is the current one in UTC.
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char date[16];
  std::strftime(date, sizeof date, "%Y-%m-%d", &tm);
  EXPECT_TRUE(lines[1]["time"].get<std::string>().starts_with(date));
}

// Regression: the thread waited on the due time of an item inside the list,
// which posts made during the wait could move (a use after free).
TEST(DesktopCallbackThread, RunsWorkByDueTimeAlsoWhenPostedToWhileItWaits) {
  // Declared outside the block below, so the lock and the list outlive the thread whose work
  // refers to them.
  std::mutex m;
  std::vector<int> ran;
  // The number is captured by value because the parameter is gone by the time the work runs; the
  // mutex and the list are captured by reference.
  auto note = [&](int i) {
    return [&, i] {
      std::lock_guard lock(m);
      ran.push_back(i);
    };
  };
  {
    Zarn::DesktopCallbackThread thread;
    // Posted first but due at 0.3 s, so it must run after the 200 items posted later with only
    // 0.05 s to wait.
    thread.Post(note(-1), 0.3);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // now waiting for it
    // Enough posts to make a growing list move its items while the thread waits. They share one
    // delay, so they come due in the order they were posted.
    for (int i = 0; i < 200; ++i) thread.Post(note(i), 0.05);
    thread.Post(note(-2), 0.4);
    // The last item is due 0.4 s after its post, so this leaves about 0.2 s to spare before the
    // thread is destroyed.
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
  }
  std::vector<int> expected;
  for (int i = 0; i < 200; ++i) expected.push_back(i);
  expected.push_back(-1);
  expected.push_back(-2);
  // Read without the lock, which is why the block above ends the thread's life first.
  EXPECT_EQ(ran, expected);
}

}  // namespace
