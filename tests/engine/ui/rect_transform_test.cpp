// Rect maths of RectTransform: anchors, pivot, offsets, refresh when the
// parent's rect changes, re-parenting, and screen points through a camera.

#include "engine/ui/rect_transform.h"

#include <gtest/gtest.h>

#include "ui_fixture.h"

using namespace engine;

namespace {

void ExpectVec(Vec2 a, Vec2 b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
}
void ExpectRect(Rect a, Rect b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.width, b.width, eps);
  EXPECT_NEAR(a.height, b.height, eps);
}

class RectTransformTest : public ui_testing::UiTest {
 protected:
  // A 200 x 100 parent centred on its pivot.
  RectTransform& Parent() {
    RectTransform& p = CreateUiObject("Parent");
    p.SetSizeDelta({200, 100});
    return p;
  }
};

TEST_F(RectTransformTest, AnchorsPivotAndSizeGiveRectLocalPositionAndOffsets) {
  struct Case {
    const char* name;
    Vec2 anchorMin, anchorMax, pivot, sizeDelta, anchored;
    Rect rect;
    Vec2 local, offsetMin, offsetMax;
  };
  const Case cases[] = {
      {"centred",
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {50, 20},
       {10, 5},
       {-25, -10, 50, 20},
       {10, 5},
       {-15, -5},
       {35, 15}},
      {"stretched, pivot bottom-left",
       {0, 0},
       {1, 1},
       {0, 0},
       {-20, -10},
       {10, 5},
       {0, 0, 180, 90},
       {-90, -45},
       {10, 5},
       {-10, -5}},
      {"top-right corner",
       {1, 1},
       {1, 1},
       {1, 1},
       {30, 40},
       {-5, -5},
       {-30, -40, 30, 40},
       {95, 45},
       {-35, -45},
       {-5, -5}},
      {"horizontal stretch, pivot bottom",
       {0, 0.5f},
       {1, 0.5f},
       {0.5f, 0},
       {0, 30},
       {0, 0},
       {-100, 0, 200, 30},
       {0, 0},
       {0, 0},
       {0, 30}},
  };
  RectTransform& parent = Parent();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RectTransform& rt = CreateUiObject(c.name, &parent);
    rt.SetAnchorMin(c.anchorMin);
    rt.SetAnchorMax(c.anchorMax);
    rt.SetPivot(c.pivot);
    rt.SetSizeDelta(c.sizeDelta);
    rt.SetAnchoredPosition(c.anchored);
    ExpectRect(rt.rect(), c.rect);
    ExpectVec(rt.localPosition().xy(), c.local);
    ExpectVec(rt.anchoredPosition(), c.anchored);
    ExpectVec(rt.offsetMin(), c.offsetMin);
    ExpectVec(rt.offsetMax(), c.offsetMax);
    // Offsets written back give the same layout.
    rt.SetOffsetMin(c.offsetMin + Vec2{1, 2});
    rt.SetOffsetMax(c.offsetMax + Vec2{3, 4});
    ExpectVec(rt.offsetMin(), c.offsetMin + Vec2{1, 2});
    ExpectVec(rt.offsetMax(), c.offsetMax + Vec2{3, 4});
    ExpectVec(rt.sizeDelta(), c.sizeDelta + Vec2{2, 2});
  }
}

TEST_F(RectTransformTest, ParentResizeKeepsOffsetsOfStretchedAndAnchorOfCornerChildren) {
  RectTransform& parent = Parent();
  RectTransform& fill = CreateUiObject("Fill", &parent);
  fill.SetAnchorMin({0, 0});
  fill.SetAnchorMax({1, 1});
  fill.SetOffsetMin({10, 10});
  fill.SetOffsetMax({-10, -10});
  RectTransform& corner = CreateUiObject("Corner", &parent);
  corner.SetAnchorMin({1, 0});
  corner.SetAnchorMax({1, 0});
  corner.SetAnchoredPosition({-20, 20});
  RectTransform& grandchild = CreateUiObject("Grandchild", &fill);
  grandchild.SetAnchorMin({0, 1});
  grandchild.SetAnchorMax({0, 1});

  parent.SetSizeDelta({400, 300});
  ExpectRect(fill.rect(), {-190, -140, 380, 280});
  ExpectVec(fill.offsetMin(), {10, 10});
  ExpectVec(corner.localPosition().xy(), {180, -130});
  ExpectVec(corner.anchoredPosition(), {-20, 20});
  // The grandchild followed its own parent's new top-left corner.
  ExpectVec(grandchild.localPosition().xy(), {-190, 140});
}

TEST_F(RectTransformTest, MovingTheLocalPositionMovesTheAnchoredPositionAndSurvivesRefresh) {
  RectTransform& parent = Parent();
  RectTransform& rt = CreateUiObject("Moved", &parent);
  rt.SetAnchorMin({0, 0});
  rt.SetAnchorMax({0, 0});
  rt.SetAnchoredPosition({30, 30});
  rt.SetLocalPosition({-50, -10, 0});  // as a tween would
  ExpectVec(rt.anchoredPosition(), {50, 40});
  parent.SetSizeDelta({300, 100});
  ExpectVec(rt.anchoredPosition(), {50, 40});
  ExpectVec(rt.localPosition().xy(), {-100, -10});
}

