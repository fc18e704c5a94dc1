// The soak's input: a seed repeats its gestures, the points stay near the
// screen, an input file reads back as it was written, and a bad file is
// refused with the file and the problem.

#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/json_text.h"
#include "soak/soak_input.h"

namespace {

// Plays one generator from a fresh start, so the result depends only on the seed, the screen and
// the count. The two fixed targets lie inside the 320x568 screen the test passes, which keeps
// points aimed at them close to it.
soak::Run Drawn(std::uint32_t seed, soak::Screen screen, int gestures) {
  soak::Run run{"Level3", "fresh", seed, screen, {}};
  soak::Generator g(seed, screen);
  const std::vector<engine::Vec2> targets = {{100, 200}, {300, 500}};
  for (int i = 0; i < gestures; ++i) run.gestures.push_back(g.Next(targets));
  return run;
}

TEST(SoakInput, ASeedRepeatsItsGesturesAndTheFileReadsBackAsWritten) {
  for (bool touch : {false, true}) {
    const soak::Screen screen{320, 568, touch};
    const soak::Run a = Drawn(7, screen, 300), b = Drawn(7, screen, 300), c = Drawn(8, screen, 300);
    EXPECT_EQ(soak::ToJson(a), soak::ToJson(b));
    EXPECT_NE(soak::ToJson(a), soak::ToJson(c));
    // The run goes through text and back, so number formatting and parsing are covered as well as
    // the JSON tree. Runs have no equality operator, hence the comparison of their JSON forms.
    const soak::Run back = soak::FromJson(engine::ParseJsonText(soak::ToJson(a).dump()), "run.json");
    EXPECT_EQ(soak::ToJson(back), soak::ToJson(a));

    // These counts span all 300 gestures. A press, press, release, release takes fingersHeld
    // through 1, 2, 1, 0 and leaves mostHeld at 2.
    int fingersHeld = 0, mostHeld = 0, offScreen = 0;
    for (const soak::Gesture& g : a.gestures) {
      for (const soak::Step& s : g.steps) {
        if (s.kind != soak::Step::Kind::Wait) {
          EXPECT_EQ(s.mouse, !touch) << soak::Describe(g);
        }
        if (s.kind == soak::Step::Kind::Press) mostHeld = std::max(mostHeld, ++fingersHeld);
        if (s.kind == soak::Step::Kind::Release) --fingersHeld;
        // Only presses and moves carry a point; for the other kinds "at" has no meaning and would
        // distort the bounds check.
        if (s.kind != soak::Step::Kind::Press && s.kind != soak::Step::Kind::Move) continue;
        // Off the screen by at most 80 pixels (and a few more near a target).
        EXPECT_GE(s.at.x, -86.0f);
        EXPECT_LE(s.at.x, 320.0f + 86.0f);
        EXPECT_GE(s.at.y, -86.0f);
        EXPECT_LE(s.at.y, 568.0f + 86.0f);
        // A point exactly on the edge, such as x = 320, still counts as on the screen.
        if (s.at.x < 0 || s.at.y < 0 || s.at.x > 320 || s.at.y > 568) ++offScreen;
      }
      // Checked after each gesture, so the first one to lose a release is named. The count is not
      // reset, so later gestures fail too.
      EXPECT_EQ(fingersHeld, 0) << "a gesture left a pointer down: " << soak::Describe(g);
    }
    EXPECT_GT(offScreen, 0) << "no point ever left the screen";
    // Several fingers at once only where the screen has touch.
    EXPECT_EQ(mostHeld > 1, touch);
  }
}

TEST(SoakInput, ABadFileIsRefusedWithTheFileAndTheProblem) {
  // Everything but STEP is valid, so a refusal can only come from the step put in its place.
  const std::string good =
      R"({"scene": "Level1", "profile": "fresh", "seed": 3, "screen": {"width": 320, "height": 568, "touch": true},
          "gestures": [{"name": "tap", "steps": [STEP]}]})";
  struct Case {
    const char* step;
    const char* problem;
  };
  const Case cases[] = {
      {R"({"press": [1, 2], "finger": 12})", "\"finger\" must be a whole number from 0 to 9"},
      {R"({"press": [1]})", "a point is [x, y]"},
      {R"({"press": [1e9, 2]})", "within 100000 pixels"},
      {R"({"move": [1, 2]})", "a move step has \"frames\""},
      {R"({"move": [1, 2], "frames": 0})", "\"frames\" must be a whole number from 1"},
      {R"({"wait": 2.5})", "\"wait\" must be a whole number"},
      {R"({"wait": 2, "finger": 1})", "a wait step has no other members"},
      {R"({"release": true, "device": "pen"})", "\"device\" is \"mouse\""},
      {R"({"release": true, "device": "mouse", "finger": 1})", "a mouse step has no \"finger\""},
      {R"({"press": [1, 2], "speed": 3})", "unknown members"},
      {R"({"jump": true})", "a step is \"press\", \"move\", \"release\" or \"wait\""},
  };
  for (const Case& c : cases) {
    // Each case needs its own copy, because the replacement uses up the placeholder.
    std::string text = good;
    text.replace(text.find("STEP"), 4, c.step);
    try {
      soak::FromJson(engine::ParseJsonText(text), "bad.json");
      ADD_FAILURE() << c.step << " was accepted";
    } catch (const std::runtime_error& e) {
      // An exception of another type is not caught here and fails the test by itself.
      const std::string what = e.what();
      // Gestures and steps are numbered from 1 in the message, and the file has one of each.
      EXPECT_NE(what.find("bad.json: gesture 1, step 1: "), std::string::npos) << what;
      EXPECT_NE(what.find(c.problem), std::string::npos) << what;
    }
  }
  // These are wrong outside the steps, so there is no gesture or step to name, and only the
  // exception's type is checked.
  for (const char* whole : {R"([])", R"({"scene": "Level1"})",
                            R"({"scene": "L", "profile": "old", "seed": 1, "screen": {}, "gestures": []})",
                            R"({"scene": "L", "profile": "fresh", "seed": -1, "screen": {}, "gestures": []})"}) {
    EXPECT_THROW(soak::FromJson(engine::ParseJsonText(whole), "bad.json"), std::runtime_error) << whole;
  }
}

}  // namespace
