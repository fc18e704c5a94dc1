#pragma once
// The framework's scheduler. Objects register a handler under themselves (the
// target) to be called every frame (schedule entries, render entries) or on a
// timer. Everything runs inside one Update per frame, lowest priority first;
// removal is marked and purged at the end of that Update, so handlers may
// remove themselves and others during the walk.
//
// Targets are told apart by ZRTarget (an engine object by its address and
// instance id), so an object created where a destroyed one lived does not
// revive the dead one's registrations.
//
// The instance is created by the director: ZRSchedule::SetSP(...) installs it
// and SP() returns it (nullptr before the director has booted).

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/delegate.h"
#include "framework/ZRTarget.h"

namespace Zarn {

enum class ZRScheduleType : std::int32_t { SCHEDULE = 0, TIMER = 1, RENDER = 2 };

// Identified by receiver and method: callers build a fresh delegate for every
// pause, resume or remove and rely on it comparing equal to the registered one.
using ZRLoopHandler = engine::Delegate<void(float)>;

class ZRSchedule;

// Aligned to a cache line, with the fields the per-frame walk reads (handler,
// flags) first, so that visiting a registration touches one line.
class ZRBasicSchedule {
 public:
  static inline std::int32_t Schedule_ID = 0;

  ZRBasicSchedule(ZRLoopHandler handler, ZRTarget target, ZRScheduleType type, std::int32_t priority, bool pasued);
  virtual ~ZRBasicSchedule() = default;
  ZRBasicSchedule(const ZRBasicSchedule&) = delete;
  ZRBasicSchedule& operator=(const ZRBasicSchedule&) = delete;

  void Destroy();
  virtual void Update(float dlt);

  std::int32_t ID() const { return m_id; }
  bool pasued() const { return m_pasued; }
  void SetPasued(bool pasued) { m_pasued = pasued; }
  std::int32_t priority() const { return m_priority; }
  void SetPriority(std::int32_t priority) { m_priority = priority; }
  const ZRLoopHandler& loopHandler() const { return m_loopHandler; }
  ZRScheduleType type() const { return m_scheduleType; }
  ZRTarget target() const { return m_target; }

 protected:
  static std::int32_t getScheduleID() { return ++Schedule_ID; }

  ZRLoopHandler m_loopHandler;
  ZRScheduleType m_scheduleType;
  bool m_pasued;

 public:
  bool isDirty = false;

 protected:
  std::int32_t m_priority;
  std::int32_t m_id;
  ZRTarget m_target;
};

class ZRScheduleEntry : public ZRBasicSchedule {
 public:
  ZRScheduleEntry(ZRLoopHandler handler, ZRTarget target, std::int32_t priority, bool pasued)
      : ZRBasicSchedule(std::move(handler), target, ZRScheduleType::SCHEDULE, priority, pasued) {}
};

class ZRScheduleRender : public ZRBasicSchedule {
 public:
  static constexpr std::int32_t RENDER_PRIORITY = 5000;
  ZRScheduleRender(ZRLoopHandler handler, ZRTarget target, bool pasued)
      : ZRBasicSchedule(std::move(handler), target, ZRScheduleType::RENDER, RENDER_PRIORITY, pasued) {}
};

class ZRScheduleTimer : public ZRBasicSchedule {
 public:
  ZRScheduleTimer(ZRLoopHandler handler, ZRTarget target, bool pasued, float interval, float delay, std::int32_t repeat,
                  std::int32_t priority);

  void ResetTimer(bool pasued, float interval, float delay, std::int32_t repeat, std::int32_t priority);
  // Timer handlers always receive 0.
  void Update(float dlt) final;

  float interval() const { return m_interval; }
  float delay() const { return m_delay; }
  std::int32_t repeat() const { return m_repeat; }
  float elapsed() const { return m_elapsed; }
  std::int32_t timerExecuted() const { return m_timerExecuted; }

