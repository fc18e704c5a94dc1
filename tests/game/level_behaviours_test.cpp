// The level behaviours of the timing and dress-up levels, stepped with the
// test host's fixed frame time: the gauge, the drink timer, the countdown
// whose animation speeds up, the scrolling texture, the page flip, hiding
// one by one and the dress-up. Their operations are called by name, as the
// levels' state machines call them.

#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "data/BagItemVoCfgMgr.h"
#include "data/GnLvelClothCfgMgr.h"
#include "engine/anim/animator.h"
#include "engine/core/type_registry.h"
#include "engine/fsm/state_machine.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/image.h"
#include "engine/ui/raw_image.h"
#include "framework/ZREventManager.h"
#include "game/actions/GameActionTypes.h"
#include "game/behaviours/BehaviourTypes.h"
#include "game/behaviours/GnEventManager.h"
#include "game/behaviours/GnGauges.h"
#include "game/behaviours/GnLevelTimers.h"
#include "game/behaviours/GnReplaceCloth2D.h"
#include "support/test_host.h"

using engine::GameObject;
using engine::StateMachine;

namespace {

// Fixture for behaviours that a level's state machine drives. A test builds a small JSON scene
// around one object named "Obj", steps the host, calls operations by method name through the type
// registry, and judges the outcome by the machine's active state, a component's value or the error
// log. The helpers look "Obj" up by name on each call, so a single one should be alive at a time.
// Tests that load several in a row destroy the old one and step a frame before the next Load.
class LevelBehaviours : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& r = engine::TypeRegistry::Global();
    RegisterGameActionTypes(r);
    RegisterBehaviourTypes(r);
    // Both event managers are reached through static accessors and outlive a test, so each test
    // starts with no handlers left over from the one before.
    Gn::GnEventManager::Instance()->ClearDic();
    Zarn::ZREventManager::SetSP(std::make_unique<Zarn::ZREventManager>());
  }
  // The host is a member and is destroyed after TearDown, so objects still loaded at the end of a
  // test are torn down when the ZREventManager is already null.
  void TearDown() override {
    Gn::GnEventManager::Instance()->ClearDic();
    Zarn::ZREventManager::SetSP(nullptr);
  }

  // One object "Obj" with a machine of the named states (the first starts)
  // and the given components.
  GameObject* Load(const std::string& components, const std::vector<std::string>& states = {"Idle", "End"},
                   const std::string& variables = "{}") {
    // Joins the states with commas between them: {"Idle", "End"} gives {"name": "Idle"},{"name":
    // "End"}.
    std::string list;
    for (const std::string& s : states) list += (list.empty() ? "" : ",") + std::string(R"({"name": ")") + s + "\"}";
    // The machine follows the caller's components after a comma, so `components` must not be empty
    // or the JSON would not parse.
    host.LoadObjects(R"({"objects": [{"name": "Obj", "components": [)" + components +
                     R"(, {"type": "StateMachine", "variables": )" + variables + R"(, "states": [)" + list + "]}]}]}");
    // One frame runs before the object is handed out, so values read right after Load are those
    // after the first frame.
    host.Step();
    return GameObject::Find("Obj");
  }
  // Needs a live "Obj" with a StateMachine, as neither lookup is checked for null.
  static std::string State() { return GameObject::Find("Obj")->GetComponent<StateMachine>()->activeStateName(); }
  static void SetState(const std::string& s) { GameObject::Find("Obj")->GetComponent<StateMachine>()->SwitchState(s); }
  // Invokes `method` by its registered name. An argument keeps the exact type it is given in
  // std::any: a string literal would be stored as const char*, which is why callers wrap cloth
  // names in std::string.
  template <class T>
  static void Call(const char* method, std::vector<std::any> args = {}) {
    T* c = GameObject::Find("Obj")->GetComponent<T>();
    // A failed ASSERT returns from this helper alone; the test is marked as failed but carries on
    // after the call.
    ASSERT_NE(c, nullptr);
    engine::TypeRegistry::Global().Invoke(*c, method, args);
  }
  template <class T>
  static T* Get() {
    return GameObject::Find("Obj")->GetComponent<T>();
  }
  // Counts since the log was last cleared, so loops over cases clear it first.
  std::size_t Errors() { return host.log().Count(engine::LogLevel::Error); }

  testing_support::TestHost host;
};

