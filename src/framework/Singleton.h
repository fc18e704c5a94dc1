#pragma once
// The game's lazy singleton: T::Instance() creates T with its default
// constructor on first use, under a lock with the check repeated inside it,
// and keeps it for the whole process. A class whose constructor is not public
// declares `friend class Singleton<T>;`.

#include <atomic>
#include <mutex>

namespace Zarn {

template <class T>
class Singleton {
 public:
  static T* Instance() {
    // The pointer is atomic so that a thread that skips the lock still sees a
    // fully constructed instance.
    T* instance = _instance.load(std::memory_order_acquire);
    if (instance == nullptr) {
      std::lock_guard<std::mutex> lock(mutex);
      instance = _instance.load(std::memory_order_relaxed);
      if (instance == nullptr) {
        instance = new T();
        _instance.store(instance, std::memory_order_release);
      }
    }
    return instance;
  }

 protected:
  Singleton() = default;
  ~Singleton() = default;

 private:
  // Constant-initialised, so usable before any dynamic initialiser runs.
  static inline std::atomic<T*> _instance{nullptr};
  static inline std::mutex mutex;
};

}  // namespace Zarn
