// Raising an event on the bus against the plainest possible dispatch: one map
// lookup and a newest-first loop over (function, context) pairs.
//
// This file also replaces the global allocation functions with counting ones
// for the whole benchmark binary; BenchAllocationCount() is what the other
// benchmarks read.

#include <benchmark/benchmark.h>

#include <any>
#include <atomic>
#include <cstdlib>
#include <new>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "framework/ZREventManager.h"

namespace {
std::atomic<std::size_t> g_allocations{0};
}  // namespace

std::size_t BenchAllocationCount() { return g_allocations.load(std::memory_order_relaxed); }

// GCC pairs the replaced operator new with the built-in one when it inlines
// these and then reports malloc/free as mismatched; they are matched here.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

void* operator new(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

constexpr const char* kTag = "EXUI_GameUI_UpdateTipBtn";
// Other tags in the maps, so that the lookup is not into a one-element table.
constexpr int kOtherTags = 40;

struct Listener {
  std::int64_t hits = 0;
  void On(const std::string&, std::span<const std::any> args) { hits += static_cast<std::int64_t>(args.size()); }
};

void SetAllocCounter(benchmark::State& state, std::size_t before) {
  const double perRaise = state.iterations() == 0 ? 0.0
                                                  : static_cast<double>(BenchAllocationCount() - before) /
                                                        static_cast<double>(state.iterations());
  state.counters["allocs_per_raise"] = perRaise;
}

// Handlers registered with Delegate::Bind (the member fixed at compile time),
// or, with the second argument 1, with the run-time Delegate(obj, &T::M) form.
void BM_EventBusRaise(benchmark::State& state) {
  const int handlers = static_cast<int>(state.range(0));
  const bool runtimeForm = state.range(1) != 0;
  auto handler = [runtimeForm](Listener* l) {
    return runtimeForm ? Zarn::ZREventHandler(l, &Listener::On) : Zarn::ZREventHandler::Bind<&Listener::On>(l);
  };
  Zarn::ZREventManager bus;
  std::vector<Listener> listeners(static_cast<std::size_t>(handlers));
  Listener other;
  for (int i = 0; i < kOtherTags; ++i)
    bus.AddEvent("Other" + std::to_string(i), handler(&other), &other);
  for (auto& l : listeners) bus.AddEvent(kTag, handler(&l), &l);
  const std::string tag = kTag;
  const std::any args[] = {true};

  const std::size_t before = BenchAllocationCount();
  for (auto _ : state) {
    bus.ExecuteEvent(tag, args);
    benchmark::ClobberMemory();
  }
  SetAllocCounter(state, before);
  benchmark::DoNotOptimize(listeners.front().hits);
}

void BM_BaselineRaise(benchmark::State& state) {
  using Fn = void (*)(void*, const std::string&, std::span<const std::any>);
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
  };
  const int handlers = static_cast<int>(state.range(0));
  std::unordered_map<std::string, std::vector<std::pair<Fn, void*>>, Hash, std::equal_to<>> map;
  std::vector<Listener> listeners(static_cast<std::size_t>(handlers));
  Listener other;
  const Fn call = [](void* ctx, const std::string& t, std::span<const std::any> a) {
    static_cast<Listener*>(ctx)->On(t, a);
  };
  for (int i = 0; i < kOtherTags; ++i) map["Other" + std::to_string(i)].emplace_back(call, &other);
  for (auto& l : listeners) map[kTag].emplace_back(call, &l);
  const std::string tag = kTag;
  const std::any args[] = {true};

  const std::size_t before = BenchAllocationCount();
  for (auto _ : state) {
    auto it = map.find(std::string_view(tag));
    if (it != map.end()) {
      const auto& list = it->second;
      for (std::size_t i = list.size(); i-- > 0;)
        list[i].first(list[i].second, it->first, std::span<const std::any>(args));
    }
    benchmark::ClobberMemory();
  }
  SetAllocCounter(state, before);
  benchmark::DoNotOptimize(listeners.front().hits);
}

// The baseline again, but calling through the bus's handler type: separates
// the cost of the bus from the cost of the delegate call itself.
void BM_DelegateListRaise(benchmark::State& state) {
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
  };
  const int handlers = static_cast<int>(state.range(0));
  std::unordered_map<std::string, std::vector<Zarn::ZREventHandler>, Hash, std::equal_to<>> map;
  std::vector<Listener> listeners(static_cast<std::size_t>(handlers));
  Listener other;
  for (int i = 0; i < kOtherTags; ++i) map["Other" + std::to_string(i)].emplace_back(&other, &Listener::On);
  for (auto& l : listeners) map[kTag].emplace_back(&l, &Listener::On);
  const std::string tag = kTag;
  const std::any args[] = {true};

  const std::size_t before = BenchAllocationCount();
  for (auto _ : state) {
    auto it = map.find(std::string_view(tag));
    if (it != map.end()) {
      const auto& list = it->second;
      for (std::size_t i = list.size(); i-- > 0;) list[i](it->first, std::span<const std::any>(args));
    }
    benchmark::ClobberMemory();
  }
  SetAllocCounter(state, before);
  benchmark::DoNotOptimize(listeners.front().hits);
}

BENCHMARK(BM_EventBusRaise)->ArgsProduct({{1, 8, 64}, {0, 1}});
BENCHMARK(BM_BaselineRaise)->Arg(1)->Arg(8)->Arg(64);
BENCHMARK(BM_DelegateListRaise)->Arg(1)->Arg(8)->Arg(64);

}  // namespace