TEST_F(RectTransformTest, ReparentingKeepsLayoutOrWorldPositionAsAsked) {
  RectTransform& a = Parent();
  RectTransform& b = CreateUiObject("B");
  b.SetSizeDelta({400, 400});
  b.SetLocalPosition({1000, 0, 0});
  RectTransform& kept = CreateUiObject("KeptLayout", &a);
  kept.SetAnchorMin({0, 0});
  kept.SetAnchorMax({0, 0});
  kept.SetAnchoredPosition({10, 10});
  RectTransform& world = CreateUiObject("KeptWorld", &a);
  world.SetAnchoredPosition({5, 5});
  Vec3 worldBefore = world.position();

  kept.SetParent(&b, false);
  ExpectVec(kept.anchoredPosition(), {10, 10});
  ExpectVec(kept.localPosition().xy(), {-190, -190});

  world.SetParent(&b, true);
  ExpectVec(world.position().xy(), worldBefore.xy());
  ExpectVec(world.anchoredPosition(), {5 - 1000, 5});
}

TEST_F(RectTransformTest, OffsetsFromSceneFilesHonourThePivotWhateverTheKeyOrder) {
  auto objs = host.LoadObjects(R"({"objects": [{"name": "P", "rect": {"sizeDelta": [200, 100]}, "children": [
      {"name": "C", "rect": {"offsetMin": [10, 20], "offsetMax": [-30, -40], "pivot": [0, 1],
                             "anchorMin": [0, 0], "anchorMax": [1, 1], "scale": [2, 3], "z": -5}}]}]})");
  auto& c = static_cast<RectTransform&>(*objs.at(0)->transform().GetChild(0));
  ExpectVec(c.offsetMin(), {10, 20});
  ExpectVec(c.offsetMax(), {-30, -40});
  ExpectRect(c.rect(), {0, -40, 160, 40});
  ExpectVec(c.localPosition().xy(), {-90, 10});
  EXPECT_EQ(c.localScale(), (Vec3{2, 3, 1}));
  EXPECT_FLOAT_EQ(c.localPosition().z, -5);
}

TEST_F(RectTransformTest, WorldCornersFollowRotationAndScale) {
  RectTransform& rt = CreateUiObject("R");
  rt.SetSizeDelta({40, 20});
  rt.SetPivot({0, 0});
  rt.SetLocalPosition({100, 50, 0});
  rt.SetLocalRotation(90);
  rt.SetLocalScale({2, 2, 1});
  Vec3 c[4];
  rt.GetWorldCorners(c);
  ExpectVec(c[0].xy(), {100, 50});  // bottom-left at the pivot
  ExpectVec(c[1].xy(), {60, 50});   // top-left: local +y (20 * 2) turned to -x
  ExpectVec(c[2].xy(), {60, 130});
  ExpectVec(c[3].xy(), {100, 130});  // bottom-right: local +x (40 * 2) turned to +y
}

TEST_F(RectTransformTest, ScreenPointToLocalPointThroughACameraCanvas) {
  Camera& cam = MakeCamera({3, -2, -10}, 5.68f);  // 100 screen pixels per unit on 640 x 1136
  Canvas& canvas = MakeCanvas("Canvas", &cam);
  RectTransform& rt = MakeRect("Button", canvas.transform(), {100, 50}, {40, 40});
  rt.SetLocalRotation(90);

  Vec2 local;
  // The rect's pivot sits 100, 50 design pixels off the screen centre.
  ASSERT_TRUE(RectTransform::ScreenPointToLocalPointInRectangle(rt, {420, 618}, &cam, local));
  ExpectVec(local, {0, 0}, 1e-2f);
  // 10 pixels right on screen is local -y for a rect turned by 90 degrees.
  ASSERT_TRUE(RectTransform::ScreenPointToLocalPointInRectangle(rt, {430, 618}, &cam, local));
  ExpectVec(local, {0, -10}, 1e-2f);
  EXPECT_TRUE(RectTransform::RectangleContainsScreenPoint(rt, {435, 630}, &cam));
  EXPECT_FALSE(RectTransform::RectangleContainsScreenPoint(rt, {445, 618}, &cam));

  // The canvas follows its camera.
  cam.transform().SetLocalPosition({-7, 4, -10});
  canvas.UpdateRootLayout();
  EXPECT_TRUE(RectTransform::RectangleContainsScreenPoint(rt, {420, 618}, &cam));

  // A rect scaled flat is hit nowhere (pop-ups start at scale 0).
  rt.SetLocalScale({0, 0, 1});
  EXPECT_FALSE(RectTransform::ScreenPointToLocalPointInRectangle(rt, {420, 618}, &cam, local));
  EXPECT_FALSE(RectTransform::RectangleContainsScreenPoint(rt, {420, 618}, &cam));
}

}  // namespace
