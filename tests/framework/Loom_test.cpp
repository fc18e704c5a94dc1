#include "framework/Loom.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

namespace Zarn {
namespace {

constexpr float kDt = 0.25f;

engine::EngineSettings Settings() {
  engine::EngineSettings s;
  s.assetRoot = std::filesystem::temp_directory_path();
  return s;
}

std::vector<engine::GameObject*> LoomObjects(engine::Engine& eng) {
  std::vector<engine::GameObject*> out;
  for (engine::GameObject* go : eng.persistentScene().GetRootGameObjects())
    if (go->GetComponent<Loom>()) out.push_back(go);
  return out;
}

TEST(LoomTest, InitializeNeedsARunningEngineAndCreatesOneHiddenKeptObject) {
  EXPECT_EQ(Loom::Current(), nullptr) << "no engine yet";
  engine::Engine eng(Settings());
  eng.Step(kDt);
  Loom* loom = Loom::Current();
  ASSERT_NE(loom, nullptr);
  Loom::Initialize();
  EXPECT_EQ(Loom::Current(), loom);
  auto objects = LoomObjects(eng);
  ASSERT_EQ(objects.size(), 1u);
  EXPECT_TRUE(objects[0]->flags().hidden);
  EXPECT_EQ(&objects[0]->transform(), &loom->transform());
}

TEST(LoomTest, DisablingTheLiveInstanceClearsCurrent) {
  engine::Engine eng(Settings());
  Loom* loom = Loom::Current();
  ASSERT_NE(loom, nullptr);
  loom->SetEnabled(false);
  EXPECT_EQ(Loom::Current(), nullptr);
  EXPECT_EQ(LoomObjects(eng).size(), 1u) << "no second Loom is created";
}

TEST(LoomTest, ImmediateActionsRunNextFrameInQueueOrderWithTheirParameter) {
  engine::Engine eng(Settings());
  Loom::Initialize();
  std::vector<int> seen;
  for (int i = 0; i < 3; ++i) Loom::QueueOnMainThread([&](std::any p) { seen.push_back(std::any_cast<int>(p)); }, i);
  bool noParam = false;
  Loom::QueueOnMainThread([&](std::any p) { noParam = !p.has_value(); });
  EXPECT_TRUE(seen.empty());
  eng.Step(kDt);
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 2}));
  EXPECT_TRUE(noParam);
  eng.Step(kDt);
  EXPECT_EQ(seen.size(), 3u) << "each action runs once";
}

TEST(LoomTest, ActionQueuedByAnActionRunsNextFrame) {
  engine::Engine eng(Settings());
  Loom::Initialize();
  std::vector<std::uint64_t> frames;
  Loom::QueueOnMainThread([&](std::any) {
    frames.push_back(eng.frameCount());
    Loom::QueueOnMainThread([&](std::any) { frames.push_back(eng.frameCount()); });
  });
  eng.Step(kDt);
  eng.Step(kDt);
  EXPECT_EQ(frames, (std::vector<std::uint64_t>{1, 2}));
}

TEST(LoomTest, DelayedActionRunsInFirstFrameAtLeastDelayAfterQueueing) {
  engine::Engine eng(Settings());
  Loom::Initialize();
  eng.Step(kDt);
  eng.Step(kDt);
  const float queuedAt = engine::Time::time();
  float ranAt = -1;
  Loom::QueueOnMainThread([&](std::any) { ranAt = engine::Time::time(); }, {}, 2.0f);
  for (int i = 0; i < 7; ++i) eng.Step(kDt);
  EXPECT_LT(ranAt, 0) << "not due before " << queuedAt + 2;
  eng.Step(kDt);
  EXPECT_FLOAT_EQ(ranAt, queuedAt + 2.0f);
}