 private:
  friend class ZRSchedule;
  float m_interval = 0;
  float m_delay = 0;
  std::int32_t m_repeat = 0;
  bool m_useDelay = false;
  bool m_forever = true;
  float m_elapsed = 0;
  std::int32_t m_timerExecuted = 0;
  // The scheduler that owns the timer and takes its self-removal; SP() for a
  // timer built outside one.
  ZRSchedule* m_owner = nullptr;
};

class ZRSchedule {
 public:
  static constexpr std::int32_t DEFAULT_SCHEDULE_PRIORITY = 500;
  static constexpr std::int32_t DEFAULT_TIMER_PRIORITY = 1000;

  ZRSchedule() = default;
  ZRSchedule(const ZRSchedule&) = delete;
  ZRSchedule& operator=(const ZRSchedule&) = delete;

  static ZRSchedule* SP();
  // Replaces the process-wide instance (nullptr drops it).
  static void SetSP(std::unique_ptr<ZRSchedule> instance);

  void AddScheduleTimer(const ZRLoopHandler& handler, ZRTarget target, float interval, float delay, std::int32_t repeat,
                        std::int32_t priority, bool pasued);
  void AddScheduleTimer(const ZRLoopHandler& handler, ZRTarget target, float interval, std::int32_t priority,
                        bool pasued);
  void AddScheduleTimer(const ZRLoopHandler& handler, ZRTarget target, float interval, bool pasued);
  void AddScheduleEntry(const ZRLoopHandler& handler, ZRTarget target, std::int32_t priority, bool pasued);
  void AddScheduleEntry(const ZRLoopHandler& handler, ZRTarget target, bool pasued);
  void AddScheduleRender(const ZRLoopHandler& handler, ZRTarget target, bool pasued);
  // A priority passed where only the paused flag fits would silently become
  // `true`; these make that a compile error.
  void AddScheduleTimer(const ZRLoopHandler&, ZRTarget, float, std::int32_t) = delete;
  void AddScheduleEntry(const ZRLoopHandler&, ZRTarget, std::int32_t) = delete;

  void PauseShcedule(const ZRLoopHandler& handler, ZRTarget target);
  void ResumeShcedule(const ZRLoopHandler& handler, ZRTarget target);
  void RemoveSchedule(const ZRLoopHandler& handler, ZRTarget target);
  void RemoveAllSchedule(ZRTarget target);

  void Update(float dlt);

  // Read access for diagnostics and tests: the live or marked registration of
  // (handler, target), or nullptr.
  ZRBasicSchedule* Find(const ZRLoopHandler& handler, ZRTarget target) const;
  std::size_t Count() const { return m_lists.size(); }
  bool HasTarget(ZRTarget target) const { return m_Alls.contains(target); }

 private:
  using TargetList = std::vector<ZRBasicSchedule*>;

  void addSchedule(const ZRLoopHandler& handler, ZRTarget target, float interval, float delay, std::int32_t repeat,
                   std::int32_t priority, bool pasued, ZRScheduleType type);
  static int findSchedule(const TargetList& list, const ZRLoopHandler& handler);
  static int compare(const ZRBasicSchedule& a1, const ZRBasicSchedule& a2);
  ZRBasicSchedule* findLive(const ZRLoopHandler& handler, ZRTarget target) const;
  void markForRemoval(ZRBasicSchedule* s);
  void purge();

  // m_lists owns the registrations; the target lists and the remove list
  // point into it.
  std::unordered_map<ZRTarget, TargetList, ZRTarget::Hash> m_Alls;
  std::vector<std::unique_ptr<ZRBasicSchedule>> m_lists;
  std::vector<ZRBasicSchedule*> m_removeLists;
  bool m_isSort = false;
  std::int32_t m_isRemoveDirty = 0;
  // Update called from inside a handler would sort or purge the list being
  // walked; such a call does nothing.
  bool m_inUpdate = false;
};

}  // namespace Zarn
