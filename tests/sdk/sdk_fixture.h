#pragma once
// Shared pieces of the SDK layer's tests: a scripted native plug-in that
// records every Java call with its argument types, a booted framework
// without game content (scheduler, bus, main-thread queue), and the game
// booted by its launch class on a private copy of the shipped resources.

#include <gtest/gtest.h>

#include <any>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "data/ZREncrypt.h"
#include "engine/bridge/java_bridge.h"
#include "engine/core/box.h"
#include "engine/core/type_registry.h"
#include "engine/ui/scripted_input.h"
#include "framework/ZRDirector.h"
#include "framework/ZREventManager.h"
#include "framework/ZRLaunchApp.h"
#include "framework/ZRSchedule.h"
#include "game/flow/Launch.h"
#include "sdk/Android/Utils.h"
#include "sdk/SdkRegistration.h"
#include "support/test_host.h"

namespace sdk_testing {

namespace fs = std::filesystem;
using engine::java::Args;
using engine::java::JavaObject;
using PluginNames = ZRPluginSDK::Android::Utils;

// "\"text\"", "int 3", "float 0.5", "proxy <interface>", "object <class>", "null".
inline std::string Describe(const std::any& v) {
  if (!v.has_value()) return "null";
  if (auto* s = std::any_cast<std::string>(&v)) return "\"" + *s + "\"";
  if (auto* i = std::any_cast<std::int32_t>(&v)) return "int " + std::to_string(*i);
  if (auto* f = std::any_cast<float>(&v)) return "float " + nlohmann::json(*f).dump();
  if (auto* d = std::any_cast<double>(&v)) return "double " + nlohmann::json(*d).dump();
  if (auto* b = std::any_cast<bool>(&v)) return *b ? "bool true" : "bool false";
  if (auto* o = std::any_cast<JavaObject>(&v)) return "object " + o->className();
  if (auto* p = std::any_cast<std::shared_ptr<engine::java::JavaProxy>>(&v))
    return "proxy " + (*p ? (*p)->interfaceName() : std::string("<none>"));
  return "<" + engine::BoxTypeName(v) + ">";
}

inline std::string LogText(const engine::LogCapture& log) {
  std::string text;
  for (const auto& line : log.Lines()) text += line.text + "\n";
  return text;
}

inline std::string Call(const std::string& method, Args args) {
  std::string out = method + "(";
  for (std::size_t i = 0; i < args.size(); ++i) out += (i ? ", " : "") + Describe(args[i]);
  return out + ")";
}

// The native plug-in as a script: it records every call it gets (its static
// calls and those on the wrappers it returns), answers the two ads queries
// from `ready` and `permitted`, and keeps the listener proxy so that a test
// can call back as the plug-in would.
class ScriptedPlugin {
 public:
  ScriptedPlugin() {
    auto record = [this](const std::string& what, Args a) {
      std::lock_guard lock(m_Mutex);
      m_Calls.push_back(Call(what, a));
    };
    auto wrapper = [this, record](const std::string& cls) {
      auto obj = std::make_shared<engine::java::NativeObject>(cls);
      for (const char* m : {"Create", "CreateCustom", "LoadAds", "ShowAds", "HideAds", "ForceUpdatePosition", "Destory",
                            "CustomEvent", "CustomMethod"})
        obj->Def(m, [record, m](Args a) -> std::any {
          record(m, a);
          return {};
        });
      obj->Def("AdsIsReady", [this, record](Args a) -> std::any {
        record("AdsIsReady", a);
        return ready.contains(engine::Unbox<std::string>(a[0]));
      });
      obj->Def("IsPermission", [this, record](Args a) -> std::any {
        record("IsPermission", a);
        return permitted.contains(engine::Unbox<std::string>(a[0]));
      });
      return JavaObject(obj);
    };
    engine::java::InProcess()
        .Register(PluginNames::ZRPluginSDKClassName)
        .Static("InitAds",
                [this, record, wrapper](Args a) -> std::any {
                  record("InitAds", a);
                  listener = engine::Unbox<std::shared_ptr<engine::java::JavaProxy>>(a[2]);
                  return wrapper("AdsWrapper");
                })
        .Static("InitAnalysis",
                [record, wrapper](Args a) -> std::any {
                  record("InitAnalysis", a);
                  return wrapper("AnalysisWrapper");
                })
        .Static("InitOtherSDK",
                [record, wrapper](Args a) -> std::any {
                  record("InitOtherSDK", a);
                  return wrapper("OtherSDKWrapper");
                })
        .Static("ExiteGame",
                [record](Args a) -> std::any {
                  record("ExiteGame", a);
                  return {};
                })
        .Static("GetChannelName", [this, record](Args a) -> std::any {
          record("GetChannelName", a);
          return channel;
        });
  }

  std::vector<std::string> calls() {
    std::lock_guard lock(m_Mutex);
    return m_Calls;
  }
  void ClearCalls() {
    std::lock_guard lock(m_Mutex);
    m_Calls.clear();
  }
  std::size_t Count(const std::string& call) {
    std::lock_guard lock(m_Mutex);
    return static_cast<std::size_t>(std::count(m_Calls.begin(), m_Calls.end(), call));
  }

