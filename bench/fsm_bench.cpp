// A frame of 200 state machines, each in a state with three running actions
// (add to a float per second, add to an int, compare two floats: every
// frame), against a flat loop calling the same 600 action updates. A third
// case runs the whole engine frame with those machines, for scale.

#include <benchmark/benchmark.h>

#include <vector>

#include "engine/core/engine.h"
#include "engine/core/type_registry.h"
#include "engine/fsm/fsm_actions.h"
#include "engine/fsm/state_machine.h"

namespace {

constexpr int kMachines = 200;
constexpr float kDt = 1.0f / 60;

const char* kDefinition = R"({"name": "Bench",
  "variables": {"f": {"type": "float", "value": 0}, "i": {"type": "int", "value": 0}},
  "states": [{"name": "Run", "actions": [
    {"type": "AddFloat", "variable": {"var": "f"}, "add": 1, "everyFrame": true, "perSecond": true},
    {"type": "AddInt", "variable": {"var": "i"}, "add": 1, "everyFrame": true},
    {"type": "FloatCompare", "a": {"var": "f"}, "b": 1000000, "everyFrame": true}]}]})";

struct Scene {
  engine::Engine engine;
  std::vector<engine::StateMachine*> machines;
  std::vector<engine::FsmAction*> actions;

  Scene() {
    engine::RegisterFsmTypes(engine::TypeRegistry::Global());
    auto def = nlohmann::json::parse(kDefinition);
    for (int i = 0; i < kMachines; ++i) {
      engine::GameObject* go = engine::GameObject::Create("M" + std::to_string(i));
      auto& m = go->AddComponent<engine::StateMachine>();
      m.LoadDefinition(def);
      machines.push_back(&m);
    }
    engine.Step(kDt);  // starts every machine in its state
    for (auto* m : machines)
      for (auto& a : m->activeState()->actions()) actions.push_back(a.get());
  }
};

void BM_FsmMachinesFrame(benchmark::State& state) {
  Scene s;
  for (auto _ : state) {
    for (engine::StateMachine* m : s.machines) m->Update(kDt);
    benchmark::ClobberMemory();
  }
  state.counters["action_updates"] = static_cast<double>(s.actions.size());
}

void BM_FsmBaselineFlatLoop(benchmark::State& state) {
  Scene s;
  for (auto _ : state) {
    for (engine::FsmAction* a : s.actions) a->OnUpdate();
    benchmark::ClobberMemory();
  }
  state.counters["action_updates"] = static_cast<double>(s.actions.size());
}

void BM_FsmEngineFrame(benchmark::State& state) {
  Scene s;
  for (auto _ : state) {
    s.engine.Step(kDt);
    benchmark::ClobberMemory();
  }
}

}  // namespace

BENCHMARK(BM_FsmMachinesFrame);
BENCHMARK(BM_FsmBaselineFlatLoop);
BENCHMARK(BM_FsmEngineFrame);
