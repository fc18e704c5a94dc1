// Canvas layout over its camera, the canvas scaler, drawing order within and
// across canvases, and raycasts with filters on a subtree.

#include "engine/ui/canvas.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/canvas_scaler.h"
#include "engine/ui/image.h"
#include "ui_fixture.h"

using namespace engine;

namespace {

class CanvasTest : public ui_testing::UiTest {
 protected:
  Image& MakeImage(const char* name, Transform& parent, Vec2 pos = {}, Vec2 size = {100, 100}) {
    return MakeRect(name, parent, pos, size).gameObject().AddComponent<Image>();
  }
};

TEST(CanvasScalerTest, ScaleWithScreenSizeMatchesWidthOrHeight) {
  struct Case {
    int w, h;
    float match, scale;
    Vec2 canvasSize;  // what the root rect becomes, in design pixels
  };
  const Case cases[] = {
      {640, 1136, 0, 1, {640, 1136}},
      {640, 1136, 1, 1, {640, 1136}},
      {1080, 1920, 0, 1.6875f, {640, 1137.78f}},
      {1080, 1920, 1, 1.69014f, {639.0f, 1136}},
      {1536, 2048, 0, 2.4f, {640, 853.33f}},
      {1536, 2048, 1, 1.80282f, {852, 1136}},
      {1536, 2048, 0.5f, std::sqrt(2.4f * 1.80282f), {0, 0}},  // geometric mean; size not checked
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " match " << c.match);
    testing_support::TestHost host(ui_testing::Screen(c.w, c.h));
    RegisterUiTypes(TypeRegistry::Global());
    RectTransform& rt = CreateUiObject("Canvas");
    auto& canvas = rt.gameObject().AddComponent<Canvas>();
    canvas.SetRenderMode(CanvasRenderMode::ScreenSpaceOverlay);
    auto& scaler = rt.gameObject().AddComponent<CanvasScaler>();
    scaler.m_UiScaleMode = CanvasScaleMode::ScaleWithScreenSize;
    scaler.m_ReferenceResolution = {640, 1136};
    scaler.SetMatchWidthOrHeight(c.match);
    EXPECT_NEAR(canvas.scaleFactor(), c.scale, 1e-4f);
    if (c.canvasSize.x > 0) {
      EXPECT_NEAR(rt.rect().width, c.canvasSize.x, 0.01f);
      EXPECT_NEAR(rt.rect().height, c.canvasSize.y, 0.01f);
    }
  }
}

TEST(CanvasScalerTest, OtherModesAndBadInput) {
  CanvasScaler s;
  s.m_ScaleFactor = 2;
  EXPECT_FLOAT_EQ(s.ComputeScaleFactor(Vec2{1080, 1920}), 2);  // constant pixel size
  s.m_UiScaleMode = CanvasScaleMode::ScaleWithScreenSize;
  s.m_ReferenceResolution = {640, 1136};
  s.m_ScreenMatchMode = ScreenMatchMode::Expand;
  EXPECT_FLOAT_EQ(s.ComputeScaleFactor(Vec2{1536, 2048}), 2048.0f / 1136);
  s.m_ScreenMatchMode = ScreenMatchMode::Shrink;
  EXPECT_FLOAT_EQ(s.ComputeScaleFactor(Vec2{1536, 2048}), 2.4f);
  s.m_ReferenceResolution = {0, 1136};
  EXPECT_FLOAT_EQ(s.ComputeScaleFactor(Vec2{1536, 2048}), 1);  // no division by zero
}

TEST_F(CanvasTest, CameraCanvasFillsTheScreenInFrontOfItsCamera) {
  Camera& cam = MakeCamera({3, -2, -10}, 5.68f);
  Canvas& canvas = MakeCanvas("Canvas", &cam);
  canvas.SetScaleFactor(2);
  auto& rt = static_cast<RectTransform&>(canvas.transform());
  EXPECT_NEAR(rt.rect().width, 320, 1e-3f);
  EXPECT_NEAR(rt.rect().height, 568, 1e-3f);
  Vec3 corners[4];
  rt.GetWorldCorners(corners);
  // Bottom-left and top-right corners are the screen's, at the plane distance.
  EXPECT_NEAR(cam.WorldToScreenPoint(corners[0]).x, 0, 1e-2f);
  EXPECT_NEAR(cam.WorldToScreenPoint(corners[0]).y, 0, 1e-2f);
  EXPECT_NEAR(cam.WorldToScreenPoint(corners[2]).x, 640, 1e-2f);
  EXPECT_NEAR(cam.WorldToScreenPoint(corners[2]).y, 1136, 1e-2f);
  EXPECT_NEAR(corners[0].z, 90, 1e-3f);
  EXPECT_EQ(canvas.eventCamera(), &cam);

  // Without its camera the canvas is in screen pixels and has no event camera.
  Destroy(&cam.gameObject());
  host.Step(2);  // gone at the end of the first frame, followed in the next
  EXPECT_EQ(canvas.eventCamera(), nullptr);
  EXPECT_NEAR(rt.position().x, 320, 1e-3f);
  EXPECT_NEAR(rt.position().y, 568, 1e-3f);
}

