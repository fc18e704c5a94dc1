// An engine frame over 1,000 objects with 3 components each, against a flat
// array making the same Update and LateUpdate calls.

#include <benchmark/benchmark.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace {

class Spin : public engine::Component {
 public:
  float angle = 0;
  void Update(float dt) override { angle += dt; }
  void LateUpdate(float dt) override { angle -= dt * 0.5f; }
};

constexpr int kObjects = 1000;
constexpr int kComponentsPerObject = 3;

void BM_EngineFrame(benchmark::State& state) {
  engine::Log::SetConsoleEnabled(false);
  engine::Engine eng;
  for (int i = 0; i < kObjects; ++i) {
    engine::GameObject* go = engine::GameObject::Create("o" + std::to_string(i));
    for (int c = 0; c < kComponentsPerObject; ++c) go->AddComponent<Spin>();
  }
  eng.Step(1.0f / 60);  // starts
  for (auto _ : state) {
    eng.Step(1.0f / 60);
  }
  state.SetItemsProcessed(state.iterations() * kObjects * kComponentsPerObject);
}
BENCHMARK(BM_EngineFrame);

// The same component objects as the engine frame, called from a flat array:
// what remains between the two is the frame's own bookkeeping.
void BM_FlatArraySameObjects(benchmark::State& state) {
  engine::Log::SetConsoleEnabled(false);
  engine::Engine eng;
  std::vector<engine::Component*> flat;
  for (int i = 0; i < kObjects; ++i) {
    engine::GameObject* go = engine::GameObject::Create("o" + std::to_string(i));
    for (int c = 0; c < kComponentsPerObject; ++c) flat.push_back(&go->AddComponent<Spin>());
  }
  for (auto _ : state) {
    const float dt = 1.0f / 60;
    for (engine::Component* c : flat) c->Update(dt);
    for (engine::Component* c : flat) c->LateUpdate(dt);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kObjects * kComponentsPerObject);
}
BENCHMARK(BM_FlatArraySameObjects);

// Components allocated back to back, away from any engine object.
void BM_FlatArrayBaseline(benchmark::State& state) {
  std::vector<std::unique_ptr<Spin>> owned;
  std::vector<engine::Component*> flat;
  for (int i = 0; i < kObjects * kComponentsPerObject; ++i) {
    owned.push_back(std::make_unique<Spin>());
    flat.push_back(owned.back().get());
  }
  for (auto _ : state) {
    const float dt = 1.0f / 60;
    for (engine::Component* c : flat) c->Update(dt);
    for (engine::Component* c : flat) c->LateUpdate(dt);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kObjects * kComponentsPerObject);
}
BENCHMARK(BM_FlatArrayBaseline);

}  // namespace
