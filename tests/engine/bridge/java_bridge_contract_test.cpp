// The bridge's contract, run against each backend: the in-process one with
// native stand-ins, and (where the build found a JDK) the JNI one against a
// Java runtime started in the test's process with the project's Java
// classes and a probe class of the tests. The same calls must give the same
// answers, and the plug-in (the desktop's stand-in, or the Java plug-in)
// must keep the contract the game relies on.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <map>
#include <thread>

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "engine/bridge/java_bridge.h"
#include "engine/bridge/jni_backend.h"
#include "engine/core/box.h"
#include "framework/Loom.h"
#include "platform/desktop/DesktopJavaRuntime.h"
#include "support/test_host.h"

using namespace engine;
using namespace engine::java;
using testing_support::TestHost;

namespace {

constexpr const char* kProbe = "com.zarn.test.BridgeProbe";
constexpr const char* kListener = "com.zarn.zrpluginsdk.ZRADSListener";
constexpr const char* kPut = "(Ljava/lang/Object;Ljava/lang/Object;)Ljava/lang/Object;";

template <class T>
T Arg(Args a, std::size_t i) {
  if (i >= a.size()) throw JavaException("java.lang.NoSuchMethodError: missing argument");
  try {
    return Unbox<T>(a[i]);
  } catch (const BoxError& e) {
    throw JavaException(std::string("java.lang.NoSuchMethodError: ") + e.what());
  }
}

void Arity(Args a, std::size_t n) {
  if (a.size() != n) throw JavaException("java.lang.NoSuchMethodError: takes " + std::to_string(n) + " arguments");
}

// Every stand-in probe made, weakly, so that one can be held weakly by its address.
std::map<const ObjectImpl*, std::weak_ptr<ObjectImpl>> g_StandIns;

// The same answers as the Java probe, in-process.
std::shared_ptr<ObjectImpl> StandInProbe(const std::string& name) {
  auto o = std::make_shared<NativeObject>(kProbe);
  g_StandIns[o.get()] = o;
  o->Def("Greet", [name](Args a) { Arity(a, 1); return std::any(name + " greets " + Arg<std::string>(a, 0)); });
  o->Def("Name", [name](Args a) { Arity(a, 0); return std::any(name); });
  o->Def("Echo", [name](Args a) {
    Arity(a, 5);
    return std::any(fmt::format("{}:{}|{}|{}|{}|{}", name, Arg<std::string>(a, 0), Arg<std::int32_t>(a, 1),
                                Arg<float>(a, 2), Arg<double>(a, 3), Arg<bool>(a, 4)));
  });
  return o;
}

std::string DoubleText(double d) { return fmt::format("{}", d); }

struct InProcessBridge {
  static inline std::vector<std::thread> threads;
  static inline std::weak_ptr<JavaProxy> kept;
  static inline std::weak_ptr<ObjectImpl> keptObject;

