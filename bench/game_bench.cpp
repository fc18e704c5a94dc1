// The game as a player meets it: the boot to the first presented frame
// (against a bare SDL start in the same run), and the CPU time of frames of
// the busiest shipped level.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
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
#include "headless_game.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// The shipped level with the most going on in one frame: the running clock,
// its wires and the HUD.
constexpr const char* kBusiestLevel = "Level3";

// Runs a program to its end; false when it could not start or failed.
bool RunProcess(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return false;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

fs::path FreshDataDir(const std::string& name) {
  fs::path dir = fs::temp_directory_path() / ("zarn-bench-" + name + "-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// Whole processes: start, first frame presented, exit. The game boots on a
// profile that has already seen its first start, as a returning player.
void BM_BootToFirstFrame(benchmark::State& state) {
  const bool game = state.range(0) == 1;
  fs::path data = FreshDataDir("boot");
  if (game) RunProcess({ZARN_EXE, "--headless", "--frames", "1", "--data-dir", data.string()});
  for (auto _ : state) {
    bool ok = game ? RunProcess({ZARN_EXE, "--headless", "--frames", "1", "--data-dir", data.string(), "--scene",
                                 "StageScene"})
                   : RunProcess({ZARN_SDL_BASELINE_EXE});
    if (!ok) {
      state.SkipWithError("the program failed");
      break;
    }
  }
  fs::remove_all(data);
}
BENCHMARK(BM_BootToFirstFrame)->Arg(0)->ArgName("game")->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_BootToFirstFrame)->Arg(1)->ArgName("game")->Unit(benchmark::kMillisecond)->Iterations(10);

// 600 frames of the busiest level (with the first-start guide and its
// full-screen shade open) drawn into the headless frame buffer but not
// presented, drawing only what changed or (full_redraw:1) every frame whole;
// then the same frame drawn again with nothing changed; then 600 frames
// without drawing at all. Reports the 50th and 99th percentile of one
// frame's time for each, and the pixels drawn per frame.
void BM_BusiestLevelFrame(benchmark::State& state) {
  bench_support::HeadlessGame game("level");
  engine::Renderer& renderer = game.host().renderer();
  renderer.SetFullRedraw(state.range(0) == 1);
  game.engine().LoadScene(kBusiestLevel);
  std::int64_t pixels = 0;
  auto frame = [&] {
    game.Frame();
    pixels += renderer.lastFrameStats().pixels;
  };
  for (int i = 0; i < 30; ++i) frame();  // loaded, started, panels settled
  pixels = 0;
  for (auto _ : state) {
    const auto drawn = bench_support::Measure(frame);
    state.counters["p50_us"] = drawn.p50;
    state.counters["p99_us"] = drawn.p99;
    state.counters["pixels_per_frame"] = static_cast<double>(pixels) / bench_support::kMeasuredFrames;
    // The render step alone over a frame that is the last one again.
    const auto unchanged = bench_support::Measure([&] { renderer.Render(); });
    state.counters["unchanged_p50_us"] = unchanged.p50;
    state.counters["unchanged_p99_us"] = unchanged.p99;
    // Without a target the frame runs everything but the drawing.
    renderer.SetTarget(nullptr);
    const auto logic = bench_support::Measure(frame);
    state.counters["nodraw_p50_us"] = logic.p50;
    state.counters["nodraw_p99_us"] = logic.p99;
  }
}
BENCHMARK(BM_BusiestLevelFrame)->Arg(0)->Arg(1)->ArgName("full_redraw")->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
