#pragma once
// The shipped game booted headless in the benchmark's process, stepped at a
// fixed frame time, and the per-frame percentiles the frame benchmarks report.

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "engine/host/engine_setup.h"
#include "engine/host/sdl_host.h"
#include "engine/render/renderer.h"
#include "framework/ZRDirector.h"
#include "game/flow/Launch.h"

namespace bench_support {

inline constexpr float kFrameDt = 1.0f / 60;
inline constexpr int kMeasuredFrames = 600;

struct Percentiles {
  double p50 = 0, p99 = 0;
};

// The 50th and 99th percentile of `step`'s time over kMeasuredFrames calls, in µs.
inline Percentiles Measure(const std::function<void()>& step) {
  std::vector<double> micros;
  micros.reserve(kMeasuredFrames);
  for (int i = 0; i < kMeasuredFrames; ++i) {
    auto t0 = std::chrono::steady_clock::now();
    step();
    micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
  }
  std::sort(micros.begin(), micros.end());
  return {micros[micros.size() / 2], micros[micros.size() * 99 / 100]};
}

// The game on a fresh data folder of this process, removed with the game.
class HeadlessGame {
 public:
  explicit HeadlessGame(const std::string& name)
      : m_Data(std::filesystem::temp_directory_path() / ("zarn-bench-" + name + "-" + std::to_string(::getpid()))),
        m_Engine(Settings(m_Data)),
        m_Registered(m_Engine),
        m_Host(m_Engine, Headless()) {
    Zarn::ZRDirector::Initialize();
  }
  ~HeadlessGame() {
    std::error_code ec;
    std::filesystem::remove_all(m_Data, ec);
  }

  engine::Engine& engine() { return m_Engine; }
  engine::SdlHost& host() { return m_Host; }
  void Frame() {
    m_Engine.input().BeginFrame(m_Engine.time().unscaledTime + kFrameDt);
    m_Engine.Step(kFrameDt);
  }

 private:
  // The engine's types and loaders, registered before the host starts.
  struct Registered {
    explicit Registered(engine::Engine& e) { engine::RegisterEngine(e); }
  };
  static engine::HostSettings Headless() {
    engine::HostSettings host;
    host.headless = true;
    return host;
  }
  static engine::EngineSettings Settings(const std::filesystem::path& data) {
    engine::Log::SetConsoleEnabled(false);
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);
    engine::TypeRegistry& registry = engine::TypeRegistry::Global();
    Zarn::RegisterFrameworkTypes(registry);
    RegisterGameTypes(registry);
    engine::EngineSettings settings;
    settings.assetRoot = std::filesystem::path(ZARN_SOURCE_DIR) / "assets";
    settings.persistentDataPath = data.string();
    engine::ApplyHostSettings(Headless(), settings);
    return settings;
  }

  std::filesystem::path m_Data;
  engine::Engine m_Engine;
  Registered m_Registered;
  engine::SdlHost m_Host;
};

}  // namespace bench_support
