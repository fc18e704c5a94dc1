// The level movers: the sampled curve, the runner's lanes and bounce, the
// tile strip, the swing and its band, the timed slider, the curved flight,
// the camera slide, and what each does with fields it cannot work without.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/ui/slider.h"
#include "game/behaviours/GnMovers.h"
#include "game/behaviours/GnUpdateSliderValue.h"
#include "game/behaviours/Utils.h"
#include "movement_fixture.h"

using engine::GameObject;
using engine::Vec3;

namespace {

// Base fixture for the mover tests. A test writes a tuning row where it needs one, loads a small
// JSON scene, advances the host frame by frame and then compares transforms, flags and machine
// states. A frame is 1/60 of a second, so 60 steps at speed 2 carry an object 2 units.
class Movers : public MoverScene {
 protected:
  // The tuning row is written before the object is loaded, and one frame is run so the component
  // has started and taken its lane. The pointer belongs to the scene and dangles once the runner
  // is destroyed. A second call in one process should pass the same lanes, since the table is
  // loaded once.
  GnMoveHorizontal* LoadRunner(const std::string& lanes) {
    Tuning(lanes);
    host.LoadObjects(R"({"objects": [{"name": "Runner", "components": [{"type": "GnMoveHorizontal"}]}]})");
    host.Step();
    return GameObject::Find("Runner")->GetComponent<GnMoveHorizontal>();
  }
  // Steps until the runner's move is over, recording its x each frame.
  std::vector<float> RunMove(GnMoveHorizontal& m) {
    std::vector<float> xs;
    // The limit of 600 frames, ten seconds, keeps a runner that does not finish from hanging the
    // test. The frame that clears isRun is recorded too, so the last entry is the resting place.
    for (int i = 0; i < 600 && m.isRun; ++i) {
      host.Step();
      xs.push_back(T("Runner").localPosition().x);
    }
    return xs;
  }
};

// The arguments run origin, target, control, with the control point last. Indices 0 to 40 hold the
// samples and index 41 the appended target. The size check is an ASSERT because pts[20] and
// pts[40] are read further down.
TEST(Curve, FortySamplesGiveFortyTwoPointsEndingAtTheTargetWithItsZ) {
  const Vec3 origin(1, 2, 5), target(4, -3, 7), control(0, 6, 9);
  const std::vector<Vec3> pts = Utils::Instance()->GetBersaier2(40, origin, target, control);
  ASSERT_EQ(pts.size(), 42u) << "single-precision steps of 1/40 stay below 1 for a 41st sample";
  EXPECT_EQ(pts.front(), Vec3(1, 2, 0)) << "curve points drop z";
  EXPECT_EQ(pts.back(), target) << "the target closes the list, z included";
  EXPECT_EQ(pts[40].z, 0);
  // The target is flattened to z = 0 first, because the sample has no z and a difference of 7
  // would swamp the tolerance.
  EXPECT_NEAR((pts[40] - Vec3(target.x, target.y, 0)).Length(), 0, 1e-4) << "the 41st sample lies at t just below 1";
  // The middle sample bends toward the control point: B(0.5) = o/4 + p/2 + t/4.
  EXPECT_NEAR(pts[20].x, 0.25f * 1 + 0.5f * 0 + 0.25f * 4, 1e-4);
  // Index 20 is t = 20/40. Here y is 0.5 + 3 - 0.75 = 2.75, and x on the line above is 0.25 + 0 +
  // 1 = 1.25.
  EXPECT_NEAR(pts[20].y, 0.25f * 2 + 0.5f * 6 + 0.25f * -3, 1e-4);
}

TEST(Curve, ACountBelowOneGivesNoPointsInsteadOfLoopingForever) {
  EXPECT_TRUE(Utils::Instance()->GetBersaier2(0, Vec3(), Vec3(1, 1), Vec3()).empty());
  EXPECT_TRUE(Utils::Instance()->GetBersaier2(-3, Vec3(), Vec3(1, 1), Vec3()).empty());
  // One is the smallest count that gives a curve: the sample at t = 0 and the appended target, so
  // two points.
  EXPECT_EQ(Utils::Instance()->GetBersaier2(1, Vec3(), Vec3(1, 1, 2), Vec3()).size(), 2u);
}

TEST(Curve, TheRandomCubicRepeatsForOneSeedAndRunsFromTargetToOrigin) {
  auto make = [](std::uint32_t seed) {
    // Seeding right before the build makes the control points depend on the seed alone, not on
    // what was drawn earlier. Without it, a and b would continue one sequence and differ.
    engine::Random::Current().Seed(seed);
    // The leading :: is needed. Inside a test body the plain name Test finds the base class
    // testing::Test, not the game's global type.
    return ::Test(100, Vec3(0, 0, 0), Vec3(3, 4, 0));
  };
  const ::Test a = make(7), b = make(7), c = make(8);
  // 100 single-precision steps of 0.01 stay below 1: a 101st sample, and
  // no end point appended.
  ASSERT_EQ(a.posList.size(), 101u);
  EXPECT_EQ(a.posList.front(), Vec3(3, 4, 0)) << "t = 0 is the target";
  EXPECT_EQ(a._mPoint1, b._mPoint1);
  EXPECT_EQ(a._mPoint2, b._mPoint2);
  EXPECT_NE(a._mPoint1, c._mPoint1);
  // The first control point lies within 0.6 of the distance (5) of the target.
  EXPECT_LE((a._mPoint1 - Vec3(3, 4, 0)).Length(), 3.0f + 1e-4f);
}

// The middle lane, or the right one of the two middle lanes. (One case per
// process: the tuning table is loaded once.)
struct LaneCase {
  // Lane x positions as a comma-separated list, in the form Tuning takes.
  const char* lanes;
  // Expected zero-based start index, which is the number of lanes halved and rounded down: 5 lanes
  // give 2, 4 give 2, 3 give 1 and 2 give 1.
  int lane;
};
// WithParamInterface adds the parameter alone. TestWithParam would bring in a second testing::Test
// base beside the one Movers already has.
class RunnerLanes : public Movers, public testing::WithParamInterface<LaneCase> {};

TEST_P(RunnerLanes, TheRunnerStartsInTheMiddleLane) {
  GnMoveHorizontal* m = LoadRunner(GetParam().lanes);
  EXPECT_EQ(m->curIndex, GetParam().lane);
}
INSTANTIATE_TEST_SUITE_P(Counts, RunnerLanes,
                         testing::Values(LaneCase{"-4, -2, 0, 2, 4", 2}, LaneCase{"-3, -1, 1, 3", 2},
                                         LaneCase{"-2, 0, 2", 1}, LaneCase{"-1, 1", 1}));

TEST_F(Movers, ALaneChangeGlidesToTheNextLaneAtTheTunedSpeed) {
  GnMoveHorizontal* m = LoadRunner("-2.1, 0, 2.1");
  // The runner starts on index 1 at x = 0, so this move ends on index 0 at x = -2.1.
  m->MoveToLeftFunc();
  const std::vector<float> xs = RunMove(*m);
  EXPECT_EQ(m->curIndex, 0);
  // The landing has to hit the lane's own value. A glide that merely stopped when close could be
  // off by up to a frame's travel, 3.5 / 60 or about 0.06.
  EXPECT_FLOAT_EQ(T("Runner").localPosition().x, -2.1f);
  // 2.1 units at 3.5 units a second: 0.6 s, 36 frames (one more to land).
  EXPECT_NEAR(static_cast<double>(xs.size()), 36, 2);
  // Read backwards the values must rise, which means that in frame order x falls from 0 to -2.1 or
  // stays level.
  EXPECT_TRUE(std::is_sorted(xs.rbegin(), xs.rend())) << "the glide never turns back";
  m->MoveToRightFunc();
  m->MoveToRightFunc();  // ignored: a move is running
  RunMove(*m);
  // Two calls were made but the index went from 0 to 1, not 2, so the second was dropped rather
  // than queued.
  EXPECT_EQ(m->curIndex, 1);
  EXPECT_FLOAT_EQ(T("Runner").localPosition().x, 0);
}

// At either edge the runner swings out by OffsetX at half speed and comes
// back to the lane it was on.
TEST_F(Movers, AMoveOffTheEdgeBouncesOutAndBack) {
  struct Case {
    bool left;
    // The lane is the x of the edge, and the peak lies 0.6 beyond it: -2.1 - 0.6 = -2.7 on the
    // left, 2.1 + 0.6 = 2.7 on the right.
    float lane, peak;
  } cases[] = {{true, -2.1f, -2.7f}, {false, 2.1f, 2.7f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.left ? "left" : "right");
    GnMoveHorizontal* m = LoadRunner("-2.1, 0, 2.1");
    // This first move takes the runner from the middle to the edge lane. The same call made again
    // below has no lane left to go to and starts the bounce.
    c.left ? m->MoveToLeftFunc() : m->MoveToRightFunc();
    RunMove(*m);
    const int edge = m->curIndex;
    c.left ? m->MoveToLeftFunc() : m->MoveToRightFunc();
    // Checked before a frame has run: the call itself decides that this move is a bounce.
    EXPECT_TRUE(m->isReback);
    const std::vector<float> xs = RunMove(*m);
    EXPECT_EQ(m->curIndex, edge) << "a bounce keeps the lane";
    EXPECT_FLOAT_EQ(T("Runner").localPosition().x, c.lane);
    const float peak = c.left ? *std::min_element(xs.begin(), xs.end()) : *std::max_element(xs.begin(), xs.end());
    // At half speed a frame covers about 0.03 units, so a tolerance of 1e-4 demands that some
    // frame ends on the turning point itself, neither short of it nor past it.
    EXPECT_NEAR(peak, c.peak, 1e-4);
    // 0.6 out and 0.6 back at 1.75 units a second: about 41 frames in all.
    EXPECT_NEAR(static_cast<double>(xs.size()), 41, 3);
    // The next pass loads another object named Runner and finds it by name, so the old one has to
    // be gone by then. The extra frame lets the destruction finish.
    engine::Destroy(&m->gameObject());
    host.Step();
  }
}

TEST_F(Movers, TheStopEventFreezesTheRunnerMidMove) {
  GnMoveHorizontal* m = LoadRunner("-2.1, 0, 2.1");
  m->MoveToRightFunc();
  // Ten frames at 3.5 units a second come to about 0.58 units, well inside the 2.1 to the next
  // lane, so the event arrives in mid-glide.
  host.Step(10);
  Gn::GnEventManager::Instance()->ExecuteEvent(Gn::GnEventName::Level22StopMove);
  const float x = T("Runner").localPosition().x;
  EXPECT_GT(x, 0);
  EXPECT_LT(x, 2.1f);
  // An unstopped glide needs about 36 frames, so 60 would have carried the runner to its lane.
  host.Step(60);
  EXPECT_FLOAT_EQ(T("Runner").localPosition().x, x);
  m->MoveToLeftFunc();
  host.Step(60);
  EXPECT_FLOAT_EQ(T("Runner").localPosition().x, x) << "later moves are ignored";
}

TEST_F(Movers, ATileThatReachesTheSpacingJumpsBackBeforeItMoves) {
  // The last value, 2.0, is the background speed that the strip moves at. The runner's 3.5 and 0.6
  // play no part here.
  Tuning("-1, 1", 3.5, 0.6, 2.0);
  host.LoadObjects(R"({"objects": [{"name": "A", "id": "a"}, {"name": "B", "id": "b"},
      {"name": "Strip", "components": [{"type": "GnItemMove", "isX": true, "offsetValue": 10,
        "trans": [{"ref": "a"}, {"ref": "b"}]}]}]})");
  // On start the tiles are laid out from their order in trans: the first at 0, the second at
  // offsetValue, 10.
  host.Step();
  EXPECT_EQ(T("A").localPosition().x, 0);
  EXPECT_EQ(T("B").localPosition().x, 10) << "the second tile starts one spacing on";
  host.Step(10);
  EXPECT_EQ(T("A").localPosition().x, 0) << "idle until the start event";
  Gn::GnEventManager::Instance()->ExecuteEvent(Gn::GnEventName::Level22StartMove);
  host.Step();
  EXPECT_NEAR(T("A").localPosition().x, 2.0f / 60, 1e-5) << "the speed is the tuning row's";
  // The order within a frame matters. B stands at the spacing, so it is first put at -10 and then
  // moved by 2/60 like A, which keeps the tiles exactly one spacing apart. Moving before the jump
  // would lose that step and leave the gap uneven.
  EXPECT_NEAR(T("B").localPosition().x, -10 + 2.0f / 60, 1e-5) << "B was at 10: jumped to -10, then moved";
  Gn::GnEventManager::Instance()->ExecuteEvent(Gn::GnEventName::Level22StopMove);
  // Taken after the stop event, so the five frames that follow must add nothing.
  const float a = T("A").localPosition().x;
  host.Step(5);
  EXPECT_EQ(T("A").localPosition().x, a);
}