TEST(LoomTest, ActionsFromSeveralThreadsAllRunOnTheMainThread) {
  engine::Engine eng(Settings());
  Loom::Initialize();
  constexpr int kThreads = 4, kPerThread = 300;
  struct Item {
    int thread, index;
  };
  std::vector<std::vector<int>> order(kThreads);
  std::atomic<int> offMain{0};
  const auto mainId = std::this_thread::get_id();
  std::atomic<int> delayedRuns{0};

  std::vector<std::thread> producers;
  for (int t = 0; t < kThreads; ++t)
    producers.emplace_back([&, t] {
      for (int i = 0; i < kPerThread; ++i) {
        Loom::QueueOnMainThread(
            [&](std::any p) {
              if (std::this_thread::get_id() != mainId) ++offMain;
              Item item = std::any_cast<Item>(p);
              order[static_cast<std::size_t>(item.thread)].push_back(item.index);
            },
            Item{t, i});
        if (i % 100 == 0) Loom::QueueOnMainThread([&](std::any) { ++delayedRuns; }, {}, 0.5f);
      }
    });
  // The main thread keeps stepping while the producers queue.
  for (int f = 0; f < 50; ++f) eng.Step(kDt);
  for (auto& p : producers) p.join();
  for (int f = 0; f < 3; ++f) eng.Step(kDt);

  EXPECT_EQ(offMain.load(), 0);
  EXPECT_EQ(delayedRuns.load(), kThreads * 3);
  for (int t = 0; t < kThreads; ++t) {
    const auto& got = order[static_cast<std::size_t>(t)];
    ASSERT_EQ(got.size(), static_cast<std::size_t>(kPerThread)) << "thread " << t;
    for (int i = 0; i < kPerThread; ++i) EXPECT_EQ(got[static_cast<std::size_t>(i)], i);
  }
}

TEST(LoomTest, FailingActionIsReportedAndTheOthersStillRun) {
  engine::Engine eng(Settings());
  Loom::Initialize();
  engine::LogCapture log;
  engine::Log::SetConsoleEnabled(false);
  int after = 0;
  Loom::QueueOnMainThread([](std::any) { throw std::runtime_error("boom"); });
  Loom::QueueOnMainThread([&](std::any) { ++after; });
  Loom::QueueOnMainThread(Loom::Action{});
  eng.Step(kDt);
  engine::Log::SetConsoleEnabled(true);
  EXPECT_EQ(after, 1);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "boom"));
}

TEST(LoomTest, RunAsyncKeepsAtMostMaxThreadsRunningAndCountsFailures) {
  engine::Engine eng(Settings());
  std::atomic<int> running{0}, peak{0}, done{0};
  engine::Log::SetConsoleEnabled(false);
  for (int i = 0; i < 20; ++i) {
    Loom::RunAsync([&, i] {
      const int now = ++running;
      int seen = peak.load();
      while (now > seen && !peak.compare_exchange_weak(seen, now)) {
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
      --running;
      ++done;
      if (i % 5 == 0) throw std::runtime_error("worker failure");
    });
    EXPECT_LE(Loom::numThreads.load(), Loom::maxThreads);
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while ((done.load() < 20 || Loom::numThreads.load() > 0) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  engine::Log::SetConsoleEnabled(true);
  EXPECT_EQ(done.load(), 20);
  EXPECT_LE(peak.load(), Loom::maxThreads);
  EXPECT_GT(peak.load(), 1) << "actions do run side by side";
  EXPECT_EQ(Loom::numThreads.load(), 0) << "failed actions give their slot back";
}

TEST(LoomTest, NextEngineInTheSameProcessGetsItsOwnLoom) {
  int stale = 0;
  {
    engine::Engine first(Settings());
    ASSERT_NE(Loom::Current(), nullptr);
    Loom::QueueOnMainThread([&](std::any) { ++stale; });
  }
  EXPECT_EQ(Loom::Current(), nullptr);
  engine::Engine second(Settings());
  ASSERT_NE(Loom::Current(), nullptr);
  EXPECT_EQ(LoomObjects(second).size(), 1u);
  second.Step(kDt);
  EXPECT_EQ(stale, 0) << "work queued for an engine that is gone is dropped";
}

}  // namespace
}  // namespace Zarn
