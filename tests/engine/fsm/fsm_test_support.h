#pragma once
// A probe action that writes its hooks into a shared trace, and a fixture
// that boots a headless engine with the state-machine types.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/type_registry.h"
#include "engine/fsm/fsm_actions.h"
#include "engine/fsm/state_machine.h"
#include "engine/render/sprite.h"
#include "support/test_host.h"

namespace fsm_test {

inline std::vector<std::string>& Trace() {
  static std::vector<std::string> trace;
  return trace;
}

// Hooks become "<tag>.<hook>" lines; `finishOnEnter` finishes at once,
// `finishAfter` after that many updates; `consume` names an event it eats.
class Probe : public engine::FsmAction {
 public:
  std::string tag;
  bool finishOnEnter = false;
  int finishAfter = -1;
  std::string consume;

  void Reset() override { finishAfter = -1; }
  void Awake() override { Trace().push_back(tag + ".Awake"); }
  void OnEnter() override {
    m_Updates = 0;
    Trace().push_back(tag + ".Enter");
    if (finishOnEnter) Finish();
  }
  void OnUpdate() override {
    Trace().push_back(tag + ".Update");
    if (finishAfter >= 0 && ++m_Updates >= finishAfter) Finish();
  }
  void OnExit() override { Trace().push_back(tag + ".Exit"); }
  bool OnEvent(std::string_view e) override {
    Trace().push_back(tag + ".Event " + std::string(e));
    return !consume.empty() && e == consume;
  }

 private:
  int m_Updates = 0;
};

// A component whose methods the call action and animation events reach.
class Counter : public engine::Component {
 public:
  int total = 0;
  std::string label;
  std::shared_ptr<engine::Sprite> picture;
  void Add(int n) { total += n; }
  int Get() const { return total; }
  void SetLabel(std::string s) { label = std::move(s); }
  void SetPicture(std::shared_ptr<engine::Sprite> p) { picture = std::move(p); }
  std::shared_ptr<engine::Sprite> Picture() const { return picture; }
};

inline void RegisterTestTypes() {
  auto& r = engine::TypeRegistry::Global();
  engine::RegisterFsmTypes(r);
  r.Register<Probe, engine::FsmAction>("Probe")
      .Field("tag", &Probe::tag)
      .Field("finishOnEnter", &Probe::finishOnEnter)
      .Field("finishAfter", &Probe::finishAfter)
      .Field("consume", &Probe::consume);
  r.Register<Counter, engine::Component>("Counter")
      .Method("Add", &Counter::Add)
      .Method("Get", &Counter::Get)
      .Method("SetLabel", &Counter::SetLabel)
      .Method("SetPicture", &Counter::SetPicture)
      .Method("Picture", &Counter::Picture);
}

struct FsmTest : ::testing::Test {
  testing_support::TestHost host{{.dt = 0.1f}};
  FsmTest() {
    RegisterTestTypes();
    Trace().clear();
  }

  // One object named `name` carrying the given component JSON objects.
  std::vector<engine::GameObject*> Load(const std::string& objectsJson) {
    return host.LoadObjects("{\"objects\": " + objectsJson + "}");
  }
  engine::StateMachine& Machine(engine::GameObject* go, std::string_view name = {}) {
    engine::StateMachine* m = engine::StateMachine::Find(*go, name);
    EXPECT_NE(m, nullptr);
    return *m;
  }
};

}  // namespace fsm_test
