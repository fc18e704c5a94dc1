#pragma once
// The main-thread queue: code on other threads (native plug-in callbacks)
// hands work to the main thread, which runs it in the Loom component's update,
// at once or after a delay in engine time. One Loom lives on a hidden object
// kept across scene loads.
//
// The two queues are process-wide rather than members of the component, so a
// thread that queues work never touches a component the main thread may be
// destroying; whichever Loom is updating drains them.

#include <any>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/core/game_object.h"

namespace Zarn {

class Loom : public engine::Component {
 public:
  using Action = std::function<void(std::any)>;

  struct NoDelayedQueueItem {
    Action action;
    std::any param;
  };
  struct DelayedQueueItem {
    float time = 0;  // engine time at which the item becomes due
    Action action;
    std::any param;
  };

  static inline std::int32_t maxThreads = 8;
  static inline std::atomic<std::int32_t> numThreads{0};

  // Initialize() (on the main thread), then the live instance; from another
  // thread only the live instance, which may be none.
  static Loom* Current();
  // Main thread: creates the hidden object with the Loom once, while an
  // engine is running.
  static void Initialize();

  // Any thread.
  static void QueueOnMainThread(Action taction);
  static void QueueOnMainThread(Action taction, std::any tparam);
  static void QueueOnMainThread(Action taction, std::any tparam, float time);
  // Runs `a` on a worker thread of its own, waiting in 100 ms steps while
  // maxThreads actions are already running.
  static void RunAsync(std::function<void()> a);

  void OnCreate() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update(float dt) override;

 private:
  static void RunAction(const std::function<void()>& action);
  static bool OnMainThread();
  static float DueBase();

  static inline std::atomic<Loom*> _current{nullptr};
  static inline std::atomic<bool> initialized{false};
  // The Loom that Initialize created; its destruction lets a later engine in
  // the same process create a new one.
  static inline std::atomic<Loom*> s_Created{nullptr};
  static inline std::atomic<std::thread::id> s_MainThread{};
  // Engine time of the frame the Loom last ran, for due times computed on
  // other threads, which must not read the engine.
  static inline std::atomic<float> s_FrameTime{0.0f};

  static inline std::mutex s_ActionsLock;
  static inline std::vector<NoDelayedQueueItem> _actions;
  static inline std::mutex s_DelayedLock;
  static inline std::vector<DelayedQueueItem> _delayed;

  std::vector<DelayedQueueItem> _currentDelayed;
  std::vector<NoDelayedQueueItem> _currentActions;
};

}  // namespace Zarn
