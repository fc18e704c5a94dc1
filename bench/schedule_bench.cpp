// One scheduler frame with 250 registrations (200 schedule entries at mixed
// priorities, 50 timers firing every frame) against a flat loop calling the
// same 250 handlers.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "framework/ZRSchedule.h"

// Counting allocation functions live in event_bench.cpp.
std::size_t BenchAllocationCount();

namespace {

constexpr int kEntries = 200;
constexpr int kTimers = 50;

struct Ticker {
  double sum = 0;
  void Tick(float dt) { sum += dt; }
};

void BM_ScheduleFrame(benchmark::State& state) {
  Zarn::ZRSchedule schedule;
  std::vector<Ticker> tickers(kEntries + kTimers);
  for (int i = 0; i < kEntries; ++i) {
    Ticker& t = tickers[static_cast<std::size_t>(i)];
    schedule.AddScheduleEntry(Zarn::ZRLoopHandler(&t, &Ticker::Tick), &t, 400 + (i % 5) * 50, false);
  }
  for (int i = 0; i < kTimers; ++i) {
    Ticker& t = tickers[static_cast<std::size_t>(kEntries + i)];
    schedule.AddScheduleTimer(Zarn::ZRLoopHandler(&t, &Ticker::Tick), &t, 0.0f, false);
  }
  schedule.Update(1.0f / 60);  // the sort of the first frame is not a steady frame

  const std::size_t before = BenchAllocationCount();
  for (auto _ : state) {
    schedule.Update(1.0f / 60);
    benchmark::ClobberMemory();
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(BenchAllocationCount() - before) / static_cast<double>(state.iterations());
  benchmark::DoNotOptimize(tickers.front().sum);
}

void BM_BaselineFlatLoop(benchmark::State& state) {
  std::vector<Ticker> tickers(kEntries + kTimers);
  std::vector<Zarn::ZRLoopHandler> handlers;
  for (auto& t : tickers) handlers.emplace_back(&t, &Ticker::Tick);

  const std::size_t before = BenchAllocationCount();
  for (auto _ : state) {
    for (const auto& h : handlers) h(1.0f / 60);
    benchmark::ClobberMemory();
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(BenchAllocationCount() - before) / static_cast<double>(state.iterations());
  benchmark::DoNotOptimize(tickers.front().sum);
}

BENCHMARK(BM_ScheduleFrame);
BENCHMARK(BM_BaselineFlatLoop);

}  // namespace