TEST_F(CanvasTest, GraphicsDrawInHierarchyOrderAndTheListFollowsChanges) {
  Canvas& canvas = MakeCanvas("Canvas");
  Image& back = MakeImage("Back", canvas.transform());
  RectTransform& panel = MakeRect("Panel", canvas.transform(), {}, {50, 50});
  Image& inPanel = MakeImage("InPanel", panel);
  Image& front = MakeImage("Front", canvas.transform());
  using List = std::vector<Graphic*>;
  EXPECT_EQ(canvas.graphicsInOrder(), (List{&back, &inPanel, &front}));
  EXPECT_EQ(back.depth(), 0);
  EXPECT_EQ(front.depth(), 2);

  panel.SetAsLastSibling();
  EXPECT_EQ(canvas.graphicsInOrder(), (List{&back, &front, &inPanel}));
  panel.gameObject().SetActive(false);
  EXPECT_EQ(canvas.graphicsInOrder(), (List{&back, &front}));
  EXPECT_EQ(inPanel.depth(), -1);
  back.SetEnabled(false);
  EXPECT_EQ(canvas.graphicsInOrder(), (List{&front}));
  EXPECT_EQ(front.depth(), 0);

  // A nested canvas draws inside its root canvas, which alone is listed.
  panel.gameObject().SetActive(true);
  auto& nested = panel.gameObject().AddComponent<Canvas>();
  EXPECT_EQ(inPanel.canvas(), &nested);
  EXPECT_EQ(nested.rootCanvas(), &canvas);
  EXPECT_EQ(inPanel.depth(), 1);
  EXPECT_EQ(Canvas::AllInDrawOrder(), (std::vector<Canvas*>{&canvas}));
}

TEST_F(CanvasTest, CanvasesDrawBySortingLayerThenOrderThenHierarchy) {
  SortingLayers::Global().Set({"Default", "ZRUILayer"});
  Canvas& ui = MakeCanvas("UiLayer");
  ASSERT_TRUE(ui.SetSortingLayerName("ZRUILayer"));
  Canvas& high = MakeCanvas("HighOrder");
  high.SetSortingOrder(2147483647);
  Canvas& first = MakeCanvas("First");
  Canvas& second = MakeCanvas("Second");
  Canvas& low = MakeCanvas("Low");
  low.SetSortingOrder(-1);
  EXPECT_FALSE(second.SetSortingLayerName("NoSuchLayer"));
  EXPECT_EQ(Canvas::AllInDrawOrder(), (std::vector<Canvas*>{&low, &first, &second, &high, &ui}));
  second.SetEnabled(false);
  EXPECT_EQ(Canvas::AllInDrawOrder(), (std::vector<Canvas*>{&low, &first, &high, &ui}));
}

