#pragma once
// Repeating timers of level scripts on the framework scheduler. An EXSchedule
// sends its event to its own machine on every tick; the timers of an object
// are recorded by a script-chosen ID in the object's EXScheduleCom, through
// which other actions pause and resume them, and which stops them all when
// the object is destroyed.

#include <cstdint>
#include <string>
#include <unordered_map>

#include "engine/core/game_object.h"
#include "engine/fsm/state_machine.h"

class IEXSchedule {
 public:
  virtual ~IEXSchedule() = default;
  virtual void Pause() = 0;
  virtual void Resume() = 0;
  virtual void Destroy() = 0;
};

class EXScheduleCom : public engine::Component {
 public:
  // One timer per ID: recording an ID again replaces the timer kept for it.
  void Schedule(std::int32_t ID, IEXSchedule* schedule);
  void RemoveSchedule(std::int32_t ID);
  void Pause(std::int32_t ID);
  void Resume(std::int32_t ID);
  // The timer recorded under an ID, or null.
  IEXSchedule* Find(std::int32_t ID) const;
  // Forgets every ID recorded for `schedule` (a timer that goes away).
  void Forget(const IEXSchedule* schedule);

  void OnDestroy() override;

 private:
  std::unordered_map<std::int32_t, IEXSchedule*> m_Maps;
};

class EXSchedule : public engine::FsmAction, public IEXSchedule {
 public:
  engine::FsmInt ID;
  engine::FsmFloat Interval;
  engine::FsmFloat Delay;
  engine::FsmBool Pasued;
  engine::FsmBool ExitRemove;
  std::string Event;

  ~EXSchedule() override;
  void Reset() override;
  void OnEnter() override;
  void OnExit() override;

  void Pause() override;
  void Resume() override;
  void Destroy() override;

 private:
  void onLoop(float dlt);

  engine::WeakRef<EXScheduleCom> m_EXScheduleCom;
};

// Pauses the timer `ID` of the target object.
class EXSchedulePause : public engine::FsmAction {
 public:
  engine::FsmTarget targetObject;
  engine::FsmInt ID;
  void OnEnter() override;
};

// Resumes the timer `ID` of the target object.
class EXScheduleResume : public engine::FsmAction {
 public:
  engine::FsmTarget targetObject;
  engine::FsmInt ID;
  void OnEnter() override;
};
