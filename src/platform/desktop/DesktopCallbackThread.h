#pragma once
// The desktop plug-in's own thread: it runs posted work in due-time order
// (ties in posting order), as a phone's plug-in calls back from threads of
// the Java runtime. Stop() drops what has not run yet and joins.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace Zarn {

class DesktopCallbackThread {
 public:
  DesktopCallbackThread();
  ~DesktopCallbackThread();
  DesktopCallbackThread(const DesktopCallbackThread&) = delete;
  DesktopCallbackThread& operator=(const DesktopCallbackThread&) = delete;

  // Runs `work` on the thread once `delaySeconds` of real time have passed.
  void Post(std::function<void()> work, double delaySeconds = 0);
  void Stop();
  std::thread::id id() const { return m_Thread.get_id(); }

 private:
  struct Item {
    std::chrono::steady_clock::time_point due;
    std::uint64_t seq;
    std::function<void()> work;
  };
  void Run();

  std::mutex m_Mutex;
  std::condition_variable m_Wake;
  std::vector<Item> m_Items;
  std::uint64_t m_NextSeq = 0;
  bool m_Stopping = false;
  std::thread m_Thread;  // last: it starts once everything above exists
};

}  // namespace Zarn
