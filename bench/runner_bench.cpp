// The lane runner's frame, all of its movers, spawns and the clean-up
// running, against level 1's frame in the same run: 600 frames drawn into
// the headless frame buffer, 600 without drawing, and the movers' own
// updates timed alone.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/type_registry.h"
#include "engine/host/engine_setup.h"
#include "engine/host/sdl_host.h"
#include "engine/render/renderer.h"
#include "framework/ZRDirector.h"
#include "game/behaviours/GnMovers.h"
#include "game/behaviours/GnSpawners.h"
#include "game/flow/Launch.h"
#include "headless_game.h"

namespace {

using bench_support::Measure;
using bench_support::Percentiles;
constexpr float kRunnerDt = bench_support::kFrameDt;
constexpr int kFrames = bench_support::kMeasuredFrames;

template <class T>
void Collect(std::vector<engine::Component*>& out) {
  for (engine::GameObject* root : engine::Engine::Current().activeScene().GetRootGameObjects()) {
    std::vector<T*> found;
    root->GetComponentsInChildren(found, true);
    out.insert(out.end(), found.begin(), found.end());
  }
}

// The runner kept alive and spawning for the whole run: its sensor ignores
// what it meets, and the run does not end.
void KeepRunning() {
  for (engine::GameObject* root : engine::Engine::Current().activeScene().GetRootGameObjects()) {
    std::vector<GnLevel22Collider*> sensors;
    root->GetComponentsInChildren(sensors, true);
    for (auto* s : sensors) {
      s->tag = "-";
      s->isJump = true;
    }
    std::vector<GnSpawnerManager*> spawners;
    root->GetComponentsInChildren(spawners, true);
    for (auto* s : spawners) s->spawnCountMax = 1 << 20;
  }
}

void BM_RunnerLevelFrame(benchmark::State& state) {
  bench_support::HeadlessGame game("runner");
  engine::Engine& eng = game.engine();
  engine::SdlHost& sdl = game.host();
  engine::Random::Of(eng).Seed(7);
  auto frame = [&] { game.Frame(); };
  auto* target = sdl.renderer().target();
  for (auto _ : state) {
    // Level 1: the reference frame.
    sdl.renderer().SetTarget(target);
    eng.LoadScene("Level1");
    for (int i = 0; i < 30; ++i) frame();
    const Percentiles l1 = Measure(frame);
    sdl.renderer().SetTarget(nullptr);
    const Percentiles l1NoDraw = Measure(frame);

    // The runner, started (its script starts the run after a second).
    sdl.renderer().SetTarget(target);
    eng.LoadScene("Level7");
    frame();
    KeepRunning();
    for (int i = 0; i < 90; ++i) frame();
    const Percentiles run = Measure(frame);
    sdl.renderer().SetTarget(nullptr);
    const Percentiles runNoDraw = Measure(frame);

    // The movers' and the spawner's own updates, timed alone: disabled for
    // the engine (their routines, the clean-up included, go on) and
    // updated here once a frame instead.
    std::vector<engine::Component*> movers;
    Collect<GnItemMove>(movers);
    Collect<GnMoveSelf>(movers);
    Collect<GnSpawnerManager>(movers);
    for (auto* m : movers) m->SetEnabled(false);
    std::vector<double> own;
    own.reserve(kFrames);
    for (int i = 0; i < kFrames; ++i) {
      // Spawned objects join as they come.
      std::vector<engine::Component*> now;
      Collect<GnMoveSelf>(now);
      for (auto* m : now)
        if (m->enabled()) m->SetEnabled(false);
      Collect<GnItemMove>(now);
      Collect<GnSpawnerManager>(now);
      auto t0 = std::chrono::steady_clock::now();
      for (auto* m : now)
        if (m->gameObject().activeInHierarchy()) m->Update(kRunnerDt);
      own.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
      frame();
    }
    std::sort(own.begin(), own.end());

    state.counters["level1_p50_us"] = l1.p50;
    state.counters["level1_p99_us"] = l1.p99;
    state.counters["level1_nodraw_p50_us"] = l1NoDraw.p50;
    state.counters["level1_nodraw_p99_us"] = l1NoDraw.p99;
    state.counters["runner_p50_us"] = run.p50;
    state.counters["runner_p99_us"] = run.p99;
    state.counters["runner_nodraw_p50_us"] = runNoDraw.p50;
    state.counters["runner_nodraw_p99_us"] = runNoDraw.p99;
    state.counters["movers_p50_us"] = own[own.size() / 2];
    state.counters["movers_p99_us"] = own[own.size() * 99 / 100];
    std::size_t spawned = 0;
    if (engine::GameObject* track = engine::GameObject::Find("Obstacles"))
      spawned = track->transform().children().size();
    state.counters["pooled_objects"] = static_cast<double>(spawned);
  }
}
BENCHMARK(BM_RunnerLevelFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