// ---- the gauge ----------------------------------------------------------------

std::string Gauge(float orig, float outTime, float offset = 0.1f) {
  // A gauge whose band is 0.4 to 0.8 and whose loss enters "End". It starts at `orig`, a push adds
  // `offset`, and `outTime` is in seconds.
  return R"({"type": "Image"}, {"type": "GnSetFillCount", "mFsmName": "End", "mAllTime": 1, "mOrigValue": )" +
         std::to_string(orig) + R"(, "mOffsetValue": )" + std::to_string(offset) +
         R"(, "mRangeMin": 0.4, "mRangeMax": 0.8, "mOutTime": )" + std::to_string(outTime) + "}";
}

// A starting fill and out time, with the frame on which the loss must come.
struct GaugeCase {
  const char* what;
  float orig, outTime;
  int framesAlive;  // running frames that pass before the loss; -1: none in 30 frames
};

// The empty case by numbers: 0.02 is 0.0033 after one frame and below zero after the second, so
// one frame passes before the loss. The in-band case goes from 0.79 to 0.29 in 30 frames and is
// below 0.4 for about 7 of them, or 0.12 seconds, well inside its 0.5.
TEST_F(LevelBehaviours, GaugeLosesWhenOutOfBandLongerThanItsOutTimeOrEmpty) {
  // dt 1/60 and mAllTime 1: the gauge drains 1/60 a frame.
  const GaugeCase cases[] = {
      {"in band, drains without a loss for a while", 0.79f, 0.5f, -1},
      {"no out time loses on the first frame even in band", 0.6f, 0, 0},
      {"out of band with no out time loses on the first frame", 0.9f, 0, 0},
      {"out of band may last the out time (6 frames)", 0.3f, 0.1f, 5},
      {"drained empty loses even inside a wide out time", 0.02f, 100, 1},
  };
  for (const GaugeCase& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject* go = Load(Gauge(c.orig, c.outTime));
    EXPECT_FLOAT_EQ(go->GetComponent<engine::Image>()->fillAmount(), c.orig);
    EXPECT_NEAR(Get<GnSetFillCount>()->mOffsetTime, 1.0f / 60.0f, 1e-6f);
    host.Step(3);
    EXPECT_EQ(State(), "Idle") << "nothing happens before StartFunc";
    Call<GnSetFillCount>("StartFunc");
    int passed = -1;
    // `passed` is the zero-based index of the frame that ended in the loss, so 5 means that five
    // frames were survived and the sixth lost. It stays -1 if 30 frames bring no loss.
    for (int f = 0; f < 30 && passed < 0; ++f) {
      host.Step();
      if (State() == "End") passed = f;
    }
    EXPECT_EQ(passed, c.framesAlive);
    // A lost gauge has also stopped itself, without a call to StopFunc.
    if (c.framesAlive >= 0) {
      EXPECT_FALSE(Get<GnSetFillCount>()->mIsRun);
    }
    // The object has to be gone before the next case loads another "Obj", or the lookups by name
    // could find the old one.
    engine::Destroy(go);
    host.Step();
  }
}

// From 0.6 the first frame leaves 0.583. Three taps before the next frame give 0.667, one push of
// 0.1 less one frame's drain, and not the 0.867 that three pushes would make.
TEST_F(LevelBehaviours, GaugePushesOnceAFrameHowEverOftenItIsTapped) {
  Load(Gauge(0.6f, 10, 0.1f));
  Call<GnSetFillCount>("StartFunc");
  host.Step();
  const float before = Get<engine::Image>()->fillAmount();
  Call<GnSetFillCount>("AddFillCount");
  Call<GnSetFillCount>("AddFillCount");
  Call<GnSetFillCount>("AddFillCount");
  host.Step();
  EXPECT_NEAR(Get<engine::Image>()->fillAmount(), before + 0.1f - 1.0f / 60.0f, 1e-5f);
  host.Step();
  EXPECT_NEAR(Get<engine::Image>()->fillAmount(), before + 0.1f - 2.0f / 60.0f, 1e-5f) << "the push is not kept";
  Call<GnSetFillCount>("StopFunc");
  const float stopped = Get<engine::Image>()->fillAmount();
  host.Step(5);
  EXPECT_FLOAT_EQ(Get<engine::Image>()->fillAmount(), stopped);
}

