// Tweens: easing curves, delays, single axes, completion, and ending with
// their target.

#include <gtest/gtest.h>

#include "engine/tween/tween.h"
#include "support/test_host.h"

using namespace engine;
using testing_support::TestHost;

namespace {

TEST(Ease, EveryCurveStartsAtZeroAndEndsAtOne) {
  for (int i = 0; i <= static_cast<int>(Ease::OutBounce); ++i) {
    auto e = static_cast<Ease>(i);
    EXPECT_NEAR(Evaluate(e, 0), 0, 1e-5) << i;
    EXPECT_NEAR(Evaluate(e, 1), 1, 1e-5) << i;
  }
  EXPECT_GT(Evaluate(Ease::OutBack, 0.7f), 1.0f);  // overshoots before settling
  EXPECT_NEAR(Evaluate(Ease::InOutSine, 0.5f), 0.5f, 1e-5);
  EXPECT_NEAR(Evaluate(Ease::OutQuart, 0.5f), 1 - 0.0625f, 1e-5);
}

struct TweenTest : ::testing::Test {
  TestHost host{{.dt = 0.1f}};
  GameObject* go = GameObject::Create("panel");
};

TEST_F(TweenTest, ScaleTweenReachesItsTargetAfterItsDelayAndDuration) {
  go->transform().SetLocalScale({0, 0, 1});
  bool done = false;
  Tweens::Of().ScaleTo(go->transform(), {1, 1, 1}, 0.3f).SetEase(Ease::Linear).SetDelay(0.2f).OnComplete([&] {
    done = true;
  });
  host.Step(2);  // the delay
  EXPECT_NEAR(go->transform().localScale().x, 0, 1e-5);
  host.Step();
  EXPECT_NEAR(go->transform().localScale().x, 1.0f / 3, 1e-4);
  host.Step();
  EXPECT_FALSE(done);
  host.Step();
  EXPECT_NEAR(go->transform().localScale().x, 1, 1e-5);
  EXPECT_TRUE(done);
  EXPECT_EQ(Tweens::Of().activeCount(), 0u);
}

TEST_F(TweenTest, SingleAxisMoveLeavesTheOtherAxesAlone) {
  go->transform().SetLocalPosition({1, 2, 3});
  Tweens::Of().MoveLocalYTo(go->transform(), 5, 0.2f).SetEase(Ease::Linear);
  go->transform().SetLocalPosition({7, 2, 3});  // changed by someone else meanwhile
  host.Step(3);
  EXPECT_EQ(go->transform().localPosition(), (Vec3{7, 5, 3}));
}

TEST_F(TweenTest, TweenEndsWhenItsTargetIsDestroyed) {
  Tween t = Tweens::Of().MoveLocalTo(go->transform(), {10, 0, 0}, 1);
  Destroy(go);
  host.Step(2);
  EXPECT_FALSE(t.IsActive());
  EXPECT_EQ(Tweens::Of().activeCount(), 0u);
}

TEST_F(TweenTest, KillStopsWhereItIsOrJumpsToTheEnd) {
  Tween a = Tweens::Of().MoveLocalXTo(go->transform(), 10, 1).SetEase(Ease::Linear);
  host.Step(2);
  a.Kill();
  host.Step();
  EXPECT_NEAR(go->transform().localPosition().x, 2, 1e-4);
  Tweens::Of().ScaleTo(go->transform(), {3, 3, 3}, 1);
  EXPECT_EQ(Tweens::Of().KillTweensOf(go->transform(), true), 1);
  EXPECT_EQ(go->transform().localScale(), (Vec3{3, 3, 3}));
}

}  // namespace