  static void Start() {
    auto shared = StandInProbe("shared");
    InProcess()
        .Register(kProbe)
        .Field("version", [] { return std::any(std::string("1.2")); })
        .Field("answer", [] { return std::any(std::int32_t{42}); })
        .Field("ratio", [] { return std::any(0.5f); })
        .Field("shared", [shared] { return std::any(JavaObject(shared)); })
        .Field("none", [] { return std::any(); })
        .Static("Add",
                [](Args a) {
                  Arity(a, 2);
                  if (!std::any_cast<std::int32_t>(&a[0]) || !std::any_cast<std::int32_t>(&a[1]))
                    throw JavaException("java.lang.NoSuchMethodError: Add takes ints");
                  return std::any(std::any_cast<std::int32_t>(a[0]) + std::any_cast<std::int32_t>(a[1]));
                })
        .Static("Describe",
                [](Args a) {
                  Arity(a, 5);
                  return std::any(fmt::format("{}|{}|{}|{}|{}", Arg<std::string>(a, 0), Arg<std::int32_t>(a, 1),
                                              Arg<float>(a, 2), Arg<double>(a, 3), Arg<bool>(a, 4)));
                })
        .Static("Make", [](Args a) { Arity(a, 1); return std::any(JavaObject(StandInProbe(Arg<std::string>(a, 0)))); })
        .Static("Take",
                [](Args a) {
                  Arity(a, 1);
                  // Java's choice for null: the most specific overload, Take(String).
                  if (!a[0].has_value()) return std::any(std::string("text null"));
                  if (auto* s = std::any_cast<std::string>(&a[0])) return std::any("text " + *s);
                  auto o = Arg<JavaObject>(a, 0);
                  if (auto s = Zarn::JavaStringValue(o)) return std::any("text " + *s);
                  return std::any(o ? o.className() : std::string("null"));
                })
        .Static("TakeAny",
                [](Args a) {
                  Arity(a, 1);
                  return std::any(std::string(a[0].has_value() ? "not null" : "null"));
                })
        .Static("Same",
                [](Args a) {
                  Arity(a, 2);
                  return std::any(std::string(Arg<JavaObject>(a, 0).impl() == Arg<JavaObject>(a, 1).impl() ? "same"
                                                                                                           : "different"));
                })
        .Static("Fail",
                [](Args a) -> std::any {
                  throw JavaException("java.lang.IllegalStateException: " + Arg<std::string>(a, 0));
                })
        .Static("Nothing", [](Args) { return std::any(); })
        .Static("LoadLater",
                [](Args a) {
                  auto l = Arg<std::shared_ptr<JavaProxy>>(a, 0);
                  std::string unit = Arg<std::string>(a, 1);
                  threads.emplace_back([l, unit] {
                    std::vector<std::any> loaded{std::any(unit)};
                    l->Invoke("onAdLoaded", loaded);
                    std::vector<std::any> rewarded{std::any(unit), std::any(std::string("complete")), std::any(2.5f)};
                    l->Invoke("onAdRewarded", rewarded);
                  });
                  return std::any();
                })
        .Static("LoadNow",
                [](Args a) {
                  std::vector<std::any> loaded{a[1]};
                  Arg<std::shared_ptr<JavaProxy>>(a, 0)->Invoke("onAdLoaded", loaded);
                  return std::any();
                })
        .Static("Keep",
                [](Args a) {
                  kept = Arg<std::shared_ptr<JavaProxy>>(a, 0);
                  return std::any();
                })
        .Static("KeepObject",
                [](Args a) {
                  keptObject = g_StandIns.at(Arg<JavaObject>(a, 0).impl());
                  return std::any();
                })
        .Static("Collect", [](Args) { return std::any(kept.expired() && keptObject.expired()); })
        .Static("NewRecorder", [](Args) {
          auto r = std::make_shared<NativeObject>("com.zarn.test.BridgeProbe$Recorder");
          auto state = std::make_shared<std::tuple<bool, std::string, JavaObject>>();
          r->Def("CustomEvent", [state](Args a) {
            Arity(a, 2);
            *state = {true, Arg<std::string>(a, 0), a[1].has_value() ? Arg<JavaObject>(a, 1) : JavaObject()};
            return std::any();
          });
          r->Def("Event", [state](Args) { return std::get<0>(*state) ? std::any(std::get<1>(*state)) : std::any(); });
          r->Def("ParamsAreNull", [state](Args) { return std::any(std::get<0>(*state) && !std::get<2>(*state)); });
          r->Def("Size", [state](Args) {
            auto* m = dynamic_cast<Zarn::DesktopJavaHashMap*>(std::get<2>(*state).impl());
            return std::any(m ? static_cast<std::int32_t>(m->entries().size()) : -1);
          });
          r->Def("Entry", [state](Args a) {
            auto* m = dynamic_cast<Zarn::DesktopJavaHashMap*>(std::get<2>(*state).impl());
            const std::string key = Arg<std::string>(a, 0);
            if (m)
              for (const auto& [k, v] : m->entries()) {
                if (Zarn::JavaStringValue(k) != key) continue;
                if (auto s = Zarn::JavaStringValue(v)) return std::any("java.lang.String:" + *s);
                if (auto* d = dynamic_cast<Zarn::DesktopJavaDouble*>(v.impl()))
                  return std::any("java.lang.Double:" + DoubleText(d->value()));
                return std::any(v.className() + ":?");
              }
            return std::any(std::string("absent"));
          });
          return std::any(JavaObject(r));
        });
  }
  static void Stop() {
    for (auto& t : threads) t.join();
    threads.clear();
    InProcess().Unregister(kProbe);
  }
  static std::size_t LiveReferences() { return 0; }
};

#ifdef ZARN_HAVE_JNI
struct JniBridge {
  static void Start() {
    InstallBackend(StartJavaRuntime({.classPath = {BuiltJavaClassPath(), ZARN_TEST_JAR}}));
  }
  static void Stop() { InstallBackend(nullptr); }
  static std::size_t LiveReferences() { return JniLiveReferences(); }
};
using Backends = ::testing::Types<InProcessBridge, JniBridge>;
#else
using Backends = ::testing::Types<InProcessBridge>;
#endif

struct BackendNames {
  template <class T>
  static std::string GetName(int) {
    return std::is_same_v<T, InProcessBridge> ? "InProcess" : "Jni";
  }
};

// Records every call with the thread it came on.
class RecordingListener : public JavaProxy {
 public:
  RecordingListener() : JavaProxy(kListener) {}
  std::any Invoke(const std::string& method, Args args) override {
    std::string text = method + "(";
    for (std::size_t i = 0; i < args.size(); ++i) {
      if (i) text += ",";
      if (auto* s = std::any_cast<std::string>(&args[i])) text += *s;
      else if (auto* f = std::any_cast<float>(&args[i])) text += fmt::format("{}f", *f);
      else text += "?" + BoxTypeName(args[i]);
    }
    text += ")";
    std::lock_guard lock(mutex);
    calls.push_back(text);
    threads.push_back(std::this_thread::get_id());
    return {};
  }
  std::vector<std::string> Calls() {
    std::lock_guard lock(mutex);
    return calls;
  }
  std::mutex mutex;
  std::vector<std::string> calls;
  std::vector<std::thread::id> threads;
};

template <class B>
class BridgeContract : public ::testing::Test {
 protected:
  void SetUp() override { B::Start(); }
  void TearDown() override { B::Stop(); }