  // Calls the listener on a thread of its own, as the plug-in does, and
  // waits for that thread.
  void CallBack(const std::string& method, std::vector<std::any> args) {
    std::thread t([&] { listener->Invoke(method, args); });
    t.join();
  }

  std::set<std::string> ready;
  std::set<std::string> permitted;
  std::string channel = "googleplay";
  std::shared_ptr<engine::java::JavaProxy> listener;

 private:
  std::mutex m_Mutex;
  std::vector<std::string> m_Calls;
};

// The director needs a launch class; this one does nothing.
class IdleLaunch : public Zarn::ZRLaunchApp {
 public:
  void StartUp() override {}
};

// The framework booted on an empty resource root: scheduler, bus and the
// main-thread queue run in every stepped frame.
class FrameworkTest : public ::testing::Test {
 protected:
  explicit FrameworkTest(testing_support::TestHostOptions o = {}) : host(std::move(o)) {
    auto& r = engine::TypeRegistry::Global();
    Zarn::RegisterFrameworkTypes(r);
    RegisterSdkTypes(r);
    r.Register<IdleLaunch>("IdleLaunch", "SdkTests");
    host.WriteAsset("ZREngineConfig.json", R"({"m_AssemblyName": "SdkTests", "m_LaunchClassName": "IdleLaunch"})");
    Zarn::ZRDirector::Initialize();
  }
  ~FrameworkTest() override {
    Zarn::ZREventManager::SetSP(nullptr);
    Zarn::ZRSchedule::SetSP(nullptr);
  }
  engine::ScriptedInput& script() { return host.engine().GetSystem<engine::ScriptedInput>(); }
  testing_support::TestHost host;
};

inline fs::path CopyOfShippedAssets() {
  static std::atomic<int> counter{0};
  fs::path root = fs::temp_directory_path() / ("zarn-sdk-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  fs::remove_all(root);
  fs::copy(fs::path(ZARN_SOURCE_DIR) / "assets", root, fs::copy_options::recursive);
  return root;
}

inline std::string Enciphered(const std::string& text, const std::string& key = Launch::Key) {
  Zarn::ZREncrypt::Bytes b = Zarn::ZREncrypt::Encrypt(text, key);
  return std::string(b.begin(), b.end());
}

// Ads that load at once and videos of a second, so that a test waits little.
constexpr const char* kQuickAds = R"({"units": {
  "banner": {"kind": "banner", "size": [640, 100], "loadDelay": 0},
  "rect": {"kind": "banner", "size": [500, 200], "loadDelay": 0},
  "interstitial": {"kind": "interstitial", "seconds": 1, "loadDelay": 0},
  "rewardedvideo": {"kind": "rewarded", "seconds": 1, "reward": 1, "loadDelay": 0}}})";

// The game booted by its launch class on a private copy of the shipped
// resources, with the desktop plug-in; `Prepare` may change the copy first.
class GameTest : public ::testing::Test {
 protected:
  static testing_support::TestHostOptions Options(const std::string& channel = "desktop") {
    testing_support::TestHostOptions o;
    o.assetRoot = CopyOfShippedAssets();
    o.platform.channelName = channel;
    return o;
  }
  explicit GameTest(testing_support::TestHostOptions o = Options()) : host(std::move(o)) {
    auto& r = engine::TypeRegistry::Global();
    Zarn::RegisterFrameworkTypes(r);
    RegisterGameTypes(r);
  }
  ~GameTest() override {
    Zarn::ZREventManager::SetSP(nullptr);
    Zarn::ZRSchedule::SetSP(nullptr);
    std::error_code ec;
    fs::remove_all(host.assetRoot(), ec);
  }
  void Boot() { Zarn::ZRDirector::Initialize(); }

 public:
  // The configuration resources of the copy: enciphered text, raw bytes, or none.
  void WriteConfig(const std::string& resource, const std::string& text) {
    host.WriteAsset(resource + ".bytes", Enciphered(text));
  }
  void WriteBytes(const std::string& resource, const std::string& bytes) { host.WriteAsset(resource + ".bytes", bytes); }
  void RemoveConfig(const std::string& resource) { fs::remove(host.assetRoot() / (resource + ".bytes")); }

 protected:

  engine::ScriptedInput& script() { return host.engine().GetSystem<engine::ScriptedInput>(); }
  void Tap(const std::string& path, int frames = 4) {
    script().Tap(engine::ScriptedInput::Named(path), engine::ScriptedInput::Device::Mouse);
    script().StepFrames(frames, host.dt());
  }
  // Steps frames until `done` holds, for at most `seconds` of real time (the
  // plug-in's thread runs on real time).
  bool StepUntil(const std::function<bool()>& done, double seconds = 5) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      host.Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
  static bool Active(const std::string& path) { return engine::ScriptedInput::FindObject(path) != nullptr; }

  testing_support::TestHost host;
};

}  // namespace sdk_testing
