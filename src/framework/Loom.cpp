#include "framework/Loom.h"

#include <chrono>
#include <exception>
#include <string>
#include <system_error>
#include <utility>

#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

namespace Zarn {

namespace {
// Queued work must not take the main thread's frame down with it; a failing
// action is reported and the rest of the frame's actions still run.
template <class F>
void RunReported(const char* what, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    engine::Log::Errorf("Loom: {} failed: {}", what, e.what());
  } catch (...) {
    engine::Log::Errorf("Loom: {} failed with an unknown exception", what);
  }
}
}  // namespace

bool Loom::OnMainThread() {
  const std::thread::id main = s_MainThread.load();
  return main == std::thread::id() || main == std::this_thread::get_id();
}

Loom* Loom::Current() {
  if (OnMainThread()) Initialize();
  return _current.load();
}

void Loom::Initialize() {
  if (initialized.load() || !engine::Application::isPlaying()) return;
  initialized = true;
  s_MainThread = std::this_thread::get_id();
  engine::GameObject* go = engine::GameObject::Create("Loom");
  go->flags().hidden = true;
  engine::DontDestroyOnLoad(go);
  Loom& loom = go->AddComponent<Loom>();
  s_Created = &loom;
  _current = &loom;
}

float Loom::DueBase() {
  if (OnMainThread() && engine::Engine::TryCurrent()) return engine::Time::time();
  return s_FrameTime.load();
}

void Loom::QueueOnMainThread(Action taction) { QueueOnMainThread(std::move(taction), std::any(), 0.0f); }

void Loom::QueueOnMainThread(Action taction, std::any tparam) {
  QueueOnMainThread(std::move(taction), std::move(tparam), 0.0f);
}

void Loom::QueueOnMainThread(Action taction, std::any tparam, float time) {
  Current();
  if (time != 0) {
    DelayedQueueItem item{DueBase() + time, std::move(taction), std::move(tparam)};
    std::lock_guard lock(s_DelayedLock);
    _delayed.push_back(std::move(item));
  } else {
    std::lock_guard lock(s_ActionsLock);
    _actions.push_back(NoDelayedQueueItem{std::move(taction), std::move(tparam)});
  }
}

void Loom::RunAsync(std::function<void()> a) {
  Current();
  // Claiming a slot with compare-and-swap keeps more than maxThreads from
  // starting when several callers see a free slot at the same moment.
  for (;;) {
    std::int32_t running = numThreads.load();
    if (running >= maxThreads) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      continue;
    }
    if (numThreads.compare_exchange_weak(running, running + 1)) break;
  }
  // The standard library has no shared thread pool; a thread per action,
  // capped by maxThreads, does the same job for the few actions this sees.
  try {
    std::thread([action = std::move(a)] { RunAction(action); }).detach();
  } catch (const std::system_error& e) {
    --numThreads;
    engine::Log::Errorf("Loom.RunAsync: could not start a worker thread: {}", e.what());
  }
}

void Loom::RunAction(const std::function<void()>& action) {
  RunReported("background action", [&] {
    if (action) action();
  });
  --numThreads;
}

void Loom::OnCreate() {
  _current = this;
  initialized = true;
  s_MainThread = std::this_thread::get_id();
  s_FrameTime = engine::Time::time();
}

void Loom::OnDisable() {
  Loom* self = this;
  _current.compare_exchange_strong(self, nullptr);
}

void Loom::OnDestroy() {
  Loom* self = this;
  _current.compare_exchange_strong(self, nullptr);
  self = this;
  if (s_Created.compare_exchange_strong(self, nullptr)) {
    // The engine this Loom served is going away: its pending work has nowhere
    // to run, and a later engine gets a Loom of its own.
    initialized = false;
    {
      std::lock_guard lock(s_ActionsLock);
      _actions.clear();
    }
    std::lock_guard lock(s_DelayedLock);
    _delayed.clear();
  }
}

void Loom::Update(float /*dt*/) {
  const float now = engine::Time::time();
  s_FrameTime = now;

  {
    std::lock_guard lock(s_ActionsLock);
    // Swapping hands the queue's items over and gives the queue back the
    // scratch list's (empty) storage, so steady frames do not allocate.
    _currentActions.swap(_actions);
  }
  for (NoDelayedQueueItem& item : _currentActions)
    RunReported("queued action", [&] { item.action(std::move(item.param)); });
  _currentActions.clear();

  {
    std::lock_guard lock(s_DelayedLock);
    _currentDelayed.clear();
    std::size_t kept = 0;
    for (std::size_t i = 0; i < _delayed.size(); ++i) {
      if (_delayed[i].time <= now) {
        _currentDelayed.push_back(std::move(_delayed[i]));
      } else {
        if (kept != i) _delayed[kept] = std::move(_delayed[i]);
        ++kept;
      }
    }
    _delayed.erase(_delayed.begin() + static_cast<std::ptrdiff_t>(kept), _delayed.end());
  }
  for (DelayedQueueItem& item : _currentDelayed)
    RunReported("delayed action", [&] { item.action(std::move(item.param)); });
  _currentDelayed.clear();
}

}  // namespace Zarn