// Slow names neither speed nor axis, so it gets the tuning row's 2.0 and moves along y. Fast keeps
// its own -6, sign included, and isX turns it onto x. Sixty frames are one second, so the
// distances equal the speeds.
TEST_F(Movers, ASelfMoverTakesTheBackgroundSpeedWhenItsOwnIsZero) {
  Tuning("-1, 1", 3.5, 0.6, 2.0);
  host.LoadObjects(R"({"objects": [{"name": "Slow", "components": [{"type": "GnMoveSelf"}]},
      {"name": "Fast", "components": [{"type": "GnMoveSelf", "speed": -6, "isX": true}]}]})");
  host.Step();
  Gn::GnEventManager::Instance()->ExecuteEvent(Gn::GnEventName::Level22StartMove);
  host.Step(60);
  EXPECT_NEAR(T("Slow").localPosition().y, 2.0f, 1e-3);
  EXPECT_NEAR(T("Fast").localPosition().x, -6.0f, 1e-3);
  EXPECT_EQ(T("Fast").localPosition().y, 0);
}

class Swing : public MoverScene {
 protected:
  // Builds a level path 4 units long, from (-2, 1) to (2, 1), and a mark at targetX that is the
  // centre of the judged band. Bob refers to the three by id, and gets a machine with the states
  // Good and Bad. The swing does not run until Init is called.
  void Load(float speed, float targetX = 0) {
    host.LoadObjects(R"({"objects": [{"name": "P0", "id": "p0", )" + At(-2, 1) + R"(}, {"name": "P1", "id": "p1", )" +
                     At(2, 1) + R"(}, {"name": "Mark", "id": "mark", )" + At(targetX, 1) + R"(},
        {"name": "Bob", "components": [{"type": "GnMoveRepeat", "speed": )" +
                     std::to_string(speed) +
                     R"(, "MoveRageTrans": [{"ref": "p0"}, {"ref": "p1"}], "targetTrans": {"ref": "mark"}},
          )" + Machine({"Good", "Bad"}) +
                     R"(]}]})");
    host.Step();
    swing = GameObject::Find("Bob")->GetComponent<GnMoveRepeat>();
  }
  // Set anew by Load, and dangling once the test destroys Bob.
  GnMoveRepeat* swing = nullptr;
};

// speed 1 swings back along the path; any other speed runs its pass and
// starts again at the first point.
TEST_F(Swing, TheTwoSpeedModes) {
  struct Case {
    float speed;
    // Expected x after 0.25, 1.25 and 2.25 seconds. The speed acts as the seconds one pass takes:
    // with 1 the bob covers 4 units a second and is on its way back at 1.25 s, at 2 - 1 = 1. With
    // 2 it covers 2 units a second, reaches 0.5 at 1.25 s, and at 2.25 s is 0.25 s into a fresh
    // pass, at -1.5.
    float at0_25s, at1_25s, at2_25s;
  } cases[] = {{1, -1, 1, -1}, {2, -1.5f, 0.5f, -1.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.speed);
    Load(c.speed);
    EXPECT_EQ(T("Bob").position(), Vec3(-2, 1, 0)) << "placed at the first point";
    swing->Init(0.5f, "Good", "Bad");
    std::vector<float> at;
    host.Step(15);
    at.push_back(T("Bob").position().x);
    for (int s = 0; s < 2; ++s) {
      host.Step(60);
      at.push_back(T("Bob").position().x);
    }
    // At 4 units a second a frame covers about 0.07, so 0.15 allows a slip of some two frames.
    EXPECT_NEAR(at[0], c.at0_25s, 0.15);
    EXPECT_NEAR(at[1], c.at1_25s, 0.15);
    EXPECT_NEAR(at[2], c.at2_25s, 0.15);
    engine::Destroy(&swing->gameObject());
    for (const char* n : {"P0", "P1", "Mark"}) engine::Destroy(GameObject::Find(n));
    host.Step();
  }
}

// The mark is at 0.5 and the band reaches 0.5 to either side, edge included: the offset -0.5 puts
// the bob at 0, exactly on the edge, and still counts as Good, while 0.6 on either side is Bad.
TEST_F(Swing, StoppingIsJudgedAgainstTheBandAfterPausingTheSlider) {
  struct Case {
    float off;
    const char* state;
  } cases[] = {{0.3f, "Good"}, {-0.5f, "Good"}, {0.6f, "Bad"}, {-0.6f, "Bad"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.off);
    Load(1, 0.5f);
    int pauses = 0;
    // The counter is a local of this pass and is updated by the listener, so the listener must not
    // outlive it. ClearDic at the end of the pass drops it.
    Count(Gn::GnEventName::PauseSliderChange, pauses);
    swing->Init(0.5f, "Good", "Bad");
    host.Step();
    // Stopping without judging first lets the bob be placed by hand. The second stop then judges
    // that place, and no frame runs in between that could move it.
    swing->StopRun(false);
    T("Bob").SetPosition(Vec3(0.5f + c.off, 1, 0));
    swing->StopRun(true);
    EXPECT_EQ(pauses, 2) << "every stop pauses the slider";
    EXPECT_EQ(StateOf("Bob"), c.state);
    EXPECT_FALSE(swing->isRun);
    engine::Destroy(&swing->gameObject());
    for (const char* n : {"P0", "P1", "Mark"}) engine::Destroy(GameObject::Find(n));
    host.Step();
    Gn::GnEventManager::Instance()->ClearDic();
  }
}

class SliderSwing : public Swing {
 protected:
  // The second load adds the timer beside the swing and does not replace it. Nothing links the two
  // in the scene data; they affect each other through events.
  void LoadBoth() {
    Load(1);
    host.LoadObjects(R"({"objects": [{"name": "Timer", "components": [{"type": "Slider"},
        {"type": "GnUpdateSliderValue"}, )" +
                     Machine({"TimeUp"}) + "]}]}");
    host.Step();
    timer = GameObject::Find("Timer")->GetComponent<GnUpdateSliderValue>();
    slider = GameObject::Find("Timer")->GetComponent<engine::Slider>();
  }
  GnUpdateSliderValue* timer = nullptr;
  engine::Slider* slider = nullptr;
};