// A push above the band and the drain back into it, three times: each stay
// outside is shorter than the out time, and a stay inside starts the count
// again, so the gauge is not lost.
TEST_F(LevelBehaviours, GaugeCountsOnlyTheCurrentStayOutsideTheBand) {
  // The first push gives 0.6 + 0.25 - 1/60 = 0.833, above the band, and 15 more frames drain it to
  // 0.583. That stay outside is a few frames, shorter than the six of the 0.1 second out time.
  Load(Gauge(0.6f, 0.1f, 0.25f));
  Call<GnSetFillCount>("StartFunc");
  for (int push = 0; push < 3; ++push) {
    SCOPED_TRACE(push);
    Call<GnSetFillCount>("AddFillCount");
    host.Step();
    EXPECT_GT(Get<engine::Image>()->fillAmount(), 0.8f) << "out above the band";
    host.Step(15);
    EXPECT_LT(Get<engine::Image>()->fillAmount(), 0.8f) << "back inside";
    EXPECT_EQ(State(), "Idle");
  }
}

// ---- the drink timer ----------------------------------------------------------

TEST_F(LevelBehaviours, DrinkTimerTakesOneShareAtItsRhythmAndGoesOnAfterEmpty) {
  // The cup is an object of its own, and nothing in the JSON links it to the manager loaded next.
  host.LoadObjects(R"({"objects": [{"name": "Cup", "components": [{"type": "Image"}, {"type": "GnSetKlFill"}]}]})");
  Load(R"({"type": "GnSetKlFillMgr", "mDrinkName": "Drink", "mDrinkCount": 4, "mOffsetTimer": 8})", {"Idle", "Drink"});
  engine::Image* cup = GameObject::Find("Cup")->GetComponent<engine::Image>();
  EXPECT_FLOAT_EQ(cup->fillAmount(), 1);
  Call<GnSetKlFillMgr>("StartFunc");
  // Drinks fall at 2, 4, 6 ... seconds; each check is half a second off one.
  host.StepSeconds(0.5f);
  // 8 seconds over 4 drinks is one every 2 seconds, and each takes a quarter of the cup. Starting
  // half a second in, the loop looks at 1.5 and 2.5, then 3.5 and 4.5, and so on. The second zero
  // is the fifth drink: the cup is empty already, yet the state is still entered.
  const float expected[] = {0.75f, 0.5f, 0.25f, 0, 0};
  for (float fill : expected) {
    SCOPED_TRACE(fill);
    host.StepSeconds(1);
    EXPECT_EQ(State(), "Idle") << "no drink inside the 2 seconds";
    host.StepSeconds(1);
    EXPECT_EQ(State(), "Drink");
    EXPECT_NEAR(cup->fillAmount(), fill, 1e-4f);
    // Back to "Idle", so that the next drink shows as a new entry into its state.
    SetState("Idle");
  }
  Call<GnSetKlFillMgr>("StopFunc");
  // Three seconds is longer than the 2 second rhythm, so a timer still running would have entered
  // "Drink" again.
  host.StepSeconds(3);
  EXPECT_EQ(State(), "Idle");
}

// ---- the countdown ------------------------------------------------------------

std::string Countdown(const std::string& speeds, int offset, const std::string& state = "End") {
  // `speeds` is pasted in as a JSON array, which lets tests pass lists of the wrong length; an
  // empty `state` stands for a missing callback state.
  return R"({"type": "Animator"}, {"type": "GnSetLv20AnimSpeed", "speedArry": )" + speeds + R"(, "timeOffset": )" +
         std::to_string(offset) + R"(, "fsmName": ")" + state + "\"}";
}

