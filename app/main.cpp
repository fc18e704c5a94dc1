// The game executable: boots the engine and the framework on the resource
// root and runs the frame loop in a window or headless.

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>

#include "engine/bridge/jni_backend.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/type_registry.h"
#include "engine/fsm/fsm_debug.h"
#include "engine/host/allocator.h"
#include "engine/host/engine_setup.h"
#include "engine/host/sdl_host.h"
#include "framework/ZRDirector.h"
#include "game/actions/EXHelpUtils.h"
#include "game/ads/AdsDebug.h"
#include "game/ads/EXADSManager.h"
#include "game/ads/EXPluginSDKUtil.h"
#include "game/flow/Launch.h"
#include "game/replay/Replay.h"
#include "game/validate/AssetValidator.h"
#include "game/watch/SceneWatcher.h"
#include "options.h"
#include "platform/desktop/DesktopPlatform.h"

namespace fs = std::filesystem;

namespace {

fs::path DefaultAssets() {
  if (const char* env = std::getenv("ZARN_ASSETS")) return env;
  fs::path built = fs::path(ZARN_SOURCE_DIR) / "assets";
  if (fs::is_directory(built)) return built;
  return "assets";
}

// The user's data folder for the game (XDG on Linux).
fs::path DefaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return fs::path(xdg) / "zarn";
  if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".local/share/zarn";
  return fs::current_path() / "zarn-data";
}

}  // namespace

int main(int argc, char** argv) {
  engine::KeepLargeBlocksReturnable();
  std::signal(SIGXFSZ, SIG_IGN);  // over a file-size limit a write fails and is reported, not fatal
  std::string error;
  auto options = app::ParseOptions(std::vector<std::string>(argv + 1, argv + argc), error);
  if (!options) {
    std::fprintf(stderr, "zarn: %s\n%s", error.c_str(), app::Usage().c_str());
    return 2;
  }
  if (options->help) {
    std::fputs(app::Usage().c_str(), stdout);
    return 0;
  }
  if (options->printAppId) {
    std::puts(ZARN_APP_ID);
    return 0;
  }

  fs::path assets = options->assets.empty() ? DefaultAssets() : fs::path(options->assets);
  if (!fs::is_directory(assets)) {
    std::fprintf(stderr, "zarn: no resource folder at %s\n", assets.string().c_str());
    return 1;
  }
  if (options->validate) {
    // The replays sit beside the resource root.
    return validate::RunValidate({.assets = assets, .replays = fs::weakly_canonical(assets).parent_path() / "replays"},
                                 std::cout);
  }
  fs::path dataDir = options->dataDir.empty() ? DefaultDataDir() : fs::path(options->dataDir);
  std::error_code ec;
  fs::create_directories(dataDir, ec);
  if (ec) {
    std::fprintf(stderr, "zarn: cannot create the data folder %s: %s\n", dataDir.string().c_str(), ec.message().c_str());
    return 1;
  }

  std::optional<replay::Replay> script;
  if (!options->replay.empty()) {
    try {
      script = replay::Replay::Load(options->replay);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "zarn: %s\n", e.what());
      return 2;
    }
  }

  if (options->bridge == "jni") {
    try {
      engine::java::InstallBackend(engine::java::StartJavaRuntime(
          {.classPath = {engine::java::BuiltJavaClassPath()}, .properties = {"zarn.channel=" + options->channel}}));
    } catch (const engine::java::JavaException& e) {
      std::fprintf(stderr, "zarn: --bridge jni: %s\n", e.what());
      return 1;
    }
  }

  engine::HostSettings host;
  host.headless = options->headless;
  host.frames = options->frames;
  host.fixedDelta = options->dt;
  if (options->width > 0) {
    host.width = options->width;
    host.height = options->height;
  }
  host.safeArea = options->safeArea;
  host.screenshotPath = options->screenshot;
  host.fullRedraw = options->fullRedraw;
  host.firstScene = options->scene;
  const bool debugAds = options->ads == "debug";
  // "plugin": the desktop plug-in's ads through the whole chain; "debug": the
  // debug adapter answers instead; "none": no adapter, the facade's neutral
  // answers.
  EXPluginSDKUtil::m_StartAds = options->ads == "plugin";
  host.startUp = [debugAds](engine::Engine&) {
    Zarn::ZRDirector::Initialize();
    if (debugAds) EXADSManager::Init(std::make_unique<AdsDebug>());
  };

  engine::EngineSettings settings;
  settings.assetRoot = assets;
  settings.persistentDataPath = dataDir.string();
  settings.applicationIdentifier = ZARN_APP_ID;
  if (const char* locale = std::getenv("LANG"); locale && *locale) {
    // "zh_CN.UTF-8" -> "zh-CN"
    std::string code(locale);
    code = code.substr(0, code.find('.'));
    std::replace(code.begin(), code.end(), '_', '-');
    if (code != "C" && code != "POSIX") settings.systemLanguage = code;
  }
  if (!options->lang.empty()) {
    settings.systemLanguage = options->lang;
    EXHelpUtils::SetLanguageOverride(options->lang);
  }
  engine::ApplyHostSettings(host, settings);

  engine::TypeRegistry& registry = engine::TypeRegistry::Global();
  Zarn::RegisterFrameworkTypes(registry);
  RegisterGameTypes(registry);

  try {
    engine::Engine eng(settings);
    engine::RegisterEngine(eng);
    // The level makers' view of the state machines: --fsm-debug, or F3 in a window.
    engine::FsmDebug& fsmDebug = engine::FsmDebug::Of(eng);
    if (options->fsmDebug) {
      fsmDebug.SetEnabled(true);
      fsmDebug.SetPrintEachFrame(true);
    }
    eng.AddHook(engine::Engine::Phase::Triggers, [&eng, &fsmDebug] {
      if (!eng.input().GetKeyDown(engine::KeyCode::F3)) return;
      bool on = !fsmDebug.enabled();
      fsmDebug.SetEnabled(on);
      fsmDebug.SetPrintEachFrame(on);
    });
    engine::SdlHost sdl(eng, host);
    // After the host, whose link opener it wraps; stopped before the engine goes.
    Zarn::InstallDesktopPlatform(eng, {.channelName = options->channel});
    struct PlatformGuard {
      ~PlatformGuard() { Zarn::ShutdownDesktopPlatform(); }
    } platformGuard;
    std::unique_ptr<replay::ReplayRunner> runner;
    if (script) {
      runner = std::make_unique<replay::ReplayRunner>(eng, std::move(*script));
      runner->SetQuitWhenDone(true);
    }
    std::unique_ptr<watch::SceneWatcher> watcher;
    if (options->watch) {
      watcher = std::make_unique<watch::SceneWatcher>(eng);
      engine::Log::Infof("Watching the current scene's files below {}", assets.string());
    }
    // Set after the replay's own seed, so that the command line wins.
    if (options->seed) engine::Random::Of(eng).Seed(*options->seed);
    int frames = sdl.Run();
    if (sdl.headless()) engine::Log::Infof("Ran {} frames headless", frames);
    // The host has reported why; a picture that was asked for and not written is a failed run.
    if (sdl.screenshotFailed()) return 1;
    if (runner) {
      if (runner->status() == replay::ReplayRunner::Status::Running) {
        engine::Log::Errorf("Replay did not finish: stopped at step {} after {} frames", runner->stepIndex() + 1,
                            frames);
        return 1;
      }
      return runner->status() == replay::ReplayRunner::Status::Passed ? 0 : 1;
    }
  } catch (const std::exception& e) {
    engine::Log::Error(e.what());
    return 1;
  }
  return 0;
}
