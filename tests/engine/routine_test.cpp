// Stepped routines: their waits, stopping them, and stopping with the object.

#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "support/test_host.h"

using namespace engine;
using testing_support::TestHost;

namespace {

class Runner : public Component {
 public:
  std::vector<std::string> log;
  Routine Ticks(int n) {
    for (int i = 0; i < n; ++i) {
      log.push_back("tick" + std::to_string(i) + "@" + std::to_string(Time::frameCount()));
      co_await WaitForFrame{};
    }
    log.push_back("done@" + std::to_string(Time::frameCount()));
  }
  Routine After(float s) {
    co_await WaitForSeconds{s};
    log.push_back("after@" + std::to_string(Time::frameCount()));
  }
  Routine SelfStop() {
    log.push_back("before");
    StopAllRoutines();
    co_await WaitForFrame{};
    log.push_back("never");
  }
  Routine Throws() {
    co_await WaitForFrame{};
    throw std::runtime_error("boom");
  }
};

struct RoutineTest : ::testing::Test {
  TestHost host{{.dt = 0.25f}};
  Runner& runner = GameObject::Create("runner")->AddComponent<Runner>();
};

TEST_F(RoutineTest, RunsAtOnceToItsFirstWaitThenOncePerFrame) {
  runner.StartRoutine(runner.Ticks(2));
  EXPECT_EQ(runner.log, (std::vector<std::string>{"tick0@0"}));
  host.Step(3);
  EXPECT_EQ(runner.log, (std::vector<std::string>{"tick0@0", "tick1@1", "done@2"}));
  EXPECT_EQ(host.engine().RunningRoutineCount(), 0u);
}

TEST_F(RoutineTest, WaitForSecondsUsesGameTime) {
  host.Step();  // time 0.25
  runner.StartRoutine(runner.After(0.5f));
  host.Step();  // 0.5
  EXPECT_TRUE(runner.log.empty());
  host.Step();  // 0.75: due
  EXPECT_EQ(runner.log, (std::vector<std::string>{"after@3"}));
}

TEST_F(RoutineTest, ZeroSecondWaitStillYieldsAFrame) {
  host.Step();
  runner.StartRoutine(runner.After(0));
  EXPECT_TRUE(runner.log.empty());
  host.Step();
  EXPECT_EQ(runner.log.size(), 1u);
}

TEST_F(RoutineTest, StopsByHandleAndByName) {
  RoutineHandle h = runner.StartRoutine(runner.Ticks(10));
  runner.StartRoutine("named", runner.Ticks(10));
  EXPECT_EQ(host.engine().RunningRoutineCount(), 2u);
  runner.StopRoutine(h);
  runner.StopRoutine("named");
  host.Step(2);
  EXPECT_EQ(runner.log.size(), 2u);  // the two first ticks only
  EXPECT_EQ(host.engine().RunningRoutineCount(), 0u);
}

TEST_F(RoutineTest, StopWithTheirObjectButNotWithTheComponent) {
  runner.StartRoutine(runner.Ticks(10));
  runner.SetEnabled(false);
  host.Step();
  EXPECT_EQ(runner.log.size(), 2u);  // disabling a component keeps its routines
  runner.gameObject().SetActive(false);
  host.Step(2);
  EXPECT_EQ(runner.log.size(), 2u);
  runner.gameObject().SetActive(true);
  runner.StartRoutine(runner.Ticks(10));
  Destroy(&runner.gameObject());
  host.Step(3);
  EXPECT_EQ(host.engine().RunningRoutineCount(), 0u);
}

TEST_F(RoutineTest, InactiveObjectCannotStartARoutine) {
  runner.gameObject().SetActive(false);
  EXPECT_FALSE(runner.StartRoutine(runner.Ticks(1)));
  EXPECT_TRUE(runner.log.empty());
}

TEST_F(RoutineTest, RoutineMayStopItselfWhileRunning) {
  runner.StartRoutine(runner.SelfStop());
  host.Step(2);
  EXPECT_EQ(runner.log, (std::vector<std::string>{"before"}));
}

TEST_F(RoutineTest, FailingRoutineIsReportedAndEnds) {
  runner.StartRoutine("bad", runner.Throws());
  host.Step(2);
  EXPECT_TRUE(host.log().Contains(LogLevel::Error, "Routine 'bad' failed: boom"));
  EXPECT_EQ(host.engine().RunningRoutineCount(), 0u);
}

}  // namespace
