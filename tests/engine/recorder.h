#pragma once
// A component that writes every hook it receives into a shared journal, for
// tests of the frame order and the lifecycle.

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/type_registry.h"

namespace testing_support {

inline std::vector<std::string>& Journal() {
  static std::vector<std::string> j;
  return j;
}

class Recorder : public engine::Component {
 public:
  Recorder() = default;
  explicit Recorder(std::string label) : m_Label(std::move(label)) {}

  std::string m_Label = "r";
  int m_Order = 0;
  engine::GameObject* m_Other = nullptr;
  engine::WeakRef<Recorder> m_OtherRecorder;

  int ExecutionOrder() const override { return m_Order; }
  void OnCreate() override { Note("create"); }
  void OnEnable() override { Note("enable"); }
  void OnStart() override { Note("start"); }
  void Update(float) override { Note("update"); }
  void LateUpdate(float) override { Note("late"); }
  void OnDisable() override { Note("disable"); }
  void OnDestroy() override { Note("destroy"); }
  void OnApplicationFocus(bool f) override { Note(f ? "focus" : "blur"); }
  void OnApplicationPause(bool p) override { Note(p ? "pause" : "resume"); }
  void OnApplicationQuit() override { Note("quit"); }

  int Add(int a, float b) { return a + static_cast<int>(b); }
  void SetLabel(std::string s) { m_Label = std::move(s); }

  void Note(const std::string& what) { Journal().push_back(m_Label + ":" + what); }

  static void Register() {
    engine::TypeRegistry::Global()
        .Register<Recorder, engine::Component>("Recorder")
        .Field("m_Label", &Recorder::m_Label)
        .Field("m_Order", &Recorder::m_Order)
        .Field("m_Other", &Recorder::m_Other)
        .Field("m_OtherRecorder", &Recorder::m_OtherRecorder)
        .Method("Add", &Recorder::Add)
        .Method("SetLabel", &Recorder::SetLabel);
  }
};

}  // namespace testing_support
