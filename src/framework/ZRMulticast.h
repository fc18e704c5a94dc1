#pragma once
// A multicast callback whose subscriber list may be changed from any thread
// while the main thread calls it: the list is immutable and replaced by
// compare-and-swap, so a call walks a consistent snapshot.

#include <atomic>
#include <memory>
#include <vector>

#include "engine/core/delegate.h"

namespace Zarn {

template <class... Args>
class ZRMulticast {
 public:
  using Handler = engine::Delegate<void(Args...)>;

  void Add(const Handler& h) {
    Update([&](std::vector<Handler>& v) { v.push_back(h); });
  }
  void Remove(const Handler& h) {
    Update([&](std::vector<Handler>& v) {
      for (auto it = v.rbegin(); it != v.rend(); ++it)
        if (*it == h) {
          v.erase(std::next(it).base());
          return;
        }
    });
  }
  bool HasSubscribers() const {
    auto list = m_List.load();
    return list && !list->empty();
  }
  void Invoke(Args... args) const {
    auto list = m_List.load();
    if (!list) return;
    for (const Handler& h : *list) h(args...);
  }
  void Clear() { m_List.store(nullptr); }

 private:
  template <class F>
  void Update(F change) {
    auto current = m_List.load();
    for (;;) {
      auto next = current ? std::make_shared<std::vector<Handler>>(*current) : std::make_shared<std::vector<Handler>>();
      change(*next);
      std::shared_ptr<const std::vector<Handler>> desired = std::move(next);
      if (m_List.compare_exchange_weak(current, desired)) return;
    }
  }

  std::atomic<std::shared_ptr<const std::vector<Handler>>> m_List;
};

}  // namespace Zarn
