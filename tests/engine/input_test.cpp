// The per-frame input state built from fed events.

#include <gtest/gtest.h>

#include "engine/core/input.h"

using namespace engine;

namespace {

TEST(Input, TouchGoesThroughItsPhasesAndIsGoneTheFrameAfterItEnds) {
  Input in;
  in.FeedTouchDown(3, {10, 20});
  in.BeginFrame(0.1f);
  ASSERT_EQ(in.TouchCount(), 1);
  EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Began);
  in.BeginFrame(0.2f);
  EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Stationary);
  in.FeedTouchMove(3, {15, 20});
  in.BeginFrame(0.3f);
  EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(in.GetTouch(0).deltaPosition, (Vec2{5, 0}));
  in.FeedTouchUp(3, {15, 25});
  in.BeginFrame(0.4f);
  EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(in.GetTouch(0).position, (Vec2{15, 25}));
  in.BeginFrame(0.5f);
  EXPECT_EQ(in.TouchCount(), 0);
}

TEST(Input, TapWithinOneFrameIsStillSeenBeginningThenEnding) {
  Input in;
  in.FeedTouchDown(0, {1, 1});
  in.FeedTouchUp(0, {2, 2});
  in.BeginFrame(0.1f);
  ASSERT_EQ(in.TouchCount(), 1);
  EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Began);
  in.BeginFrame(0.2f);
  ASSERT_EQ(in.TouchCount(), 1);
  EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Ended);
}

TEST(Input, LeftMouseButtonStandsInForFingerZero) {
  Input in;
  in.FeedMouseMove({5, 5});
  in.FeedMouseButton(0, true);
  in.FeedMouseMove({8, 5});
  in.BeginFrame(0.1f);
  EXPECT_TRUE(in.GetMouseButtonDown(0));
  ASSERT_EQ(in.TouchCount(), 1);
  EXPECT_EQ(in.GetTouch(0).fingerId, 0);
  in.SetMouseAsTouch(false);
  in.FeedMouseButton(0, false);
  in.BeginFrame(0.2f);
  EXPECT_TRUE(in.GetMouseButtonUp(0));
}

TEST(Input, KeysReportDownHeldAndUp) {
  Input in;
  in.FeedKey(KeyCode::Escape, true);
  in.BeginFrame(0);
  EXPECT_TRUE(in.GetKeyDown(KeyCode::Escape));
  EXPECT_TRUE(in.GetButtonDown("Cancel"));
  in.BeginFrame(0);
  EXPECT_FALSE(in.GetKeyDown(KeyCode::Escape));
  EXPECT_TRUE(in.GetKey(KeyCode::Escape));
  in.FeedKey(KeyCode::Escape, false);
  in.BeginFrame(0);
  EXPECT_TRUE(in.GetKeyUp(KeyCode::Escape));
  EXPECT_FALSE(in.GetKey(KeyCode::Escape));
}

TEST(Input, WithMultiTouchOffOnlyTheFirstFingerCounts) {
  Input in;
  in.SetMultiTouchEnabled(false);
  in.FeedTouchDown(0, {1, 1});
  in.FeedTouchDown(1, {2, 2});
  in.BeginFrame(0);
  EXPECT_EQ(in.TouchCount(), 1);
}

}  // namespace