  // Steps frames (and real time) until `done` or a few seconds pass.
  template <class F>
  bool StepUntil(F done) {
    for (int i = 0; i < 1000 && !done(); ++i) {
      host.Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return done();
  }

  TestHost host;
};
TYPED_TEST_SUITE(BridgeContract, Backends, BackendNames);

TYPED_TEST(BridgeContract, StaticFieldsOfEachKindAreRead) {
  JavaClass probe(kProbe);
  ASSERT_TRUE(probe.exists());
  EXPECT_EQ(probe.GetStatic<std::string>("version"), "1.2");
  EXPECT_EQ(probe.GetStatic<std::int32_t>("answer"), 42);
  EXPECT_EQ(probe.GetStatic<float>("ratio"), 0.5f);
  EXPECT_EQ(probe.GetStatic<JavaObject>("shared").Call<std::string>("Name"), "shared");
  EXPECT_FALSE(probe.GetStatic<JavaObject>("none"));
  EXPECT_THROW(probe.GetStatic<std::int32_t>("nope"), JavaException);
}

TYPED_TEST(BridgeContract, CallsCarryEveryArgumentTypeBothWays) {
  JavaClass probe(kProbe);
  EXPECT_EQ(probe.CallStatic<std::int32_t>("Add", 2, -7), -5);
  EXPECT_EQ(probe.CallStatic<std::string>("Describe", std::string("s"), 7, 2.5f, 0.25, true), "s|7|2.5|0.25|true");
  JavaObject ann = probe.CallStatic<JavaObject>("Make", std::string("ann"));
  ASSERT_TRUE(ann);
  EXPECT_EQ(ann.Call<std::string>("Greet", std::string("bob")), "ann greets bob");
  EXPECT_EQ(ann.Call<std::string>("Echo", std::string("x"), -1, 0.5f, 1e-3, false), "ann:x|-1|0.5|0.001|false");
  // Objects go back as themselves, with their class.
  JavaObject bob = probe.CallStatic<JavaObject>("Make", std::string("bob"));
  EXPECT_EQ(probe.CallStatic<std::string>("Same", ann, ann), "same");
  EXPECT_EQ(probe.CallStatic<std::string>("Same", ann, bob), "different");
  EXPECT_EQ(probe.CallStatic<std::string>("Take", ann), kProbe);
  // The overload whose parameters are the arguments' own types wins.
  EXPECT_EQ(probe.CallStatic<std::string>("Take", std::string("t")), "text t");
  EXPECT_EQ(probe.CallStatic<std::string>("Take", JavaObject::New("java.lang.String", std::string("t"))), "text t");
  // Null both ways; among overloads null takes the most specific, as in Java.
  EXPECT_EQ(probe.CallStatic<std::string>("Take", std::any()), "text null");
  EXPECT_EQ(probe.CallStatic<std::string>("TakeAny", std::any()), "null");
  EXPECT_FALSE(probe.CallStaticBoxed("Nothing", {}).has_value());
}

TYPED_TEST(BridgeContract, TextSurvivesTheTripWhateverItsCharacters) {
  for (const std::string text : {"", "plain", "Zoë", "你好，世界", "emoji 😀 and 𝄞", "tab\tnew\nline"}) {
    JavaObject o = JavaClass(kProbe).CallStatic<JavaObject>("Make", text);
    EXPECT_EQ(o.Call<std::string>("Name"), text);
  }
}

TYPED_TEST(BridgeContract, ArgumentsThatMatchNoMethodFail) {
  JavaClass probe(kProbe);
  struct Case {
    const char* what;
    std::vector<std::any> args;
  };
  const std::vector<Case> cases = {
      {"floats for ints", {std::any(2.0f), std::any(3.0f)}},
      {"a string for an int", {std::any(std::string("2")), std::any(3)}},
      {"one argument too many", {std::any(1), std::any(2), std::any(3)}},
      {"too few", {std::any(1)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_THROW(probe.CallStaticBoxed("Add", c.args), JavaException);
  }
  EXPECT_THROW(probe.CallStatic("NoSuchMethod"), JavaException);
  JavaClass missing("com.zarn.test.Missing");
  EXPECT_FALSE(missing.exists());
  EXPECT_THROW(missing.CallStatic("Anything"), JavaException);
  EXPECT_THROW(JavaObject::New("com.zarn.test.Missing"), JavaException);
}

TYPED_TEST(BridgeContract, AJavaExceptionIsTheCallersFailureAndTheBridgeGoesOn) {
  JavaClass probe(kProbe);
  try {
    probe.CallStatic("Fail", std::string("boom"));
    FAIL() << "no failure";
  } catch (const JavaException& e) {
    EXPECT_NE(std::string(e.what()).find("java.lang.IllegalStateException"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("boom"), std::string::npos) << e.what();
  }
  EXPECT_EQ(probe.CallStatic<std::int32_t>("Add", 1, 1), 2);
  EXPECT_THROW(JavaObject::New("java.lang.Double", std::string("twelve")), JavaException);
}

TYPED_TEST(BridgeContract, TheEventMapHoldsJavaStringsAndDoublesOrIsNull) {
  JavaObject recorder = JavaClass(kProbe).CallStatic<JavaObject>("NewRecorder");
  JavaObject map = JavaObject::New("java.util.HashMap", 2);
  map.CallWithSignature("put", kPut, JavaObject::New("java.lang.String", std::string("count")),
                        JavaObject::New("java.lang.String", std::string("3")));
  map.CallWithSignature("put", kPut, JavaObject::New("java.lang.String", std::string("score")),
                        JavaObject::New("java.lang.Double", std::string("12.5")));
  recorder.Call("CustomEvent", std::string("level"), map);
  EXPECT_EQ(recorder.Call<std::string>("Event"), "level");
  EXPECT_EQ(recorder.Call<std::int32_t>("Size"), 2);
  EXPECT_EQ(recorder.Call<std::string>("Entry", std::string("count")), "java.lang.String:3");
  EXPECT_EQ(recorder.Call<std::string>("Entry", std::string("score")), "java.lang.Double:12.5");
  // A key put again replaces its value.
  map.CallWithSignature("put", kPut, JavaObject::New("java.lang.String", std::string("count")),
                        JavaObject::New("java.lang.String", std::string("4")));
  EXPECT_EQ(recorder.Call<std::int32_t>("Size"), 2);
  EXPECT_EQ(recorder.Call<std::string>("Entry", std::string("count")), "java.lang.String:4");

  recorder.Call("CustomEvent", std::string("start"), std::any());
  EXPECT_TRUE(recorder.Call<bool>("ParamsAreNull"));
}

TYPED_TEST(BridgeContract, AListenerCalledOnAJavaThreadReachesTheMainThroughTheLoom) {
  Zarn::Loom::Initialize();
  const std::thread::id mainThread = std::this_thread::get_id();
  struct Forwarder : JavaProxy {
    Forwarder() : JavaProxy(kListener) {}
    std::mutex mutex;
    std::vector<std::thread::id> callThreads;
    std::vector<std::pair<std::string, std::thread::id>> effects;  // main thread only
    std::any Invoke(const std::string& method, Args args) override {
      {
        std::lock_guard lock(mutex);
        callThreads.push_back(std::this_thread::get_id());
      }
      std::string text = method + " " + Unbox<std::string>(args[0]);
      if (args.size() == 3) text += fmt::format(" {} {}", Unbox<std::string>(args[1]), Unbox<float>(args[2]));
      Zarn::Loom::QueueOnMainThread([this, text](std::any) { effects.emplace_back(text, std::this_thread::get_id()); });
      return {};
    }
  };
  auto listener = std::make_shared<Forwarder>();
  JavaClass(kProbe).CallStatic("LoadLater", std::shared_ptr<JavaProxy>(listener), std::string("banner"));
  ASSERT_TRUE(this->StepUntil([&] { return listener->effects.size() == 2; }));
  EXPECT_EQ(listener->effects[0].first, "onAdLoaded banner");
  EXPECT_EQ(listener->effects[1].first, "onAdRewarded banner complete 2.5");
  for (const auto& [text, thread] : listener->effects) EXPECT_EQ(thread, mainThread) << text;
  std::lock_guard lock(listener->mutex);
  for (auto id : listener->callThreads) EXPECT_NE(id, mainThread);
}

TYPED_TEST(BridgeContract, ProxiesAndObjectsAreReleasedWhenTheyGo) {
  JavaClass probe(kProbe);
  // Objects made and dropped, and a listener handed to the Java side, which
  // keeps it only weakly; returns the listener, gone once the Java side has
  // collected its proxy.
  auto work = [&] {
    auto listener = std::make_shared<RecordingListener>();
    probe.CallStatic("LoadNow", std::shared_ptr<JavaProxy>(listener), std::string("u"));
    EXPECT_EQ(listener->Calls(), std::vector<std::string>{"onAdLoaded(u)"});
    probe.CallStatic("Keep", std::shared_ptr<JavaProxy>(listener));
    probe.CallStatic("KeepObject", probe.CallStatic<JavaObject>("Make", std::string("kept")));
    for (int i = 0; i < 20; ++i) {
      JavaObject o = probe.CallStatic<JavaObject>("Make", std::string("o"));
      JavaObject copy = o;
      EXPECT_EQ(copy.Call<std::string>("Name"), "o");
    }
    return std::weak_ptr<JavaProxy>(listener);
  };
  auto collected = [&](const std::weak_ptr<JavaProxy>& gone) {
    return this->StepUntil([&] { return probe.CallStatic<bool>("Collect") && gone.expired(); });
  };
  ASSERT_TRUE(collected(work()));  // the first round fills the lookup caches
  const std::size_t before = TypeParam::LiveReferences();
  ASSERT_TRUE(collected(work())) << "the listener was not released after the Java side let go of it";
  EXPECT_EQ(TypeParam::LiveReferences(), before);
}

// ---- the plug-in behind "com.zarn.zrpluginsdk.ZRPluginSDK" ------------------------------

constexpr const char* kAdsConfig = R"({"units": {
  "banner": {"kind": "banner", "loadDelay": 0.05},
  "video": {"kind": "rewarded", "seconds": 0.2, "reward": 3, "loadDelay": 0.05, "permission": false},
  "never": {"kind": "interstitial", "loadDelay": 0.05, "fillRate": 0}
}})";

TYPED_TEST(BridgeContract, ThePluginLoadsAdsLaterAndCallsBackFromItsOwnThread) {
  JavaClass sdk("com.zarn.zrpluginsdk.ZRPluginSDK");
  auto listener = std::make_shared<RecordingListener>();
  JavaObject ads = sdk.CallStatic<JavaObject>("InitAds", std::string(kAdsConfig), 1.0f,
                                              std::shared_ptr<JavaProxy>(listener));
  ASSERT_TRUE(ads);
  for (const char* unit : {"banner", "video", "never", "unknown"}) {
    ads.Call("Create", std::string(unit));
    ads.Call("LoadAds", std::string(unit));
  }
  EXPECT_FALSE(ads.Call<bool>("AdsIsReady", std::string("banner")));  // not at once
  ASSERT_TRUE(this->StepUntil([&] { return listener->Calls().size() == 4; }));
  auto calls = listener->Calls();
  std::sort(calls.begin(), calls.end());
  EXPECT_EQ(calls, (std::vector<std::string>{"onAdFailedToLoad(never,no fill)",
                                             "onAdFailedToLoad(unknown,no such unit)", "onAdLoaded(banner)",
                                             "onAdLoaded(video)"}))
      << "each load ends once, naming its unit";
  for (auto id : listener->threads) EXPECT_NE(id, std::this_thread::get_id());
  EXPECT_TRUE(ads.Call<bool>("AdsIsReady", std::string("banner")));
  EXPECT_FALSE(ads.Call<bool>("AdsIsReady", std::string("never")));
  EXPECT_TRUE(ads.Call<bool>("IsPermission", std::string("banner")));
  EXPECT_FALSE(ads.Call<bool>("IsPermission", std::string("video")));
  ads.Call("ForceUpdatePosition", std::string("banner"), 10, 20);
  ads.Call("ShowAds", std::string("banner"));
  ads.Call("HideAds", std::string("banner"));

  listener->calls.clear();
  ads.Call("ShowAds", std::string("video"));
  ASSERT_TRUE(this->StepUntil([&] {
    auto c = listener->Calls();
    return !c.empty() && c.back() == "onAdClosed(video)";
  }));
  EXPECT_EQ(listener->Calls(), (std::vector<std::string>{"onAdOpened(video)", "onAdStarted(video)",
                                                         "onAdCompleted(video)", "onAdRewarded(video,complete,3f)",
                                                         "onAdClosed(video)"}));
  EXPECT_FALSE(ads.Call<bool>("AdsIsReady", std::string("video"))) << "showing uses the loaded ad up";
}

TYPED_TEST(BridgeContract, ThePluginRefusesAConfigurationItCannotRead) {
  JavaClass sdk("com.zarn.zrpluginsdk.ZRPluginSDK");
  auto listener = std::shared_ptr<JavaProxy>(std::make_shared<RecordingListener>());
  struct Case {
    const char* text;
    const char* named;
  };
  for (const Case& c : std::vector<Case>{{R"({"units": {"b": {"kind": "tv"}}})", "kind"},
                                         {R"({"units": {"b": {"kind": "banner", "fillRate": 2}}})", "fillRate"},
                                         {R"({"unit": {}})", "unit"},
                                         {"{\"units\": ", "JSON"}}) {
    SCOPED_TRACE(c.text);
    try {
      sdk.CallStatic("InitAds", std::string(c.text), 1.0f, listener);
      ADD_FAILURE() << "accepted";
    } catch (const JavaException& e) {
      EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
    }
  }
  EXPECT_THROW(sdk.CallStatic("InitAnalysis", std::string(R"({"file": "../escape.log"})")), JavaException);
}

TYPED_TEST(BridgeContract, ThePluginWritesAnalyticsLinesInTheDataFolder) {
  JavaClass sdk("com.zarn.zrpluginsdk.ZRPluginSDK");
  JavaObject analytics = sdk.CallStatic<JavaObject>("InitAnalysis", std::string(R"({"file": "events.log"})"));
  JavaObject map = JavaObject::New("java.util.HashMap", 2);
  map.CallWithSignature("put", kPut, JavaObject::New("java.lang.String", std::string("count")),
                        JavaObject::New("java.lang.String", std::string("3")));
  map.CallWithSignature("put", kPut, JavaObject::New("java.lang.String", std::string("score")),
                        JavaObject::New("java.lang.Double", std::string("12.5")));
  analytics.Call("CustomEvent", std::string("关卡 1"), map);
  analytics.Call("CustomEvent", std::string("start"), std::any());
  std::ifstream in(this->host.dataDir() / "events.log");
  std::vector<nlohmann::json> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["event"], "关卡 1");
  EXPECT_EQ(lines[0]["params"], (nlohmann::json{{"count", "3"}, {"score", 12.5}}));
  EXPECT_TRUE(lines[1]["params"].is_null());
  EXPECT_EQ(lines[1]["time"].get<std::string>().size(), std::string("2026-01-01T00:00:00Z").size());
  EXPECT_EQ(sdk.CallStatic<std::string>("GetChannelName"), "desktop");
  JavaObject other = sdk.CallStatic<JavaObject>("InitOtherSDK", std::string(R"({"confirmExit": true})"));
  other.Call("CustomMethod", std::string("sdk"), std::string("method"));
}

}  // namespace
