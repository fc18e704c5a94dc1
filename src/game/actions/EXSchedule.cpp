#include "game/actions/EXSchedule.h"

#include <vector>

#include "framework/ZRSchedule.h"

// ---- EXScheduleCom -------------------------------------------------------------------

void EXScheduleCom::Schedule(std::int32_t ID, IEXSchedule* schedule) { m_Maps[ID] = schedule; }

void EXScheduleCom::RemoveSchedule(std::int32_t ID) { m_Maps.erase(ID); }

void EXScheduleCom::Pause(std::int32_t ID) {
  if (IEXSchedule* s = Find(ID)) s->Pause();
}

void EXScheduleCom::Resume(std::int32_t ID) {
  if (IEXSchedule* s = Find(ID)) s->Resume();
}

IEXSchedule* EXScheduleCom::Find(std::int32_t ID) const {
  auto it = m_Maps.find(ID);
  return it == m_Maps.end() ? nullptr : it->second;
}

void EXScheduleCom::Forget(const IEXSchedule* schedule) {
  std::erase_if(m_Maps, [schedule](const auto& entry) { return entry.second == schedule; });
}

void EXScheduleCom::OnDestroy() {
  // Destroy() may reach back into the map; walk a copy.
  std::vector<IEXSchedule*> timers;
  timers.reserve(m_Maps.size());
  for (auto& [id, s] : m_Maps) timers.push_back(s);
  for (IEXSchedule* s : timers) s->Destroy();
  m_Maps.clear();
}

// ---- EXSchedule ----------------------------------------------------------------------

namespace {
Zarn::ZRLoopHandler ScheduleLoop(EXSchedule* self, void (EXSchedule::*loop)(float)) { return {self, loop}; }
}  // namespace

EXSchedule::~EXSchedule() {
  // The scheduler and the object's record must never call a freed action:
  // a timer left running (ExitRemove off) or sharing its ID with another
  // goes with the action.
  Destroy();
  if (EXScheduleCom* com = m_EXScheduleCom.Get()) com->Forget(this);
}

void EXSchedule::Reset() {
  ID = 0;
  Interval = 0.0f;
  Delay = 0.0f;
  Pasued = false;
  ExitRemove = true;
}

void EXSchedule::OnEnter() {
  if (!m_EXScheduleCom) {
    engine::GameObject& go = owner();
    EXScheduleCom* com = go.GetComponent<EXScheduleCom>();
    if (!com) com = &go.AddComponent<EXScheduleCom>();
    m_EXScheduleCom = com;
  }
  if (Zarn::ZRSchedule* schedule = Zarn::ZRSchedule::SP())
    schedule->AddScheduleTimer(ScheduleLoop(this, &EXSchedule::onLoop), this, Interval.Value(), Delay.Value(), -1,
                               Zarn::ZRSchedule::DEFAULT_TIMER_PRIORITY, Pasued.Value());
  m_EXScheduleCom->Schedule(ID.Value(), this);
  Finish();
}

void EXSchedule::OnExit() {
  if (!ExitRemove.Value()) return;
  Destroy();
  if (EXScheduleCom* com = m_EXScheduleCom.Get()) com->RemoveSchedule(ID.Value());
}

void EXSchedule::Pause() {
  if (Zarn::ZRSchedule* schedule = Zarn::ZRSchedule::SP())
    schedule->PauseShcedule(ScheduleLoop(this, &EXSchedule::onLoop), this);
}

void EXSchedule::Resume() {
  if (Zarn::ZRSchedule* schedule = Zarn::ZRSchedule::SP())
    schedule->ResumeShcedule(ScheduleLoop(this, &EXSchedule::onLoop), this);
}

void EXSchedule::Destroy() {
  if (Zarn::ZRSchedule* schedule = Zarn::ZRSchedule::SP())
    schedule->RemoveSchedule(ScheduleLoop(this, &EXSchedule::onLoop), this);
}

void EXSchedule::onLoop(float /*dlt*/) {
  if (!Event.empty()) machine().SendEvent(Event);
}

// ---- pause and resume ----------------------------------------------------------------

void EXSchedulePause::OnEnter() {
  if (engine::GameObject* go = targetObject.Resolve(*this))
    if (auto* com = go->GetComponent<EXScheduleCom>()) com->Pause(ID.Value());
  Finish();
}

void EXScheduleResume::OnEnter() {
  if (engine::GameObject* go = targetObject.Resolve(*this))
    if (auto* com = go->GetComponent<EXScheduleCom>()) com->Resume(ID.Value());
  Finish();
}