// Samples the animator's speed on each frame, folds equal neighbours into runs, and compares the
// runs in whole seconds with the expected stages.
TEST_F(LevelBehaviours, CountdownSpeedsItsAnimationUpInStagesThenEntersItsState) {
  struct Run {
    // A stretch of time at one speed. Exact float comparison is fine here, because 1, 2 and 4 are
    // held exactly and are copied, not computed.
    float speed;
    int seconds;
    bool operator==(const Run&) const = default;
  };
  struct Case {
    const char* what;
    int offset, count;
    std::vector<Run> runs;
  };
  // The results fit a stage found by dividing the seconds left by the offset: 2 gives the first
  // speed, 1 the second, 0 or more than 2 the last. With offset 10 and count 25, seconds 25 to 20
  // run at 1, 19 to 10 at 2 and 9 to 1 at 4. With count 31, seconds 31 and 30 divide to 3 and so
  // run at 4 first.
  const Case cases[] = {
      {"a count above two stages starts at the fastest", 1, 3, {{4, 1}, {1, 1}, {2, 1}}},
      {"one second", 1, 1, {{2, 1}}},
      {"ten-second stages", 10, 25, {{1, 6}, {2, 10}, {4, 9}}},
      {"a count beyond two stages stays fastest while it lasts", 10, 31, {{4, 2}, {1, 10}, {2, 10}, {4, 9}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject* go = Load(Countdown("[1, 2, 4]", c.offset));
    Call<GnSetLv20AnimSpeed>("Entry", {c.count});
    std::vector<Run> runs;
    std::vector<int> frames;
    int total = 0;
    // The limit of two seconds beyond the count keeps a countdown that never ends from hanging the
    // test.
    while (State() == "Idle" && total < (c.count + 2) * 60) {
      const float speed = Get<engine::Animator>()->speed();
      if (runs.empty() || runs.back().speed != speed) {
        runs.push_back({speed, 0});
        frames.push_back(0);
      }
      ++frames.back();
      host.Step();
      ++total;
    }
    // Rounds frames to the nearest second, so a stage of 61 or 605 frames still counts as 1 or 10
    // seconds.
    for (std::size_t i = 0; i < runs.size(); ++i) runs[i].seconds = (frames[i] + 30) / 60;
    EXPECT_EQ(State(), "End");
    EXPECT_EQ(runs, c.runs);
    // Each second is waited in frames, so the end may come a frame a second late.
    EXPECT_GE(total, c.count * 60 - 1);
    // For a count of 25 the end may come between frames 1499 and 1526.
    EXPECT_LE(total, c.count * 61 + 1);
    engine::Destroy(go);
    host.Step();
  }
}

TEST_F(LevelBehaviours, CountdownWithoutItsStateOrThreeSpeedsReportsAndDoesNotRun) {
  Load(Countdown("[1, 2, 4]", 1, ""));
  Call<GnSetLv20AnimSpeed>("Entry", {2});
  host.StepSeconds(2.1f);
  EXPECT_TRUE(host.log().Contains(engine::LogLevel::Error, GnSetLv20AnimSpeed::kNoCallbackState));
  EXPECT_EQ(State(), "Idle");
  engine::Destroy(GameObject::Find("Obj"));
  host.Step();

  for (const char* speeds : {"[]", "[1, 2]", "[1, 2, 3, 4]"}) {
    SCOPED_TRACE(speeds);
    // Cleared for each list, so that the count of one error below belongs to this list alone.
    host.log().Clear();
    GameObject* go = Load(Countdown(speeds, 1));
    Call<GnSetLv20AnimSpeed>("Entry", {2});
    host.StepSeconds(3);
    EXPECT_EQ(State(), "Idle");
    EXPECT_FLOAT_EQ(Get<engine::Animator>()->speed(), 1);
    // One error after three seconds of frames: the bad list is reported once, not on each frame.
    EXPECT_EQ(Errors(), 1u);
    EXPECT_TRUE(host.log().Contains(engine::LogLevel::Error, "'Obj'"));
    EXPECT_TRUE(host.log().Contains(engine::LogLevel::Error, "speedArry"));
    EXPECT_TRUE(host.log().Contains(engine::LogLevel::Error, "level"));
    engine::Destroy(go);
    host.Step();
  }
}

// ---- scrolling, page flip, hiding one by one ------------------------------------

TEST_F(LevelBehaviours, ScrollingTextureMovesPausesAndResets) {
  Load(R"({"type": "RawImage"}, {"type": "GnUvMove", "mSpeed": 0.5, "mIsX": true})");
  host.StepSeconds(1);
  const float x = Get<engine::RawImage>()->uvRect().x;
  // One frame moves the texture by 0.0083, so the tolerance allows for about two frames more or
  // less.
  EXPECT_NEAR(x, 0.5f, 0.02f);
  EXPECT_FLOAT_EQ(Get<engine::RawImage>()->uvRect().y, 0);
  Call<GnUvMove>("PauseMove");
  host.StepSeconds(1);
  EXPECT_FLOAT_EQ(Get<engine::RawImage>()->uvRect().x, x);
  // Without the reset, the restarted texture would be near 0.51 after the next frame, not at
  // 0.0083.
  Call<GnUvMove>("ResetUV");
  Call<GnUvMove>("Restart");
  host.Step();
  EXPECT_NEAR(Get<engine::RawImage>()->uvRect().x, 0.5f / 60.0f, 1e-5f);
  EXPECT_FLOAT_EQ(Get<engine::RawImage>()->uvRect().width, 1) << "the size is kept";
}

TEST_F(LevelBehaviours, PageFlipsForwardOnlyOnAStepForward) {
  GameObject* go =
      Load(R"({"type": "GnLevel23ShowZD", "nextPageFsm": "Next", "prePageFsm": "Prev"})", {"Idle", "Next", "Prev"});
  struct Case {
    std::vector<std::any> args;
    const char* state;
  };
  // The first argument alone decides: above zero goes to the next page, zero or below to the
  // previous one. {0, 3} goes back although its second value is positive.
  const Case cases[] = {{{1}, "Next"}, {{-1}, "Prev"}, {{0, 3}, "Prev"}, {{1, 2}, "Next"}};
  for (const Case& c : cases) {
    SetState("Idle");
    // The state is checked with no step in between, so the event must reach the page within this
    // call.
    Zarn::ZREventManager::SP()->ExecuteEvent("ChangeStage", c.args);
    EXPECT_EQ(State(), c.state);
  }
  SetState("Idle");
  engine::Destroy(go);
  host.Step();
  // No expectation follows, since "Obj" is gone and its state cannot be asked for; the test is
  // that raising the event returns normally.
  Zarn::ZREventManager::SP()->Update();
  Zarn::ZREventManager::SP()->ExecuteEvent("ChangeStage", std::vector<std::any>{1});  // must not reach the dead page
}

TEST_F(LevelBehaviours, HidingOneByOneEntersItsStateAtTheLastObject) {
  host.LoadObjects(R"({"objects": [{"name": "A", "id": "a"}, {"name": "B", "id": "b"}, {"name": "C", "id": "c"},
      {"name": "Obj", "components": [{"type": "GnHideObjOnebyOne", "callBackState": "End",
        "gos": [{"ref": "a"}, {"ref": "b"}, {"ref": "c"}]},
       {"type": "StateMachine", "states": [{"name": "Idle"}, {"name": "End"}]}]}]})");
  host.Step();
  // Follows the order of `gos`, which refers to the objects by id while the test finds them by
  // name.
  for (const char* name : {"A", "B", "C"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(State(), "Idle");
    Call<GnHideObjOnebyOne>("HideOne");
    // Find passes over inactive objects, so a null result means that the object is hidden.
    EXPECT_EQ(GameObject::Find(name), nullptr) << "hidden";
  }
  // The state is entered within the call that hides the last object, with no frame in between.
  EXPECT_EQ(State(), "End");
  SetState("Idle");
  Call<GnHideObjOnebyOne>("HideOne");
  EXPECT_EQ(State(), "Idle") << "further calls do nothing";
}

// Each case leaves one required field absent or zero and expects a single error that names the
// field and the object.
TEST_F(LevelBehaviours, RequiredFieldsMissingAreReportedOnceAndNothingRuns) {
  struct Case {
    const char* components;
    const char* field;
    // A plain function pointer, filled by lambdas without captures, because each case calls a
    // different component type. GnUvMove needs no call: it runs by itself once loaded.
    void (*start)();
  };
  const Case cases[] = {
      {R"({"type": "GnSetKlFillMgr", "mDrinkName": "End", "mDrinkCount": 0, "mOffsetTimer": 8})", "mDrinkCount",
       [] { Call<GnSetKlFillMgr>("StartFunc"); }},
      {R"({"type": "GnSetKlFillMgr", "mDrinkName": "End", "mDrinkCount": 2})", "mOffsetTimer",
       [] { Call<GnSetKlFillMgr>("StartFunc"); }},
      {R"({"type": "Image"}, {"type": "GnSetFillCount", "mFsmName": "End", "mAllTime": 0, "mRangeMax": 1, "mOutTime": 99})",
       "mAllTime", [] { Call<GnSetFillCount>("StartFunc"); }},
      {R"({"type": "GnHideObjOnebyOne", "callBackState": "End"})", "gos", [] { Call<GnHideObjOnebyOne>("HideOne"); }},
      {R"({"type": "GnUvMove", "mSpeed": 1, "mIsX": true})", "mRImg", [] {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    host.log().Clear();
    GameObject* go = Load(c.components);
    c.start();
    // Ten seconds outlasts the 8 second timer in the first case, so a behaviour that ran after all
    // would have had time to change the state.
    host.StepSeconds(10);
    EXPECT_EQ(State(), "Idle");
    EXPECT_EQ(Errors(), 1u);
    EXPECT_TRUE(host.log().Contains(engine::LogLevel::Error, std::string("'") + c.field + "'"));
    EXPECT_TRUE(host.log().Contains(engine::LogLevel::Error, "object 'Obj' in level"));
    engine::Destroy(go);
    host.Step();
  }
}

// ---- the dress-up -------------------------------------------------------------

// Without the winning outfit's row the figure never wins, and says why once.
TEST_F(LevelBehaviours, DressUpWithoutItsClothRowReportsAndIsNotWon) {
  // The cloth table is shared by the whole process and the DressUp tests fill it, so this case can
  // be checked only while none of them has run.
  if (GnLvelClothCfgMgr::SP()->GetConfig(GnReplaceCloth2D::kWinClothRow))
    GTEST_SKIP() << "the cloth table of this process already has the row";
  // "IsGameWin" starts as true, so reading false afterwards proves that the check wrote it.
  host.LoadObjects(R"({"objects": [{"name": "Part", "id": "p", "components": [{"type": "SpriteRenderer"}]},
      {"name": "Obj", "components": [{"type": "GnReplaceCloth2D", "mSpriteList": [{"ref": "p"}]},
        {"type": "StateMachine", "variables": {"IsGameWin": {"type": "bool", "value": true}},
         "states": [{"name": "Idle"}]}]}]})");
  host.Step();
  host.log().Clear();
  Call<GnReplaceCloth2D>("SetFsmBoolCloth");
  EXPECT_FALSE(Get<StateMachine>()->FindVariable("IsGameWin")->Get<bool>());
  EXPECT_EQ(Errors(), 1u);
  EXPECT_TRUE(host.log().Contains(engine::LogLevel::Error, "object 'Obj' in level"));
  EXPECT_TRUE(host.log().Contains(engine::LogLevel::Error, "104001"));
  EXPECT_TRUE(host.log().Contains(engine::LogLevel::Error, "Configs/GnLevel27ClothCfg"));
}

constexpr const char* kSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4"><rect width="4" height="4"/></svg>)";

// Adds a figure of seven sprite parts, P0 to P6, with cloth sprites on disk and rows in the cloth
// and bag tables.
class DressUp : public LevelBehaviours {
 protected:
  void SetUp() override {
    LevelBehaviours::SetUp();
    // Written for each test, as each has its own host. "Shirt_9" is left out on purpose: a later
    // test needs a cloth without a sprite.
    for (const char* name : {"Shirt_7", "Tops_1", "Leader_1", "Pants_1", "Shoe_1", "Wrist_1", "Brooch_1", "Shirt_2"})
      host.WriteAsset(std::string("ReplaceCloth/") + name + ".svg", kSvg);
    // The tables outlive the fixture, so they are filled once per process.
    static bool loaded = false;
    if (!loaded) {
      loaded = true;
      // Joined, the row reads "...Wrist_1Brooch_1": "Brooch_1" only occurs across two entries.
      GnLvelClothCfgMgr::SP()->Init(
          R"([{"ID": 104001, "WinCloth": ["Tops_1", "Leader_1", "Shirt_7", "Pants_1", "Shoe_1", "Wrist_1", "Brooch_", "1"]}])",
          "cloth");
      BagItemVoCfgMgr::SP()->Init(R"([{"ID": 910001, "IconUrl": "Shoe_1"}])", "bag");
    }
    // The order of `refs` decides which body part a renderer stands for: the tests find the shirt
    // on P2 and the shoe on P4. Each part ends in a comma because "Obj" follows it in the array.
    std::string parts, refs;
    for (int i = 0; i < 7; ++i) {
      parts += R"({"name": "P)" + std::to_string(i) + R"(", "id": "p)" + std::to_string(i) +
               R"(", "components": [{"type": "SpriteRenderer"}]},)";
      refs += std::string(i ? "," : "") + R"({"ref": "p)" + std::to_string(i) + "\"}";
    }
    host.LoadObjects(R"({"objects": [)" + parts + R"({"name": "Obj", "components": [
        {"type": "GnReplaceCloth2D", "mSpriteList": [)" +
                     refs + R"(]},
        {"type": "StateMachine", "variables": {"IsGameWin": {"type": "bool", "value": false}},
         "states": [{"name": "Idle"}]}]}]})");
    host.Step();
  }
  // Name of the sprite on a part, or an empty string when the part is bare.
  static std::string Worn(int part) {
    const auto& s = GameObject::Find("P" + std::to_string(part))->GetComponent<engine::SpriteRenderer>()->sprite();
    return s ? s->name() : "";
  }
  // Runs the check before reading "IsGameWin", because changing clothes is not expected to update
  // the variable.
  static bool Won() {
    Call<GnReplaceCloth2D>("SetFsmBoolCloth");
    return Get<StateMachine>()->FindVariable("IsGameWin")->Get<bool>();
  }
};

