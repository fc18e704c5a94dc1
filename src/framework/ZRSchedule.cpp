#include "framework/ZRSchedule.h"

#include <algorithm>
#include <utility>

namespace Zarn {

namespace {
std::unique_ptr<ZRSchedule>& ScheduleInstance() {
  static std::unique_ptr<ZRSchedule> instance;
  return instance;
}
}  // namespace

// ---- registrations -----------------------------------------------------------------

ZRBasicSchedule::ZRBasicSchedule(ZRLoopHandler handler, ZRTarget target, ZRScheduleType type, std::int32_t priority,
                                 bool pasued)
    : m_loopHandler(std::move(handler)),
      m_scheduleType(type),
      m_pasued(pasued),
      m_priority(priority),
      m_id(getScheduleID()),
      m_target(target) {}

void ZRBasicSchedule::Destroy() {
  m_target = nullptr;
  m_loopHandler.Reset();
}

void ZRBasicSchedule::Update(float dlt) { m_loopHandler(dlt); }

ZRScheduleTimer::ZRScheduleTimer(ZRLoopHandler handler, ZRTarget target, bool pasued, float interval, float delay,
                                 std::int32_t repeat, std::int32_t priority)
    : ZRBasicSchedule(std::move(handler), target, ZRScheduleType::TIMER, priority, pasued) {
  ResetTimer(pasued, interval, delay, repeat, priority);
}

void ZRScheduleTimer::ResetTimer(bool pasued, float interval, float delay, std::int32_t repeat, std::int32_t priority) {
  m_priority = priority;
  m_interval = interval;
  m_delay = delay;
  m_pasued = pasued;
  m_repeat = repeat;
  m_useDelay = delay > 0;
  m_forever = repeat <= 0;
  m_elapsed = 0;
  m_timerExecuted = 0;
}

void ZRScheduleTimer::Update(float dlt) {
  m_elapsed += dlt;
  // At most one call per frame, whatever the frame's length. The counters
  // change before the call so that a handler sees the timer's new state.
  if (m_useDelay) {
    if (m_elapsed >= m_delay) {
      // Kept, not reset: the first interval after the delay is shortened by
      // what the delay frame had accumulated before it.
      m_elapsed -= dlt;
      ++m_timerExecuted;
      m_useDelay = false;
      m_loopHandler(0.0f);
    }
  } else if (m_elapsed >= m_interval) {
    m_elapsed = 0;
    if (!m_forever) ++m_timerExecuted;
    m_loopHandler(0.0f);
  }
  if (!m_forever && m_timerExecuted >= m_repeat) {
    ZRSchedule* owner = m_owner ? m_owner : ZRSchedule::SP();
    if (owner) owner->RemoveSchedule(m_loopHandler, m_target);
  }
}

// ---- ZRSchedule -----------------------------------------------------------------------

ZRSchedule* ZRSchedule::SP() { return ScheduleInstance().get(); }

void ZRSchedule::SetSP(std::unique_ptr<ZRSchedule> instance) { ScheduleInstance() = std::move(instance); }

void ZRSchedule::AddScheduleTimer(const ZRLoopHandler& handler, ZRTarget target, float interval, float delay,
                                  std::int32_t repeat, std::int32_t priority, bool pasued) {
  addSchedule(handler, target, interval, delay, repeat, priority, pasued, ZRScheduleType::TIMER);
}

void ZRSchedule::AddScheduleTimer(const ZRLoopHandler& handler, ZRTarget target, float interval, std::int32_t priority,
                                  bool pasued) {
  addSchedule(handler, target, interval, 0, -1, priority, pasued, ZRScheduleType::TIMER);
}

void ZRSchedule::AddScheduleTimer(const ZRLoopHandler& handler, ZRTarget target, float interval, bool pasued) {
  addSchedule(handler, target, interval, 0, -1, DEFAULT_TIMER_PRIORITY, pasued, ZRScheduleType::TIMER);
}

void ZRSchedule::AddScheduleEntry(const ZRLoopHandler& handler, ZRTarget target, std::int32_t priority, bool pasued) {
  addSchedule(handler, target, 0, 0, 0, priority, pasued, ZRScheduleType::SCHEDULE);
}

void ZRSchedule::AddScheduleEntry(const ZRLoopHandler& handler, ZRTarget target, bool pasued) {
  addSchedule(handler, target, 0, 0, 0, DEFAULT_SCHEDULE_PRIORITY, pasued, ZRScheduleType::SCHEDULE);
}

void ZRSchedule::AddScheduleRender(const ZRLoopHandler& handler, ZRTarget target, bool pasued) {
  addSchedule(handler, target, 0, 0, 0, ZRScheduleRender::RENDER_PRIORITY, pasued, ZRScheduleType::RENDER);
}

void ZRSchedule::addSchedule(const ZRLoopHandler& handler, ZRTarget target, float interval, float delay,
                             std::int32_t repeat, std::int32_t priority, bool pasued, ZRScheduleType type) {
  if (type != ZRScheduleType::SCHEDULE && type != ZRScheduleType::TIMER && type != ZRScheduleType::RENDER) return;

  auto it = m_Alls.find(target);
  if (it != m_Alls.end()) {
    const int index = findSchedule(it->second, handler);
    if (index >= 0) {
      ZRBasicSchedule* found = it->second[static_cast<std::size_t>(index)];
      if (found->isDirty) {
        found->isDirty = false;
        auto r = std::find(m_removeLists.begin(), m_removeLists.end(), found);
        if (r != m_removeLists.end()) m_removeLists.erase(r);
        --m_isRemoveDirty;
      }
      // The registration keeps the kind it was created with: a handler added
      // again as another kind is only revived and paused or resumed, the way
      // a repeated schedule or render add is.
      if (type == ZRScheduleType::TIMER && found->type() == ZRScheduleType::TIMER) {
        if (priority != found->priority()) m_isSort = true;
        static_cast<ZRScheduleTimer*>(found)->ResetTimer(pasued, interval, delay, repeat, priority);
      } else {
        found->SetPasued(pasued);
      }
      return;
    }
  } else {
    it = m_Alls.emplace(target, TargetList{}).first;
  }

  std::unique_ptr<ZRBasicSchedule> created;
  switch (type) {
    case ZRScheduleType::SCHEDULE:
      created = std::make_unique<ZRScheduleEntry>(handler, target, priority, pasued);
      break;
    case ZRScheduleType::TIMER: {
      auto timer = std::make_unique<ZRScheduleTimer>(handler, target, pasued, interval, delay, repeat, priority);
      timer->m_owner = this;
      created = std::move(timer);
      break;
    }
    case ZRScheduleType::RENDER:
      created = std::make_unique<ZRScheduleRender>(handler, target, pasued);
      break;
  }
  it->second.push_back(created.get());
  m_lists.push_back(std::move(created));
  m_isSort = true;
}

int ZRSchedule::findSchedule(const TargetList& list, const ZRLoopHandler& handler) {
  for (std::size_t i = list.size(); i-- > 0;)
    if (list[i]->loopHandler() == handler) return static_cast<int>(i);
  return -1;
}

int ZRSchedule::compare(const ZRBasicSchedule& a1, const ZRBasicSchedule& a2) {
  if (a1.priority() > a2.priority()) return -1;
  if (a1.priority() < a2.priority()) return 1;
  return 0;
}

ZRBasicSchedule* ZRSchedule::Find(const ZRLoopHandler& handler, ZRTarget target) const {
  auto it = m_Alls.find(target);
  if (it == m_Alls.end()) return nullptr;
  const int index = findSchedule(it->second, handler);
  return index < 0 ? nullptr : it->second[static_cast<std::size_t>(index)];
}

ZRBasicSchedule* ZRSchedule::findLive(const ZRLoopHandler& handler, ZRTarget target) const {
  ZRBasicSchedule* s = Find(handler, target);
  return s && !s->isDirty ? s : nullptr;
}

void ZRSchedule::PauseShcedule(const ZRLoopHandler& handler, ZRTarget target) {
  if (ZRBasicSchedule* s = findLive(handler, target)) s->SetPasued(true);
}

void ZRSchedule::ResumeShcedule(const ZRLoopHandler& handler, ZRTarget target) {
  if (ZRBasicSchedule* s = findLive(handler, target)) s->SetPasued(false);
}

void ZRSchedule::RemoveSchedule(const ZRLoopHandler& handler, ZRTarget target) {
  if (ZRBasicSchedule* s = findLive(handler, target)) markForRemoval(s);
}

void ZRSchedule::RemoveAllSchedule(ZRTarget target) {
  auto it = m_Alls.find(target);
  if (it == m_Alls.end()) return;
  const TargetList& list = it->second;
  for (std::size_t i = list.size(); i-- > 0;)
    if (!list[i]->isDirty) markForRemoval(list[i]);
}

void ZRSchedule::markForRemoval(ZRBasicSchedule* s) {
  m_removeLists.push_back(s);
  s->isDirty = true;
  ++m_isRemoveDirty;
}

void ZRSchedule::Update(float dlt) {
  if (m_inUpdate) return;
  m_inUpdate = true;
  if (m_isSort) {
    m_isSort = false;
    std::stable_sort(m_lists.begin(), m_lists.end(), [](const auto& a, const auto& b) { return compare(*a, *b) < 0; });
  }
  // Sorted highest first and walked from the end, so the lowest priority runs
  // first. Registrations added by handlers land beyond the starting index and
  // first run next frame; the list may reallocate meanwhile, hence indexing
  // afresh each step (the registrations themselves never move).
  // The walk's index and registration stay in registers: a handler may add
  // or remove registrations, but never reads the walk's position.
  for (int i = static_cast<int>(m_lists.size()) - 1; i >= 0; --i) {
    ZRBasicSchedule* s = m_lists[static_cast<std::size_t>(i)].get();
    if (s->pasued() || s->isDirty) continue;
    // The three kinds are known here; calling them directly instead of through
    // the virtual Update keeps the walk close to a plain loop over handlers.
    if (s->type() == ZRScheduleType::TIMER)
      static_cast<ZRScheduleTimer*>(s)->ZRScheduleTimer::Update(dlt);
    else
      s->loopHandler()(dlt);
  }
  if (m_isRemoveDirty > 0) purge();
  m_inUpdate = false;
}

void ZRSchedule::purge() {
  for (std::size_t i = m_removeLists.size(); i-- > 0;) {
    ZRBasicSchedule* s = m_removeLists[i];
    auto it = m_Alls.find(s->target());
    if (it == m_Alls.end()) continue;
    TargetList& list = it->second;
    if (auto pos = std::find(list.begin(), list.end(), s); pos != list.end()) list.erase(pos);
    if (list.empty()) m_Alls.erase(it);
    s->Destroy();
    auto owned = std::find_if(m_lists.begin(), m_lists.end(), [s](const auto& p) { return p.get() == s; });
    if (owned != m_lists.end()) m_lists.erase(owned);
  }
  m_removeLists.clear();
  m_isRemoveDirty = 0;
}

}  // namespace Zarn
