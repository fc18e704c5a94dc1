#include "platform/desktop/DesktopPlatform.h"

#include <filesystem>
#include <memory>
#include <mutex>
#include <stdexcept>

#include "engine/bridge/java_bridge.h"
#include "engine/core/application.h"
#include "engine/core/box.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "platform/desktop/DesktopAds.h"
#include "platform/desktop/DesktopAdsView.h"
#include "platform/desktop/DesktopAnalytics.h"
#include "platform/desktop/DesktopDialogStandIn.h"
#include "platform/desktop/DesktopJavaRuntime.h"
#include "sdk/Android/Utils.h"

namespace Zarn {

namespace {

using engine::java::Args;
using engine::java::JavaException;
using engine::java::JavaObject;
using PluginNames = ZRPluginSDK::Android::Utils;

struct Plugin {
  DesktopPlatformSettings settings;
  std::shared_ptr<DesktopAds> ads;
  // Holds the defaults until InitOtherSDK has read a configuration.
  DesktopOtherSDK::Config otherSDK;
  bool otherSDKStarted = false;
  std::int32_t exitDialog = 0;  // the open exit question, or 0
};

Plugin& State() {
  static Plugin plugin;
  return plugin;
}

// Call SdkArity first, so that the index is in range.
std::string TextArg(const std::string& method, Args a, std::size_t i) {
  try {
    return engine::Unbox<std::string>(a[i]);
  } catch (const engine::BoxError& e) {
    throw JavaException("java.lang.NoSuchMethodError: " + PluginNames::ZRPluginSDKClassName + "." + method + ": " +
                        e.what());
  }
}

void SdkArity(const std::string& method, Args a, std::size_t n) {
  if (a.size() != n)
    throw JavaException("java.lang.NoSuchMethodError: " + PluginNames::ZRPluginSDKClassName + "." + method +
                        " takes " + std::to_string(n) + " argument(s), got " + std::to_string(a.size()));
}

// A configuration the plug-in cannot read stops its start the way a Java
// exception in the plug-in does.
template <class F>
auto Configured(const char* what, F parse) {
  // Only std::runtime_error and what derives from it is translated; other exceptions pass through
  // unchanged.
  try {
    return parse();
  } catch (const std::runtime_error& e) {
    throw JavaException(std::string("the desktop ") + what + " plug-in cannot read its configuration: " + e.what());
  }
}

std::any InitAds(Args a) {
  SdkArity("InitAds", a, 3);
  const std::string text = TextArg("InitAds", a, 0);
  float scale = 1;
  // The cast needs exactly a float; a double or an integer is refused and not converted.
  if (auto* f = std::any_cast<float>(&a[1])) scale = *f;
  else throw JavaException("java.lang.NoSuchMethodError: InitAds takes a float scale factor, got " +
                           engine::BoxTypeName(a[1]));
  // The argument must hold a shared pointer to a proxy, the pointer must not be null, and the
  // proxy must have been made for the listener interface. The order of the tests keeps a missing
  // one from being dereferenced.
  auto* proxy = std::any_cast<std::shared_ptr<engine::java::JavaProxy>>(&a[2]);
  if (!proxy || !*proxy || (*proxy)->interfaceName() != PluginNames::ZRADSListenerClassName)
    throw JavaException("java.lang.ClassCastException: InitAds needs a " + PluginNames::ZRADSListenerClassName);
  // Parsed before the earlier ads are stopped, so an unreadable configuration leaves them running.
  DesktopAdsConfig config = Configured("ads", [&] { return DesktopAdsConfig::Parse(text); });
  Plugin& p = State();
  if (p.ads) p.ads->Stop();
  // A scale of zero, a negative one and NaN all fail the comparison and become 1.
  p.ads = std::make_shared<DesktopAds>(std::move(config), scale > 0 ? scale : 1, *proxy);
  // The view needs a running engine; without one the ads object is still created and returned.
  if (engine::Engine::TryCurrent()) DesktopAdsView::Create(p.ads);
  return JavaObject(p.ads);
}

std::any InitAnalysis(Args a) {
  SdkArity("InitAnalysis", a, 1);
  const std::string text = TextArg("InitAnalysis", a, 0);
  const std::string file = Configured("analytics", [&] { return DesktopAnalytics::ParseConfig(text); });
  std::filesystem::path folder = engine::Engine::TryCurrent() ? engine::Application::persistentDataPath() : "";
  return JavaObject(std::make_shared<DesktopAnalytics>(folder / file));
}

std::any InitOtherSDK(Args a) {
  SdkArity("InitOtherSDK", a, 1);
  const std::string text = TextArg("InitOtherSDK", a, 0);
  Plugin& p = State();
  // When parsing throws, the assignment does not happen and the earlier configuration stays in
  // force.
  p.otherSDK = Configured("other-SDK", [&] { return DesktopOtherSDK::ParseConfig(text); });
  p.otherSDKStarted = true;
  return JavaObject(std::make_shared<DesktopOtherSDK>());
}

std::any ExiteGame(Args a) {
  SdkArity("ExiteGame", a, 0);
  Plugin& p = State();
  if (!p.otherSDK.confirmExit) {
    engine::Application::Quit();
    return {};
  }
  DesktopDialogStandIn& dialogs = DesktopDialogStandIn::Instance();
  // A second back key while the question is open does not ask twice.
  if (p.exitDialog != 0 && dialogs.DialogObject(p.exitDialog)) return {};
  // Passing a handler brings the answer straight back here. It runs on a later tap, when this
  // function has long returned, and clears the id before acting so that the question can be asked
  // again. A tap beside the panel counts as "No".
  p.exitDialog = dialogs.Show("", p.otherSDK.exitPrompt, {{"No", false}, {"Yes", true}}, [](bool yes) {
    State().exitDialog = 0;
    if (yes) engine::Application::Quit();
  });
  return {};
}

void WrapLinkOpener(engine::Engine& engine) {
  // Moved into a local first, so the wrapper owns the earlier opener and does not end up calling
  // itself.
  auto inner = std::move(engine.urlOpener);
  engine.urlOpener = [inner](const std::string& url) {
    engine::Log::Infof("Opening link {}", url);
    // Without an earlier opener the link is only logged, and the caller gets true.
    return inner ? inner(url) : true;
  };
}

}  // namespace

const DesktopPlatformSettings& DesktopSettings() { return State().settings; }

void InstallDesktopPlatform(engine::Engine& engine, const DesktopPlatformSettings& settings) {
  State().settings = settings;
  RegisterDesktopDialogStandIn();
  RegisterDesktopJavaRuntime(PluginNames::ActivityClassName);
  auto& backend = engine::java::InProcess();
  // An interface: nothing to call on it, but the bridge knows it.
  backend.Register(PluginNames::ZRADSListenerClassName);
  backend.Register(PluginNames::ZRPluginSDKClassName)
      .Static("InitAds", InitAds)
      .Static("InitAnalysis", InitAnalysis)
      .Static("InitOtherSDK", InitOtherSDK)
      .Static("ExiteGame", ExiteGame)
      .Static("GetChannelName", [](Args a) -> std::any {
        SdkArity("GetChannelName", a, 0);
        // Read at the time of the call, so it follows the settings of the latest install.
        return State().settings.channelName;
      });
  WrapLinkOpener(engine);
}

void ShutdownDesktopPlatform() {
  Plugin& p = State();
  // Stop is called explicitly because the bridge object handed out by InitAds may still share
  // ownership, in which case the reset alone would not destroy the ads.
  if (p.ads) p.ads->Stop();
  p.ads.reset();
  p.exitDialog = 0;
}

}  // namespace Zarn