TEST_F(DressUp, ClothesGoOnTheirBodyPartOnceLoadedAndCached) {
  Call<GnReplaceCloth2D>("ReplaceCloth", {std::string("Shirt_7")});
  EXPECT_EQ(Worn(2), "Shirt_7");
  const auto first = GnReplaceCloth2DMgr::Instance()->FindInClothDic("Shirt_7").Sprite();
  // Compared with itself later and not with a fixed number, since the manager is shared and may
  // hold clothes from earlier tests.
  const std::size_t cached = GnReplaceCloth2DMgr::Instance()->cachedCount();
  Call<GnReplaceCloth2D>("ReplaceCloth", {std::string("Shirt_7")});
  EXPECT_EQ(GnReplaceCloth2DMgr::Instance()->cachedCount(), cached);
  // The same sprite object, not an equal one, so the second call was served from the cache.
  EXPECT_EQ(GameObject::Find("P2")->GetComponent<engine::SpriteRenderer>()->sprite(), first);

  // No underscore, wrong case, an unknown kind and an empty kind: all leave the seven parts as
  // they were.
  for (const char* bad : {"Shirt7", "shirt_7", "Hat_1", "_Shirt"}) {
    SCOPED_TRACE(bad);
    Call<GnReplaceCloth2D>("ReplaceCloth", {std::string(bad)});
    for (int p = 0; p < 7; ++p) EXPECT_EQ(Worn(p), p == 2 ? "Shirt_7" : "");
  }
  // The id leads to the bag row, its IconUrl "Shoe_1" names the cloth, and the cloth goes on P4.
  Call<GnReplaceCloth2D>("GetDropInfo", {910001});
  EXPECT_EQ(Worn(4), "Shoe_1") << "the bag item's IconUrl";
}

