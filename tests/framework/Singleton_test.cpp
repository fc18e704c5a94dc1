#include "framework/Singleton.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "framework/ZRExecuteMgr.h"
#include "framework/ZRSingleton.h"

namespace Zarn {
namespace {

std::atomic<int> g_zrConstructions{0};
std::atomic<int> g_gameConstructions{0};

// Slow constructors widen the window in which a second thread could slip in.
class SlowFramework : public ZRSingleton<SlowFramework> {
 public:
  int value = 0;

 private:
  friend class ZRSingleton<SlowFramework>;
  SlowFramework() {
    ++g_zrConstructions;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    value = 42;
  }
};

class SlowGame : public Singleton<SlowGame> {
 public:
  int value = 0;

 private:
  friend class Singleton<SlowGame>;
  SlowGame() {
    ++g_gameConstructions;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    value = 7;
  }
};

// Starts `n` threads that read the instance at the same moment.
template <class Read>
auto RaceFirstTouch(int n, Read read) {
  using P = decltype(read());
  std::vector<P> seen(static_cast<std::size_t>(n));
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  for (int i = 0; i < n; ++i)
    threads.emplace_back([&, i] {
      while (!go.load()) std::this_thread::yield();
      seen[static_cast<std::size_t>(i)] = read();
    });
  go = true;
  for (auto& t : threads) t.join();
  return seen;
}

TEST(SingletonTest, FrameworkSingletonFirstTouchedFromManyThreads) {
  auto seen = RaceFirstTouch(8, [] { return SlowFramework::SP(); });
  for (SlowFramework* p : seen) {
    EXPECT_EQ(p, seen[0]);
    EXPECT_EQ(p->value, 42) << "every thread sees the finished instance";
  }
  EXPECT_EQ(g_zrConstructions.load(), 1);
  EXPECT_EQ(SlowFramework::SP(), seen[0]);
}

TEST(SingletonTest, GameSingletonFirstTouchedFromManyThreads) {
  auto seen = RaceFirstTouch(8, [] { return SlowGame::Instance(); });
  for (SlowGame* p : seen) {
    EXPECT_EQ(p, seen[0]);
    EXPECT_EQ(p->value, 7);
  }
  EXPECT_EQ(g_gameConstructions.load(), 1);
  EXPECT_EQ(SlowGame::Instance(), seen[0]);
}

TEST(SingletonTest, ExecuteMgrFromTwoThreadsIsOneInstance) {
  auto seen = RaceFirstTouch(2, [] { return ZRExecuteMgr::SP(); });
  EXPECT_NE(seen[0], nullptr);
  EXPECT_EQ(seen[0], seen[1]);
}

}  // namespace
}  // namespace Zarn