TEST_F(SliderSwing, AFullSliderStopsTheSwingUnjudgedAndEntersItsState) {
  LoadBoth();
  swing->Init(0.5f, "Good", "Bad");
  timer->Init(2, "TimeUp");
  // Half of the 2-second fill time, hence a value of about 0.5.
  host.Step(60);
  EXPECT_NEAR(slider->value(), 0.5f, 0.02f);
  EXPECT_TRUE(swing->isRun);
  // This makes 122 frames in all, two past the 120 that the fill takes, to leave room for
  // rounding.
  host.Step(62);
  EXPECT_FALSE(swing->isRun) << "the full slider stopped the swing";
  EXPECT_FALSE(timer->mIsRun);
  EXPECT_EQ(StateOf("Timer"), "TimeUp");
  EXPECT_EQ(StateOf("Bob"), "Idle") << "a timed-out swing is not judged";
  const Vec3 p = T("Bob").position();
  host.Step(30);
  EXPECT_EQ(T("Bob").position(), p);
}

TEST_F(SliderSwing, StoppingTheSwingPausesTheSliderWhereItIs) {
  LoadBoth();
  swing->Init(0.5f, "Good", "Bad");
  timer->Init(2, "TimeUp");
  host.Step(30);
  swing->StopRun(true);
  const float v = slider->value();
  // Far more frames than the fill still needed, so a slider left running would be full and its
  // machine in TimeUp.
  host.Step(200);
  EXPECT_EQ(slider->value(), v);
  EXPECT_EQ(StateOf("Timer"), "Idle");
  timer->ResetFunc();
  EXPECT_EQ(slider->value(), 0);
}