// Canvases whose layers and orders all differ are listed from the enabled
// ones alone, without walking the hierarchy: only drawable root canvases of
// this engine may be listed, and each one while it is drawable.
TEST_F(CanvasTest, DistinctlyOrderedCanvasesAreListedOnlyWhileDrawableRoots) {
  Canvas& third = MakeCanvas("Third");
  third.SetSortingOrder(3);
  Canvas& first = MakeCanvas("First");
  first.SetSortingOrder(1);
  Canvas& second = MakeCanvas("Second");
  second.SetSortingOrder(2);
  // A canvas below another one is drawn as part of it, whatever its order.
  RectTransform& panel = MakeRect("Panel", first.transform(), {}, {100, 100});
  panel.gameObject().AddComponent<Canvas>().SetSortingOrder(-5);
  EXPECT_EQ(Canvas::AllInDrawOrder(), (std::vector<Canvas*>{&first, &second, &third}));

  second.gameObject().SetActive(false);
  EXPECT_EQ(Canvas::AllInDrawOrder(), (std::vector<Canvas*>{&first, &third}));
  second.gameObject().SetActive(true);
  EXPECT_EQ(Canvas::AllInDrawOrder(), (std::vector<Canvas*>{&first, &second, &third}));

  // Moved below another canvas, a root canvas is no longer listed on its own.
  second.transform().SetParent(&third.transform());
  EXPECT_EQ(Canvas::AllInDrawOrder(), (std::vector<Canvas*>{&first, &third}));

  Destroy(&first.gameObject());
  host.Step();
  EXPECT_EQ(Canvas::AllInDrawOrder(), (std::vector<Canvas*>{&third}));
}

// Accepts points right of a screen x only.
class RightOf : public Component, public ICanvasRaycastFilter {
 public:
  float x = 0;
  bool IsRaycastLocationValid(Vec2 p, const Camera*) override { return p.x > x; }
};

TEST_F(CanvasTest, RaycastFiltersOnAParentVetoTheirWholeSubtree) {
  Canvas& canvas = MakeCanvas("Canvas");  // overlay: canvas units are screen pixels
  RectTransform& group = MakeRect("Group", canvas.transform(), {}, {400, 400});
  auto& filter = group.gameObject().AddComponent<RightOf>();
  filter.x = 320;
  RectTransform& deep = MakeRect("Deep", group, {}, {400, 400});
  Image& inside = MakeImage("Inside", deep, {}, {400, 400});
  Image& outside = MakeImage("Outside", canvas.transform(), {}, {400, 400});

  const Vec2 left{300, 568}, right{340, 568};
  EXPECT_FALSE(inside.Raycast(left, nullptr));
  EXPECT_TRUE(inside.Raycast(right, nullptr));
  EXPECT_TRUE(outside.Raycast(left, nullptr));  // not under the filter
  filter.SetEnabled(false);
  EXPECT_TRUE(inside.Raycast(left, nullptr));

  // The rect itself, the raycast-target flag and activity still count.
  EXPECT_FALSE(inside.Raycast({100, 568}, nullptr));
  inside.SetRaycastTarget(false);
  EXPECT_FALSE(inside.Raycast(right, nullptr));
  outside.gameObject().SetActive(false);
  EXPECT_FALSE(outside.Raycast(left, nullptr));
}

TEST_F(CanvasTest, SceneFieldsByNameAndBadEnumNamesTheAllowedValues) {
  SortingLayers::Global().Set({"Default", "ZRUILayer"});
  auto objs = host.LoadObjects(R"({"objects": [
      {"name": "Cam", "id": "cam", "components": [{"type": "Camera"}]},
      {"name": "UI", "rect": {}, "components": [
        {"type": "Canvas", "renderMode": "ScreenSpaceCamera", "worldCamera": {"ref": "cam"},
         "sortingLayerName": "ZRUILayer", "sortingOrder": 3, "planeDistance": 50},
        {"type": "CanvasScaler", "uiScaleMode": "ScaleWithScreenSize", "referenceResolution": [320, 568],
         "matchWidthOrHeight": 1}]}]})");
  auto* canvas = objs.at(1)->GetComponent<Canvas>();
  ASSERT_NE(canvas, nullptr);
  EXPECT_EQ(canvas->worldCamera(), objs.at(0)->GetComponent<Camera>());
  EXPECT_EQ(canvas->sortingLayerName(), "ZRUILayer");
  EXPECT_EQ(canvas->sortingOrder(), 3);
  EXPECT_FLOAT_EQ(canvas->planeDistance(), 50);
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 2);

  try {
    host.LoadObjects(R"({"objects": [{"name": "Bad", "rect": {}, "components": [
        {"type": "Canvas", "renderMode": "WorldSpace"}]}]})");
    FAIL() << "loaded a bad render mode";
  } catch (const LoadError& e) {
    std::string what = e.what();
    EXPECT_NE(what.find("<test scene>"), std::string::npos) << what;
    EXPECT_NE(what.find("unknown render mode 'WorldSpace'; allowed: ScreenSpaceOverlay, ScreenSpaceCamera"),
              std::string::npos)
        << what;
  }
}

}  // namespace
