// Building a template's objects from JSON as its children nest deeper: the
// cost per object should stay flat (each object's path for messages is its
// parent's plus its name), not grow with the depth.

#include <benchmark/benchmark.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/template.h"

namespace {

nlohmann::json Chain(int depth) {
  nlohmann::json node = {{"name", "leaf"}};
  for (int i = 0; i < depth; ++i)
    node = {{"name", "n" + std::to_string(i)}, {"children", nlohmann::json::array({std::move(node)})}};
  return node;
}

void BM_InstantiateNestedChildren(benchmark::State& state) {
  engine::Log::SetConsoleEnabled(false);
  engine::Engine eng;
  const engine::Template tpl("Chain", Chain(static_cast<int>(state.range(0))));
  for (auto _ : state) {
    engine::GameObject* root = eng.Instantiate(tpl);
    benchmark::DoNotOptimize(root);
    state.PauseTiming();
    engine::Destroy(root);
    eng.Step(1.0f / 60);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * (state.range(0) + 1));
}
// 120 levels is about as deep as a file's JSON nesting allows.
BENCHMARK(BM_InstantiateNestedChildren)->Arg(15)->Arg(30)->Arg(60)->Arg(120);

}  // namespace
