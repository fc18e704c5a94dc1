// Timers of level scripts: first tick and period, starting paused, pausing
// part of an interval, removal on leaving the state, and all of an object's
// timers stopping with the object.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/fsm/state_machine.h"
#include "framework/ZRDirector.h"
#include "framework/ZREventManager.h"
#include "framework/ZRLaunchApp.h"
#include "framework/ZRSchedule.h"
#include "game/actions/EXSchedule.h"
#include "game/actions/GameActionTypes.h"
#include "support/test_host.h"

using namespace engine;
using testing_support::TestHost;

namespace {

class ScheduleTestLaunch : public Zarn::ZRLaunchApp {
 public:
  void StartUp() override {}
};

// Game time of every "TICK" its machine receives, in any state that holds it.
std::vector<float>& Ticks() {
  static std::vector<float> ticks;
  return ticks;
}
class TickLog : public FsmAction {
 public:
  bool OnEvent(std::string_view e) override {
    if (e != "TICK") return false;
    Ticks().push_back(Engine::Current().time().time);
    return true;
  }
};

class ScheduleActionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Ticks().clear();
    auto& r = TypeRegistry::Global();
    Zarn::RegisterFrameworkTypes(r);
    RegisterGameActionTypes(r);
    r.Register<TickLog, FsmAction>("TickLog");
    r.Register<ScheduleTestLaunch>("ScheduleTestLaunch", "Tests");
    host.WriteAsset("ZREngineConfig.json", R"({"m_AssemblyName": "Tests", "m_LaunchClassName": "ScheduleTestLaunch"})");
    Zarn::ZRDirector::Initialize();
    baseline = Zarn::ZRSchedule::SP()->Count();
  }
  void TearDown() override {
    Zarn::ZREventManager::SetSP(nullptr);
    Zarn::ZRSchedule::SetSP(nullptr);
  }

  // Loads an object "Timer" whose machine starts in "Run" holding `timers`
  // (EXSchedule JSON, sending "TICK"); "STOP" leads to "Idle". Returns the
  // game time at which "Run" was entered.
  float LoadTimer(const std::string& timers, const std::string& extraObjects = "") {
    host.LoadObjects(R"({"objects": [{"name": "Timer", "id": "timer", "components": [{"type": "StateMachine",
        "states": [
          {"name": "Run", "actions": [{"type": "TickLog"}, )" +
                     timers + R"(], "transitions": {"STOP": "Idle"}},
          {"name": "Idle", "actions": [{"type": "TickLog"}], "transitions": {"RUN": "Run"}}]}]})" +
                     extraObjects + "]}");
    const float entered = host.engine().time().time;
    host.Step();
    return entered;
  }
  StateMachine& Machine(std::string_view object) {
    GameObject* go = GameObject::Find(object);
    EXPECT_NE(go, nullptr) << object;
    return *StateMachine::Find(*go, "");
  }
  // Tick times relative to `t0`.
  static std::vector<float> Since(float t0) {
    std::vector<float> out;
    for (float t : Ticks()) out.push_back(t - t0);
    return out;
  }
  static void ExpectTimes(const std::vector<float>& got, const std::vector<float>& want) {
    ASSERT_EQ(got.size(), want.size()) << ::testing::PrintToString(got);
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-4) << "tick " << i;
  }

  // Quarter seconds add up exactly.
  TestHost host{{.dt = 0.25f}};
  std::size_t baseline = 0;
};

TEST_F(ScheduleActionsTest, TicksAfterTheDelayOrOneIntervalThenEveryIntervalUntilTheStateIsLeft) {
  struct Case {
    const char* timer;
    std::vector<float> ticks;  // within the first 3 seconds after entry
  };
  const Case cases[] = {
      {R"({"type": "EXSchedule", "ID": 1, "Interval": 1, "Event": "TICK"})", {1, 2, 3}},
      // The scheduler counts the delay frame into the first interval after it.
      {R"({"type": "EXSchedule", "ID": 1, "Interval": 1, "Delay": 0.5, "Event": "TICK"})", {0.5f, 1.25f, 2.25f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.timer);
    Ticks().clear();
    const float t0 = LoadTimer(c.timer);
    host.StepSeconds(2.75f);  // to 3 s after entry
    ExpectTimes(Since(t0), c.ticks);
    EXPECT_EQ(Zarn::ZRSchedule::SP()->Count(), baseline + 1);

    Machine("Timer").SendEvent("STOP");
    host.StepSeconds(3);
    EXPECT_EQ(Ticks().size(), c.ticks.size()) << "leaving the state removes the timer";
    EXPECT_EQ(Zarn::ZRSchedule::SP()->Count(), baseline);
    Destroy(GameObject::Find("Timer"));
    host.Step();
  }
}

TEST_F(ScheduleActionsTest, WithoutExitRemoveTheTimerOutlivesItsStateAndReEntryRestartsIt) {
  const float t0 = LoadTimer(R"({"type": "EXSchedule", "ID": 1, "Interval": 1, "ExitRemove": false, "Event": "TICK"})");
  host.StepSeconds(1.5f);
  Machine("Timer").SendEvent("STOP");
  host.StepSeconds(1);
  ExpectTimes(Since(t0), {1, 2});
  // Entering again restarts the same timer from zero.
  Machine("Timer").SendEvent("RUN");
  const float t1 = host.engine().time().time;
  Ticks().clear();
  host.StepSeconds(2.1f);
  ExpectTimes(Since(t1), {1, 2});
  EXPECT_EQ(Zarn::ZRSchedule::SP()->Count(), baseline + 1);
}

// A second object pauses and resumes the timer by object and ID.
constexpr const char* kSwitch = R"(, {"name": "Switch", "components": [{"type": "StateMachine", "states": [
    {"name": "Wait", "transitions": {"PAUSE": "Pause", "RESUME": "Resume", "PAUSE_OTHER": "PauseOther",
                                     "PAUSE_NOBODY": "PauseNobody"}},
    {"name": "Pause", "actions": [{"type": "EXSchedulePause", "targetObject": {"ref": "timer"}, "ID": 1}],
     "transitions": {"RESUME": "Resume", "PAUSE_NOBODY": "PauseNobody"}},
    {"name": "Resume", "actions": [{"type": "EXScheduleResume", "targetObject": {"ref": "timer"}, "ID": 1}],
     "transitions": {"PAUSE": "Pause"}},
    {"name": "PauseOther", "actions": [{"type": "EXSchedulePause", "targetObject": {"ref": "timer"}, "ID": 2}],
     "transitions": {"RESUME": "Resume"}},
    {"name": "PauseNobody", "actions": [{"type": "EXSchedulePause", "ID": 1}], "transitions": {"RESUME": "Resume"}}]}]})";

