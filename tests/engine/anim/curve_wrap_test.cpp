// How number curves read outside their keys: held, repeated, or repeated
// forth and back, before the first key and after the last; and the curve as a
// scene field.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/anim/animation_clip.h"

using engine::AnimCurve;
using engine::CurveWrap;

namespace {

// Keys at 1 (value 10) and 3 (value 30): the span is 2 long.
AnimCurve Ramp(CurveWrap pre, CurveWrap post) {
  AnimCurve c;
  c.times = {1, 3};
  c.values = {10, 30};
  c.preWrap = pre;
  c.postWrap = post;
  return c;
}

struct WrapCase {
  const char* what;
  CurveWrap pre, post;
  float t, expected;
};

TEST(CurveWrap, ReadsOutsideTheKeysAsEachEndSays) {
  const WrapCase cases[] = {
      {"clamp holds the last key", CurveWrap::Clamp, CurveWrap::Clamp, 5.5f, 30},
      {"clamp holds the first key", CurveWrap::Clamp, CurveWrap::Clamp, -4, 10},
      {"inside the keys no mode matters", CurveWrap::Loop, CurveWrap::PingPong, 2, 20},
      {"loop after the end starts over", CurveWrap::Clamp, CurveWrap::Loop, 3.5f, 15},
      {"loop several spans on", CurveWrap::Clamp, CurveWrap::Loop, 7.5f, 15},
      {"loop before the start comes from the end", CurveWrap::Loop, CurveWrap::Clamp, 0.5f, 25},
      {"loop far before the start", CurveWrap::Loop, CurveWrap::Clamp, -5.5f, 25},
      {"ping-pong after the end comes back", CurveWrap::Clamp, CurveWrap::PingPong, 3.5f, 25},
      {"ping-pong a whole span on goes forth again", CurveWrap::Clamp, CurveWrap::PingPong, 5.5f, 15},
      {"ping-pong before the start mirrors", CurveWrap::PingPong, CurveWrap::Clamp, 0.5f, 15},
      {"the pre mode does not act after the end", CurveWrap::Loop, CurveWrap::Clamp, 3.5f, 30},
      {"the post mode does not act before the start", CurveWrap::Clamp, CurveWrap::Loop, 0.5f, 10},
  };
  for (const WrapCase& c : cases) {
    SCOPED_TRACE(c.what);
    const AnimCurve curve = Ramp(c.pre, c.post);
    EXPECT_NEAR(curve.Evaluate(c.t), c.expected, 1e-3f);
  }
}

TEST(CurveWrap, HeldCurvesPickTheirKeyInTheWrappedTime) {
  AnimCurve c;
  c.kind = AnimCurve::Kind::Active;
  c.times = {0, 1, 2};
  c.values = {0, 1, 0};
  c.postWrap = CurveWrap::Loop;
  EXPECT_EQ(c.KeyAt(2.5f), 0u);  // 2.5 reads 0.5
  EXPECT_EQ(c.KeyAt(3.5f), 1u);
}

TEST(CurveWrap, DegenerateCurvesDoNotDivideByZero) {
  AnimCurve one;
  one.times = {2};
  one.values = {7};
  one.preWrap = one.postWrap = CurveWrap::Loop;
  EXPECT_EQ(one.Evaluate(100), 7);
  EXPECT_EQ(one.Evaluate(-100), 7);
  AnimCurve none;
  EXPECT_EQ(none.Evaluate(1), 0);
}

TEST(CurveWrap, SceneFieldReadsKeysAndModesAndRefusesBadOnes) {
  const auto j = nlohmann::json::parse(
      R"({"keys": [{"time": 0, "value": 0}, {"time": 1, "value": 1}], "preWrap": "Loop", "postWrap": "PingPong"})");
  const AnimCurve c = j.get<AnimCurve>();
  EXPECT_EQ(c.preWrap, CurveWrap::Loop);
  EXPECT_EQ(c.postWrap, CurveWrap::PingPong);
  EXPECT_NEAR(c.Evaluate(1.25f), 0.75f, 1e-5f);
  EXPECT_NEAR(c.Evaluate(-0.25f), 0.75f, 1e-5f);

  const char* bad[] = {
      R"({"keys": []})",
      R"({"keys": [{"time": 1, "value": 0}, {"time": 0, "value": 1}]})",
      R"({"keys": [{"time": 0, "value": 0}], "postWrap": "Bounce"})",
      R"({"keys": [{"time": 0}]})",
      R"({"keys": [{"time": 0, "value": 0}], "wrap": "Loop"})",
      R"([1, 2])",
  };
  for (const char* text : bad) {
    SCOPED_TRACE(text);
    EXPECT_THROW(nlohmann::json::parse(text).get<AnimCurve>(), nlohmann::json::exception);
  }
}

}  // namespace

namespace {

TEST(CurveWrap, ClipCurvesTakeTheirWrapModesFromTheClipFile) {
  const auto clip = engine::AnimationClip::FromJson(nlohmann::json::parse(R"({"curves": [
      {"property": "position.x", "postWrap": "Loop",
       "keys": [{"time": 0, "value": 0}, {"time": 1, "value": 4}]}]})"),
                                                    "Wrap", nullptr);
  ASSERT_EQ(clip->curves.size(), 1u);
  EXPECT_EQ(clip->curves[0].postWrap, CurveWrap::Loop);
  EXPECT_EQ(clip->curves[0].preWrap, CurveWrap::Clamp);
  EXPECT_NEAR(clip->curves[0].Evaluate(1.5f), 2, 1e-5f);
  try {
    engine::AnimationClip::FromJson(nlohmann::json::parse(R"({"curves": [
        {"property": "position.x", "preWrap": 3, "keys": [{"time": 0, "value": 0}]}]})"),
                                    "Wrap", nullptr);
    FAIL() << "a wrap mode that is not a name must be refused";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("preWrap"), std::string::npos) << e.what();
  }
}

}  // namespace
