#include "engine/ui/execute_events.h"

#include <deque>

#include "engine/core/log.h"

namespace engine {

namespace {
struct ListPool {
  std::deque<std::vector<void*>> lists;  // deque: outer lists stay put while inner ones are added
  std::size_t depth = 0;
};
ListPool& Pool() {
  static thread_local ListPool pool;
  return pool;
}
}  // namespace

std::vector<void*>& ExecuteEvents::AcquireList() {
  ListPool& p = Pool();
  if (p.depth == p.lists.size()) p.lists.emplace_back();
  std::vector<void*>& list = p.lists[p.depth++];
  list.clear();
  return list;
}

void ExecuteEvents::ReleaseList() { --Pool().depth; }

void ExecuteEvents::ReportHandlerError(const GameObject& target, const char* what) {
  Log::Errorf("UI event handler on '{}' failed: {}", target.name(), what);
}

}  // namespace engine