TEST_F(ScheduleActionsTest, PausedTimerWaitsForItsResume) {
  LoadTimer(R"({"type": "EXSchedule", "ID": 1, "Interval": 1, "Pasued": true, "Event": "TICK"})", kSwitch);
  host.StepSeconds(2);
  EXPECT_TRUE(Ticks().empty());
  Machine("Switch").SendEvent("RESUME");
  const float resumed = host.engine().time().time;
  host.StepSeconds(2);
  ExpectTimes(Since(resumed), {1, 2});
}

TEST_F(ScheduleActionsTest, PausingPartOfAnIntervalShiftsTheNextTickByThePause) {
  // The entry frame counts: one second after entry is three quarter-second frames later.
  const float t0 = LoadTimer(R"({"type": "EXSchedule", "ID": 1, "Interval": 2, "Event": "TICK"})", kSwitch);
  host.StepSeconds(0.75f);  // halfway through the first interval
  StateMachine& sw = Machine("Switch");
  // The wrong ID and an object without timers change nothing.
  sw.SendEvent("PAUSE_OTHER");
  sw.SendEvent("RESUME");
  sw.SendEvent("PAUSE");
  sw.SendEvent("PAUSE_NOBODY");
  EXPECT_EQ(GameObject::Find("Switch")->GetComponent<EXScheduleCom>(), nullptr);
  host.StepSeconds(3);
  EXPECT_TRUE(Ticks().empty());
  sw.SendEvent("RESUME");
  host.StepSeconds(3);
  // Resumed at 4 with one second of the interval left.
  ExpectTimes(Since(t0), {5, 7});
}

TEST_F(ScheduleActionsTest, DestroyingTheObjectStopsAllItsTimers) {
  LoadTimer(R"({"type": "EXSchedule", "ID": 1, "Interval": 0.25, "ExitRemove": false, "Event": "TICK"},
               {"type": "EXSchedule", "ID": 2, "Interval": 0.5, "ExitRemove": false, "Event": "TICK"})");
  GameObject* timer = GameObject::Find("Timer");
  auto* com = timer->GetComponent<EXScheduleCom>();
  ASSERT_NE(com, nullptr) << "added on demand";
  EXPECT_NE(com->Find(1), nullptr);
  EXPECT_NE(com->Find(2), nullptr);
  EXPECT_EQ(Zarn::ZRSchedule::SP()->Count(), baseline + 2);
  host.Step(4);
  const std::size_t before = Ticks().size();
  EXPECT_GT(before, 0u);

  Destroy(timer);
  host.Step();  // destroyed at the end of this frame
  const std::size_t atDestroy = Ticks().size();
  host.StepSeconds(2);
  EXPECT_EQ(Ticks().size(), atDestroy);
  EXPECT_EQ(Zarn::ZRSchedule::SP()->Count(), baseline);
}

TEST_F(ScheduleActionsTest, ATimerSharingAnIdIsStillRemovedWithItsAction) {
  // Two timers under one ID: the record keeps one, and neither may outlive its action.
  LoadTimer(R"({"type": "EXSchedule", "ID": 7, "Interval": 0.25, "ExitRemove": false, "Event": "TICK"},
               {"type": "EXSchedule", "ID": 7, "Interval": 0.5, "ExitRemove": false, "Event": "TICK"})");
  EXPECT_EQ(Zarn::ZRSchedule::SP()->Count(), baseline + 2);
  Destroy(GameObject::Find("Timer"));
  host.Step(2);
  EXPECT_EQ(Zarn::ZRSchedule::SP()->Count(), baseline);
  host.StepSeconds(1);
}

}  // namespace
