#pragma once
// Debug view of the state machines for level makers: records, per machine,
// the last events it received and what each did (a transition, consumed by
// an action, ignored), and writes a report of every machine's current state
// to the log, on demand or every frame. The host decides how it is switched
// on (a key in the window, a flag headless) and calls SetEnabled.

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>

namespace engine {

class Engine;
class StateMachine;

class FsmDebug {
 public:
  struct EventRecord {
    std::uint64_t frame;
    std::string event;
    std::string outcome;
  };

  explicit FsmDebug(Engine& engine);
  ~FsmDebug();
  FsmDebug(const FsmDebug&) = delete;
  FsmDebug& operator=(const FsmDebug&) = delete;

  static FsmDebug& Of(Engine& engine);
  // The current engine's debug view when it exists and is enabled; machines
  // record only then, so a disabled view costs one lookup per event.
  static FsmDebug* Active();

  bool enabled() const { return m_Enabled; }
  void SetEnabled(bool enabled);
  // Every frame (after the late updates), log the machines whose state or
  // events changed since the last report.
  bool printEachFrame() const { return m_PrintEachFrame; }
  void SetPrintEachFrame(bool each) { m_PrintEachFrame = each; }
  std::size_t historyLength() const { return m_HistoryLength; }
  void SetHistoryLength(std::size_t n);

  void Record(const StateMachine& machine, std::string_view event, std::string outcome);
  // The last events of a machine, oldest first.
  const std::deque<EventRecord>* History(const StateMachine& machine) const;

  // One line per machine: object path, machine name, current state and its
  // last events. With `changedOnly`, only machines changed since the last
  // report.
  std::string Report(bool changedOnly = false);
  void PrintReport();

 private:
  struct Entry {
    std::deque<EventRecord> events;
    std::string lastReportedState;
    std::size_t reportedEvents = 0;  // events recorded up to the last report
    std::size_t recordedEvents = 0;
  };
  void OnFrameEnd();

  Engine& m_Engine;
  bool m_Enabled = false;
  bool m_PrintEachFrame = false;
  std::size_t m_HistoryLength = 8;
  int m_Hook = 0;
  std::unordered_map<std::int64_t, Entry> m_Entries;  // by machine instance id
};

}  // namespace engine
