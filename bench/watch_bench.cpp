// What `zarn --watch` costs a frame: one look at the watched files of the
// busiest level (a stat each), and the level's frame with a look every frame
// (the watcher looks four times a second by default).

#include <benchmark/benchmark.h>

#include "game/watch/SceneWatcher.h"
#include "headless_game.h"

namespace {

constexpr const char* kLevel = "Level3";

void BM_WatchLook(benchmark::State& state) {
  bench_support::HeadlessGame game("watch-look");
  watch::SceneWatcher watcher(game.engine());
  game.engine().LoadScene(kLevel);
  for (int i = 0; i < 30; ++i) game.Frame();
  for (auto _ : state) watcher.Poll();
  state.counters["files"] = static_cast<double>(watcher.WatchedFiles().size());
}
BENCHMARK(BM_WatchLook)->Unit(benchmark::kMicrosecond);

// 600 frames of the level drawn into the headless frame buffer, looking at the
// files every frame; reports the 50th and 99th percentile of one frame's time.
void BM_WatchedLevelFrame(benchmark::State& state) {
  bench_support::HeadlessGame game("watch-frame");
  watch::SceneWatcher watcher(game.engine(), watch::WatchSettings{std::chrono::milliseconds(0)});
  game.engine().LoadScene(kLevel);
  for (int i = 0; i < 30; ++i) game.Frame();
  for (auto _ : state) {
    const auto t = bench_support::Measure([&] { game.Frame(); });
    state.counters["p50_us"] = t.p50;
    state.counters["p99_us"] = t.p99;
  }
}
BENCHMARK(BM_WatchedLevelFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
