#include "framework/ZRSchedule.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "engine/core/object.h"

namespace Zarn {
namespace {

// A registered object: its handler notes the frame it ran in and what it got.
struct Probe {
  std::string name;
  std::vector<std::string>* trace = nullptr;
  std::vector<int> frames;
  std::vector<float> args;
  const int* frame = nullptr;
  std::function<void()> onCall;
  void Tick(float dt) {
    frames.push_back(*frame);
    args.push_back(dt);
    if (trace) trace->push_back(name);
    if (onCall) onCall();
  }
  ZRLoopHandler H() { return ZRLoopHandler(this, &Probe::Tick); }
};

class ScheduleTest : public ::testing::Test {
 protected:
  Probe& Make(std::string name) {
    probes.push_back(std::make_unique<Probe>());
    Probe& p = *probes.back();
    p.name = std::move(name);
    p.trace = &trace;
    p.frame = &frame;
    return p;
  }
  void Step(int frames = 1, float dt = 0.25f) {
    for (int i = 0; i < frames; ++i) {
      ++frame;
      sched.Update(dt);
    }
  }

  ZRSchedule sched;
  int frame = 0;
  std::vector<std::string> trace;
  std::vector<std::unique_ptr<Probe>> probes;
};

struct TimerCase {
  const char* name;
  float interval, delay;
  int repeat;
  int frames;
  std::vector<int> calls;
  int goneAfter;  // frame at whose end the timer is purged; 0 = never
};

class TimerFramesTest : public ScheduleTest, public ::testing::WithParamInterface<TimerCase> {};

TEST_P(TimerFramesTest, CallsOnExpectedFramesAtQuarterSecondFrames) {
  const TimerCase& c = GetParam();
  Probe& p = Make("t");
  sched.AddScheduleTimer(p.H(), &p, c.interval, c.delay, c.repeat, 1000, false);
  for (int f = 1; f <= c.frames; ++f) {
    Step();
    const bool expectGone = c.goneAfter > 0 && f >= c.goneAfter;
    EXPECT_EQ(sched.Find(p.H(), &p) == nullptr, expectGone) << "after frame " << f;
  }
  EXPECT_EQ(p.frames, c.calls);
  EXPECT_TRUE(std::all_of(p.args.begin(), p.args.end(), [](float a) { return a == 0.0f; }))
      << "timer handlers always receive 0";
}

INSTANTIATE_TEST_SUITE_P(
    Table, TimerFramesTest,
    ::testing::Values(TimerCase{"Repeat3", 1, 0, 3, 16, {4, 8, 12}, 12},
                      // The delayed call leaves 0.75 s elapsed, so the next one comes a frame later.
                      TimerCase{"DelayedForever", 0.5f, 1, -1, 12, {4, 5, 7, 9, 11}, 0},
                      // The delayed call counts as one of the repeats.
                      TimerCase{"DelayedRepeat2", 1, 0.5f, 2, 8, {2, 5}, 5},
                      TimerCase{"DelayAtLeastIntervalFiresNextFrame", 0.25f, 0.75f, 3, 8, {3, 4, 5}, 5},
                      // Intervals shorter than a frame still give one call per frame.
                      TimerCase{"ShortIntervalOncePerFrame", 0.1f, 0, 3, 5, {1, 2, 3}, 3},
                      TimerCase{"ZeroIntervalEveryFrame", 0, 0, -1, 3, {1, 2, 3}, 0}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(ScheduleTest, PrioritiesRunLowestFirstWhateverTheAddOrder) {
  std::array<int, 3> order = {0, 1, 2};
  do {
    ZRSchedule s;
    Probe& e = Make("entry");
    Probe& t = Make("timer");
    Probe& r = Make("render");
    std::array<std::function<void()>, 3> adds = {[&] { s.AddScheduleEntry(e.H(), &e, false); },
                                                 [&] { s.AddScheduleTimer(t.H(), &t, 0.0f, false); },
                                                 [&] { s.AddScheduleRender(r.H(), &r, false); }};
    for (int i : order) adds[static_cast<std::size_t>(i)]();
    trace.clear();
    s.Update(0.25f);
    s.Update(0.25f);
    EXPECT_EQ(trace, (std::vector<std::string>{"entry", "timer", "render", "entry", "timer", "render"}))
        << "order " << order[0] << order[1] << order[2];
  } while (std::next_permutation(order.begin(), order.end()));
}

TEST_F(ScheduleTest, EntriesGetFrameDeltaAndCustomPrioritiesSort) {
  Probe& late = Make("p700");
  Probe& early = Make("p100");
  sched.AddScheduleEntry(late.H(), &late, 700, false);
  sched.AddScheduleEntry(early.H(), &early, 100, false);
  Step(1, 0.5f);
  EXPECT_EQ(trace, (std::vector<std::string>{"p100", "p700"}));
  EXPECT_EQ(late.args, (std::vector<float>{0.5f}));
}

TEST_F(ScheduleTest, ReaddingEntryChangesOnlyPausedFlag) {
  Probe& a = Make("a500");
  Probe& b = Make("b600");
  sched.AddScheduleEntry(a.H(), &a, false);
  sched.AddScheduleEntry(b.H(), &b, 600, false);
  sched.AddScheduleEntry(a.H(), &a, 700, true);
  Step();
  EXPECT_EQ(trace, (std::vector<std::string>{"b600"}));
  sched.AddScheduleEntry(a.H(), &a, 700, false);
  trace.clear();
  Step();
  EXPECT_EQ(trace, (std::vector<std::string>{"a500", "b600"}));
  EXPECT_EQ(sched.Count(), 2u);
}

TEST_F(ScheduleTest, ReaddingTimerRestartsItWithNewParameters) {
  Probe& p = Make("t");
  Probe& mid = Make("p1500");
  sched.AddScheduleEntry(mid.H(), &mid, 1500, false);
  sched.AddScheduleTimer(p.H(), &p, 1.0f, false);
  Step(3);
  EXPECT_TRUE(p.frames.empty());
  // Restart with a shorter interval and a priority beyond the 1500 entry.
  sched.AddScheduleTimer(p.H(), &p, 0.5f, 0, 1, 2000, false);
  trace.clear();
  Step(2);
  EXPECT_EQ(p.frames, (std::vector<int>{5}));
  EXPECT_EQ(trace, (std::vector<std::string>{"p1500", "p1500", "t"}));
  EXPECT_EQ(sched.Find(p.H(), &p), nullptr) << "repeat 1 is done";
}

TEST_F(ScheduleTest, SelfRemovalAndRemovalOfLaterEntryDuringWalk) {
  Probe& self = Make("self");
  Probe& victim = Make("victim");
  sched.AddScheduleEntry(self.H(), &self, 100, false);
  sched.AddScheduleEntry(victim.H(), &victim, 200, false);
  self.onCall = [&] {
    sched.RemoveSchedule(self.H(), &self);
    sched.RemoveSchedule(ZRLoopHandler(&victim, &Probe::Tick), &victim);
  };
  Step(3);
  EXPECT_EQ(self.frames, (std::vector<int>{1}));
  EXPECT_TRUE(victim.frames.empty());
  EXPECT_EQ(sched.Count(), 0u) << "purged at the end of the same frame";
  EXPECT_FALSE(sched.HasTarget(&self));
}

TEST_F(ScheduleTest, HandlerAddedDuringWalkRunsFromNextFrame) {
  Probe& adder = Make("adder");
  Probe& added = Make("added");
  sched.AddScheduleEntry(adder.H(), &adder, false);
  // Lower priority than the adder, so after the sort it runs first.
  adder.onCall = [&] { sched.AddScheduleEntry(added.H(), &added, 10, false); };
  Step();
  EXPECT_EQ(trace, (std::vector<std::string>{"adder"}));
  trace.clear();
  Step();
  EXPECT_EQ(trace, (std::vector<std::string>{"added", "adder"}));
}

TEST_F(ScheduleTest, PausedTimerKeepsItsElapsedTime) {
  Probe& p = Make("t");
  sched.AddScheduleTimer(p.H(), &p, 1.0f, false);
  Step(2);
  sched.PauseShcedule(p.H(), &p);
  Step(3);
  sched.ResumeShcedule(p.H(), &p);
  Step(2);
  EXPECT_EQ(p.frames, (std::vector<int>{7}));
}

TEST_F(ScheduleTest, MarkedRegistrationCannotBePausedAndIsRevivedByAdd) {
  Probe& p = Make("p");
  sched.AddScheduleEntry(p.H(), &p, false);
  p.onCall = [&] {
    if (p.frames.size() == 1) {
      sched.RemoveSchedule(p.H(), &p);
      sched.PauseShcedule(p.H(), &p);
      sched.AddScheduleEntry(p.H(), &p, false);
      sched.RemoveSchedule(p.H(), &p);
      sched.AddScheduleEntry(p.H(), &p, false);
    }
  };
  Step(3);
  EXPECT_EQ(p.frames, (std::vector<int>{1, 2, 3}));
  ASSERT_NE(sched.Find(p.H(), &p), nullptr);
  EXPECT_FALSE(sched.Find(p.H(), &p)->pasued());
}

TEST_F(ScheduleTest, RemoveAllMarksEveryRegistrationOfTarget) {
  struct Two {
    int a = 0, b = 0;
    void A(float) { ++a; }
    void B(float) { ++b; }
  } two;
  Probe& other = Make("other");
  sched.AddScheduleEntry(ZRLoopHandler(&two, &Two::A), &two, false);
  sched.AddScheduleTimer(ZRLoopHandler(&two, &Two::B), &two, 0.0f, false);
  sched.AddScheduleEntry(other.H(), &other, false);
  Step();
  sched.RemoveAllSchedule(&two);
  sched.RemoveAllSchedule(&two);
  Step(2);
  EXPECT_EQ(two.a, 1);
  EXPECT_EQ(two.b, 1);
  EXPECT_FALSE(sched.HasTarget(&two));
  EXPECT_EQ(other.frames.size(), 3u);
  EXPECT_EQ(sched.Count(), 1u);
}

TEST_F(ScheduleTest, UnknownRegistrationsAreIgnored) {
  Probe& p = Make("p");
  Probe& q = Make("q");
  sched.PauseShcedule(p.H(), &p);
  sched.ResumeShcedule(p.H(), &p);
  sched.RemoveSchedule(p.H(), &p);
  sched.RemoveAllSchedule(&p);
  sched.AddScheduleEntry(p.H(), &p, false);
  sched.RemoveSchedule(q.H(), &p);  // right target, wrong handler
  Step();
  EXPECT_EQ(p.frames, (std::vector<int>{1}));
}

TEST_F(ScheduleTest, HandlerAddedAgainAsOtherKindKeepsItsFirstKind) {
  Probe& p = Make("p");
  sched.AddScheduleEntry(p.H(), &p, false);
  sched.AddScheduleTimer(p.H(), &p, 10.0f, false);
  Step(2, 0.5f);
  EXPECT_EQ(p.args, (std::vector<float>{0.5f, 0.5f}));
  ASSERT_NE(sched.Find(p.H(), &p), nullptr);
  EXPECT_EQ(sched.Find(p.H(), &p)->type(), ZRScheduleType::SCHEDULE);
}

TEST_F(ScheduleTest, IdsCountUpFromTheLastOneHandedOut) {
  Probe& p = Make("p");
  Probe& q = Make("q");
  const int before = ZRBasicSchedule::Schedule_ID;
  sched.AddScheduleEntry(p.H(), &p, false);
  sched.AddScheduleRender(q.H(), &q, false);
  EXPECT_EQ(sched.Find(p.H(), &p)->ID(), before + 1);
  EXPECT_EQ(sched.Find(q.H(), &q)->ID(), before + 2);
  EXPECT_EQ(sched.Find(q.H(), &q)->priority(), ZRScheduleRender::RENDER_PRIORITY);
}

// Regression: targets were told apart by address alone, so an engine object
// built where a destroyed one lived, before the purge, revived the destroyed
// one's registration with its old priority instead of getting its own.
TEST_F(ScheduleTest, AnObjectBuiltWhereARemovedOneLivedGetsItsOwnRegistration) {
  struct Ticker : engine::Object {
    std::string name;
    std::vector<std::string>* trace = nullptr;
    void Tick(float) { trace->push_back(name); }
  };
  alignas(Ticker) std::byte room[sizeof(Ticker)];
  Probe& mid = Make("p1000");
  sched.AddScheduleEntry(mid.H(), &mid, 1000, false);

  auto* former = new (room) Ticker();
  former->name = "former p100";
  former->trace = &trace;
  sched.AddScheduleEntry(ZRLoopHandler(former, &Ticker::Tick), former, 100, false);
  Step();
  EXPECT_EQ(trace, (std::vector<std::string>{"former p100", "p1000"}));
  const std::int32_t formerID = sched.Find(ZRLoopHandler(former, &Ticker::Tick), former)->ID();
  // Removed as components remove theirs when they go; the purge comes with
  // the next walk.
  sched.RemoveAllSchedule(former);
  former->~Ticker();

  auto* next = new (room) Ticker();
  ASSERT_EQ(static_cast<const void*>(next), static_cast<const void*>(room));
  next->name = "new p2000";
  next->trace = &trace;
  const ZRLoopHandler handler(next, &Ticker::Tick);
  sched.AddScheduleEntry(handler, next, 2000, false);
  ASSERT_NE(sched.Find(handler, next), nullptr);
  EXPECT_NE(sched.Find(handler, next)->ID(), formerID);
  EXPECT_EQ(sched.Find(handler, next)->priority(), 2000);
  trace.clear();
  Step(2);
  EXPECT_EQ(trace, (std::vector<std::string>{"p1000", "new p2000", "p1000", "new p2000"}));
  EXPECT_TRUE(sched.HasTarget(next));
  EXPECT_EQ(sched.Count(), 2u);
  sched.RemoveAllSchedule(next);
  Step();
  EXPECT_FALSE(sched.HasTarget(next));
  next->~Ticker();
}

TEST(ScheduleInstance, TimerOutsideTheInstanceRemovesItselfThroughItsOwner) {
  // Ends through the scheduler that holds it, not through SP(), which is
  // empty here.
  ASSERT_EQ(ZRSchedule::SP(), nullptr);
  ZRSchedule s;
  int calls = 0;
  struct T {
    int* calls;
    void Tick(float) { ++*calls; }
  } t{&calls};
  s.AddScheduleTimer(ZRLoopHandler(&t, &T::Tick), &t, 0.0f, 0.0f, 1, 1000, false);
  s.Update(0.1f);
  s.Update(0.1f);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(s.Count(), 0u);
}

}  // namespace
}  // namespace Zarn
