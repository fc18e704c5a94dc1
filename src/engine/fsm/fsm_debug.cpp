#include "engine/fsm/fsm_debug.h"

#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/fsm/state_machine.h"

namespace engine {

FsmDebug::FsmDebug(Engine& engine) : m_Engine(engine) {
  // Render is the last phase that runs every frame: the report shows the
  // frame's final states.
  m_Hook = m_Engine.AddHook(Engine::Phase::Render, [this] { OnFrameEnd(); });
}

FsmDebug::~FsmDebug() { m_Engine.RemoveHook(m_Hook); }

FsmDebug& FsmDebug::Of(Engine& engine) { return engine.GetSystem<FsmDebug>(); }

FsmDebug* FsmDebug::Active() {
  Engine* e = Engine::TryCurrent();
  FsmDebug* d = e ? e->FindSystem<FsmDebug>() : nullptr;
  return d && d->m_Enabled ? d : nullptr;
}

void FsmDebug::SetEnabled(bool enabled) {
  m_Enabled = enabled;
  if (!enabled) m_Entries.clear();
}

void FsmDebug::SetHistoryLength(std::size_t n) {
  m_HistoryLength = n == 0 ? 1 : n;
  for (auto& [id, e] : m_Entries)
    while (e.events.size() > m_HistoryLength) e.events.pop_front();
}

void FsmDebug::Record(const StateMachine& machine, std::string_view event, std::string outcome) {
  Entry& e = m_Entries[machine.GetInstanceID()];
  e.events.push_back({m_Engine.frameCount(), std::string(event), std::move(outcome)});
  ++e.recordedEvents;
  while (e.events.size() > m_HistoryLength) e.events.pop_front();
}

const std::deque<FsmDebug::EventRecord>* FsmDebug::History(const StateMachine& machine) const {
  auto it = m_Entries.find(machine.GetInstanceID());
  return it == m_Entries.end() ? nullptr : &it->second.events;
}

std::string FsmDebug::Report(bool changedOnly) {
  std::vector<StateMachine*> machines;
  m_Engine.ForEachObject([&](GameObject& go) { go.GetComponents(machines); });
  std::string out;
  for (StateMachine* m : machines) {
    Entry& e = m_Entries[m->GetInstanceID()];
    std::string state = m->activeStateName();
    if (!m->IsActiveAndEnabled())
      state += state.empty() ? "(disabled)" : " (disabled)";
    else if (state.empty())
      state = "(none)";
    bool changed = state != e.lastReportedState || e.recordedEvents != e.reportedEvents;
    e.lastReportedState = state;
    e.reportedEvents = e.recordedEvents;
    if (changedOnly && !changed) continue;
    out += fmt::format("[fsm] {} '{}': {}", FsmObjectPath(m->gameObject()), m->machineName(), state);
    if (!e.events.empty()) {
      out += " | events:";
      for (auto& r : e.events) out += fmt::format(" {}@{} ({})", r.event, r.frame, r.outcome);
    }
    out += "\n";
  }
  return out;
}

void FsmDebug::PrintReport() {
  std::string r = Report(false);
  if (!r.empty()) r.pop_back();
  Log::Info(r.empty() ? "[fsm] no state machines" : r);
}

void FsmDebug::OnFrameEnd() {
  if (!m_Enabled || !m_PrintEachFrame) return;
  std::string r = Report(true);
  if (r.empty()) return;
  r.pop_back();
  Log::Info(r);
}

}  // namespace engine