TEST_F(DressUp, OutfitWinsWhenEveryPartWearsAClothFoundInTheWinningSet) {
  EXPECT_FALSE(Won()) << "nothing worn";
  for (const char* c : {"Tops_1", "Leader_1", "Shirt_7", "Pants_1", "Shoe_1", "Wrist_1"})
    Call<GnReplaceCloth2D>("ReplaceCloth", {std::string(c)});
  EXPECT_FALSE(Won()) << "one part bare";
  // The winning row holds "Brooch_" and "1" as separate entries, so this wins only if the name is
  // looked for in the joined text.
  Call<GnReplaceCloth2D>("ReplaceCloth", {std::string("Brooch_1")});
  EXPECT_TRUE(Won());
  // "Shirt_2" has a sprite and takes the place of "Shirt_7" on P2, so the part is dressed but its
  // name is not in the row.
  Call<GnReplaceCloth2D>("ReplaceCloth", {std::string("Shirt_2")});
  EXPECT_FALSE(Won()) << "a cloth outside the set";
  // No such asset was written, so P2 loses the shirt it had instead of keeping it.
  Call<GnReplaceCloth2D>("ReplaceCloth", {std::string("Shirt_9")});
  EXPECT_EQ(Worn(2), "") << "a cloth without a sprite leaves the part bare";
  EXPECT_FALSE(Won());
}

}  // namespace