// The ball starts at (0, 0). Halfway along, the curve is at half the bend plus a quarter of the
// goal, (1, 1.5) + (1, 0) = (2, 1.5), which is where Spot stands. The flight therefore passes
// through the centre of the 0.5 radius, and JudgeDis gives a miss or a hit depending on when it is
// called.
TEST_F(Movers, ACurvedFlightEndsAtItsTargetFacingAlongThePath) {
  host.LoadObjects(R"({"objects": [{"name": "Goal", "id": "goal", )" + At(4, 0) + R"(},
      {"name": "Bend", "id": "bend", )" +
                   At(2, 3) + R"(}, {"name": "Spot", "id": "spot", )" + At(2, 1.5f) + R"(},
      {"name": "Ball", "components": [{"type": "GnMoveToTargetByCurve", "speed": 6, "fsmName": "Landed",
        "radius": 0.5, "inRadiusFsmName": "Hit", "outRadiusFsmName": "Miss",
        "mTargetTrans": {"ref": "goal"}, "controlTrans": {"ref": "bend"}, "targetShouTrans": {"ref": "spot"}},
        )" + Machine({"Landed", "Hit", "Miss"}) +
                   "]}]}");
  host.Step();
  auto* fly = GameObject::Find("Ball")->GetComponent<GnMoveToTargetByCurve>();
  engine::StateMachine* machine = MachineOf("Ball");
  ASSERT_TRUE(fly->isRun) << "the flight starts when the object is created";
  EXPECT_EQ(fly->pointsList.size(), 42u);
  // Five frames at speed 6 cover about 0.5 units, which leaves the ball some 2 units from Spot and
  // far outside the radius.
  host.Step(5);
  EXPECT_GT(T("Ball").localRotation(), 30) << "climbing toward the bend";
  fly->JudgeDis();
  EXPECT_EQ(StateOf("Ball"), "Miss");
  EXPECT_TRUE(fly->isRun) << "a miss flies on";
  host.Step(180);
  EXPECT_FALSE(fly->isRun);
  EXPECT_EQ(StateOf("Ball"), "Landed");
  EXPECT_NEAR((T("Ball").localPosition() - Vec3(4, 0, 0)).Length(), 0, 0.01);
  EXPECT_LT(T("Ball").localRotation(), -30) << "coming down";

  fly->InitFunc();
  EXPECT_EQ(T("Ball").localPosition(), Vec3(0, 0, 0)) << "a new flight starts from the remembered place";
  // Stops at 0.4, inside the radius of 0.5. A frame moves the ball about 0.1, so it cannot skip
  // the zone. The limit of 120 ends the loop if it does not get there.
  for (int i = 0; i < 120 && (T("Ball").localPosition() - Vec3(2, 1.5f, 0)).Length() > 0.4f; ++i) host.Step();
  fly->JudgeDis();
  EXPECT_NE(machine->activeStateName(), "Miss");
  EXPECT_FALSE(fly->gameObject().activeSelf()) << "a hit hides the object";
  EXPECT_EQ(fly->transform().localPosition(), Vec3(0, 0, 0)) << "and puts it back";
}

TEST_F(Movers, TheSlideDragsTheCameraButNeverPastItsLimit) {
  struct Case {
    bool moveCamera;
    // The limit is 8.55. A dragged camera would follow the 12-unit slide but halts there, from 0
    // as from 8.4. Without dragging, a camera already beyond the limit is still pulled back from
    // 9.5, and one at 3 stays put.
    float cameraStart, cameraEnd;
  } cases[] = {{true, 0, 8.55f}, {true, 8.4f, 8.55f}, {false, 9.5f, 8.55f}, {false, 3, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.moveCamera << " " << c.cameraStart);
    host.LoadObjects(R"({"objects": [{"name": "Cam", "tag": "MainCamera", )" + At(c.cameraStart, 0) +
                     R"(, "components": [{"type": "Camera"}]},
        {"name": "End", "id": "end", )" +
                     At(12, 5) + R"(},
        {"name": "Slider", "components": [{"type": "MoveTotarget", "speed": -1, "fsmName": "There",
           "isMoveCamera": )" +
                     (c.moveCamera ? "true" : "false") + "}, " + Machine({"There"}) + "]}]}");
    host.Step();
    auto* slide = GameObject::Find("Slider")->GetComponent<MoveTotarget>();
    slide->SetTargetPos(&T("End"), "There", true);
    // The target is at (12, 5) and the slider at the origin, so the 5 in y is dropped. The vector
    // points from the target to the slider, and the negative speed in the scene turns the motion
    // toward the target.
    EXPECT_EQ(slide->dir, Vec3(-12, 0, 0)) << "only the chosen axis";
    float camMax = -1e9f;
    for (int i = 0; i < 120 && slide->isRun; ++i) {
      host.Step();
      camMax = std::max(camMax, T("Cam").localPosition().x);
    }
    EXPECT_FALSE(slide->isRun);
    EXPECT_EQ(StateOf("Slider"), "There");
    EXPECT_NEAR(T("Slider").position().x, 12, 0.5);
    // The highest x seen after any frame, so a camera that overshot and was corrected later would
    // fail as well.
    EXPECT_LE(camMax, 8.55f);
    EXPECT_NEAR(T("Cam").localPosition().x, c.cameraEnd, 1e-4);
    for (const char* n : {"Cam", "End", "Slider"}) engine::Destroy(GameObject::Find(n));
    host.Step();
  }
}

// Required scene fields missing: one error naming the object, the field and
// the level, and the behaviour stays still.
struct MissingCase {
  // Used as the test's name suffix, so it may hold only letters, digits and underscores.
  const char* name;
  const char* lanes;  // null: no tuning row at all
  // Entries put inside the scene's objects array. One of them must be named Obj, since the test
  // looks it up.
  const char* objects;
  // Text the error must contain: a field name in most cases, otherwise the row's number or the
  // words fill time.
  const char* field;
};
class MissingFields : public Movers, public testing::WithParamInterface<MissingCase> {};

TEST_P(MissingFields, AreReportedOnceAndNothingMoves) {
  const MissingCase& c = GetParam();
  if (c.lanes) Tuning(c.lanes);
  host.LoadObjects(std::string(R"({"objects": [)") + c.objects + "]}");
  host.Step();
  GameObject* obj = GameObject::Find("Obj");
  // One body serves the different behaviours: GetComponent gives null for those that Obj lacks, so
  // just the calls that suit the case are made.
  if (auto* m = obj->GetComponent<GnMoveHorizontal>()) {
    m->MoveToLeftFunc();
    m->MoveToRightFunc();
  }
  if (auto* m = obj->GetComponent<GnMoveRepeat>()) m->Init(1, "A", "B");
  if (auto* m = obj->GetComponent<GnUpdateSliderValue>()) m->Init(0, "Full");
  Gn::GnEventManager::Instance()->ExecuteEvent(Gn::GnEventName::Level22StartMove);
  host.Step(30);
  // Exactly one error, although the behaviour was started, called and stepped for 30 frames. A
  // report repeated per call or per frame would raise the count.
  EXPECT_EQ(host.log().Count(engine::LogLevel::Error), 1u);
  EXPECT_TRUE(host.log().Contains(engine::LogLevel::Error, "'Obj'"));
  EXPECT_TRUE(host.log().Contains(engine::LogLevel::Error, c.field));
  EXPECT_TRUE(host.log().Contains(engine::LogLevel::Error, "scene '"));
  EXPECT_EQ(obj->transform().localPosition(), Vec3()) << "nothing moved";
}
// The scenes leave out or zero one required thing and keep the rest usable, so the error can be
// tied to it. The function at the end names the tests after their case, as in
// MissingFields.AreReportedOnceAndNothingMoves/OneLane, instead of by index.
INSTANTIATE_TEST_SUITE_P(
    Behaviours, MissingFields,
    testing::Values(
        MissingCase{"OneLane", "0", R"({"name": "Obj", "components": [{"type": "GnMoveHorizontal"}]})",
                    "horizontalXArray"},
        MissingCase{"NoTuningRow", nullptr, R"({"name": "Obj", "components": [{"type": "GnMoveHorizontal"}]})",
                    "104001"},
        MissingCase{"OneTile", "-1, 1",
                    R"({"name": "A", "id": "a"}, {"name": "Obj", "components": [{"type": "GnItemMove",
          "offsetValue": 5, "trans": [{"ref": "a"}]}]})",
                    "trans"},
        MissingCase{"OnePoint", "-1, 1",
                    R"({"name": "A", "id": "a"}, {"name": "Obj", "components": [{"type": "GnMoveRepeat",
          "speed": 1, "MoveRageTrans": [{"ref": "a"}]}]})",
                    "MoveRageTrans"},
        MissingCase{"ZeroPassTime", "-1, 1",
                    R"({"name": "A", "id": "a", "transform": {"position": [0, 0]}}, {"name": "B", "id": "b"},
          {"name": "Obj", "components": [{"type": "GnMoveRepeat", "MoveRageTrans": [{"ref": "a"}, {"ref": "b"}]}]})",
                    "speed"},
        MissingCase{"NoFlightTarget", "-1, 1",
                    R"({"name": "Obj", "components": [{"type": "GnMoveToTargetByCurve", "speed": 1}]})",
                    "mTargetTrans"},
        MissingCase{"ZeroFillTime", "-1, 1",
                    R"({"name": "Obj", "components": [{"type": "Slider"}, {"type": "GnUpdateSliderValue"}]})",
                    "fill time"}),
    [](const testing::TestParamInfo<MissingCase>& i) { return std::string(i.param.name); });

}  // namespace
