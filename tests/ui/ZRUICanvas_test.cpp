// The shared canvas: the director's set-up from the shipped template, the
// camera on every scene change, the sorting layer, and views layered by
// their order.

#include <gtest/gtest.h>

#include <climits>

#include "engine/render/sorting_layers.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/raycaster.h"
#include "ui/ZREventTriggerListener.h"
#include "ui/ZRUICtrlTemplate.h"
#include "ui/ZRUIEvent.h"
#include "ui_framework_fixture.h"

using namespace engine;
using namespace Zarn;
using ui_framework_testing::FrameworkTest;

namespace {

class CanvasSetUpTest : public FrameworkTest {};

TEST_F(CanvasSetUpTest, TheDirectorBuildsTheCanvasFromItsTemplateAndGivesItEachScenesCamera) {
  Boot();
  ZRUICanvas* zc = ZRDirector::SP()->ZRUICanvas();
  ASSERT_NE(zc, nullptr);
  GameObject& go = zc->gameObject();
  EXPECT_EQ(go.scene(), &host.engine().persistentScene());
  Canvas* canvas = zc->Canvas();
  ASSERT_NE(canvas, nullptr);
  EXPECT_EQ(canvas->renderMode(), CanvasRenderMode::ScreenSpaceCamera);
  EXPECT_EQ(canvas->sortingLayerName(), "ZRUILayer");
  auto* scaler = go.GetComponent<CanvasScaler>();
  ASSERT_NE(scaler, nullptr);
  EXPECT_EQ(scaler->uiScaleMode(), CanvasScaleMode::ScaleWithScreenSize);
  EXPECT_EQ(scaler->referenceResolution(), (Vec2{640, 1136}));
  EXPECT_NE(go.GetComponent<GraphicRaycaster>(), nullptr);
  EXPECT_TRUE(ZREventManager::SP()->HasTarget(zc));  // init() subscribed it

  ASSERT_NE(ZRDirector::SP()->MainCamera(), nullptr);
  EXPECT_EQ(zc->Camera(), ZRDirector::SP()->MainCamera());
  ZRDirector::SP()->LoadScene("Other");
  host.Step();
  EXPECT_EQ(ZRDirector::SP()->ZRUICanvas(), zc);  // kept across the load
  EXPECT_EQ(ZRDirector::SP()->CurScene().name, "Other");
  EXPECT_EQ(zc->Camera(), ZRDirector::SP()->MainCamera());
  EXPECT_NE(zc->Camera(), nullptr);
}

TEST_F(CanvasSetUpTest, WithoutTheCanvasTemplateTheBootReportsItAndGoesOn) {
  Boot(/*withCanvasTemplate=*/false);
  EXPECT_EQ(ZRDirector::SP()->ZRUICanvas(), nullptr);
  EXPECT_TRUE(host.log().Contains(LogLevel::Error, "'ZRUICanvas'"));
  EXPECT_NE(ZRDirector::SP()->MainCamera(), nullptr);  // scene changes still work
}

TEST_F(CanvasSetUpTest, ANewCameraPicksTheUILayerOrTopsTheDefaultLayerAndTheSameCameraTouchesNothing) {
  Boot();
  ZRUICanvas& zc = canvas();
  Canvas& c = *zc.Canvas();
  Camera* sceneCam = ZRDirector::SP()->MainCamera();
  auto& other = GameObject::Create("Cam2")->AddComponent<Camera>();
  const std::vector<std::string> saved = SortingLayers::Global().names();

  c.SetSortingOrder(5);
  zc.SetCamera(sceneCam);  // already its camera
  EXPECT_EQ(c.sortingOrder(), 5);

  SortingLayers::Global().Set({"Default", "Scene"});  // no UI layer
  zc.SetCamera(&other);
  EXPECT_EQ(zc.Camera(), &other);
  EXPECT_EQ(c.sortingLayerName(), "Default");
  EXPECT_EQ(c.sortingOrder(), INT_MAX);

  SortingLayers::Global().Set({"Default", "Scene", "ZRUILayer"});
  zc.SetCamera(sceneCam);
  EXPECT_EQ(c.sortingLayerName(), "ZRUILayer");
  SortingLayers::Global().Set(saved);
}

// A screen whose view is a 200 x 200 image at the centre that logs clicks.
std::vector<std::string>& Clicks() {
  static std::vector<std::string> c;
  return c;
}
class LayerView : public ZRUIBaseView {
 public:
  void OnCreate() override {
    ZREventTriggerListener::Get(&gameObject())
        ->OnClick.Add(ZREventTriggerListener::VoidDelegate1(this, &LayerView::OnClick));
  }
  void OnClick(GameObject* go, PointerEventData&) { Clicks().push_back(go->name()); }
};
using LayerCtrl = ZRUICtrlTemplate<LayerView>;

std::string LayerTemplate(const char* name) {
  return std::string(R"({"root": {"name": ")") + name +
         R"(", "rect": {"sizeDelta": [200, 200]}, "components": [{"type": "Image"}, {"type": "LayerView"}]}})";
}

class LayeringTest : public FrameworkTest {
 protected:
  void SetUp() override {
    Clicks().clear();
    TypeRegistry::Global().Register<LayerView, ZRUIBaseView>("LayerView");
    for (const char* name : {"Top", "Bottom", "Middle"})
      host.WriteAsset(std::string("UI/") + name + ".tpl.json", LayerTemplate(name));
    Boot();
    host.engine().input().SetTouchSupported(true);
  }
  std::vector<std::string> ChildNames() {
    std::vector<std::string> out;
    for (Transform* t : canvas().transform().children()) out.push_back(t->gameObject().name());
    return out;
  }
  std::string TapCentre() {
    Clicks().clear();
    host.TouchDown(0, kCentre);
    host.Step();
    host.TouchUp(0, kCentre);
    host.Step();
    return Clicks().empty() ? "nothing" : Clicks().back();
  }
};

TEST_F(LayeringTest, ViewsSortByOrderAndTheHighestTakesTheTouch) {
  Register<LayerCtrl>(ZRUIVo::Create(80, "UI/Top", 10, false));
  Register<LayerCtrl>(ZRUIVo::Create(81, "UI/Bottom", 0, false));
  Register<LayerCtrl>(ZRUIVo::Create(82, "UI/Middle", 1, false));
  for (int id : {80, 81, 82}) Raise(ZRUIEvent::UIShow, id);
  EXPECT_EQ(ChildNames(), (std::vector<std::string>{"Bottom", "Middle", "Top"}));
  ASSERT_EQ(canvas().m_Views.size(), 3u);
  EXPECT_EQ(canvas().m_Views[2]->Oder(), 10);
  EXPECT_EQ(TapCentre(), "Top");

  Raise(ZRUIEvent::UIHide, 80);
  EXPECT_EQ(TapCentre(), "Middle");

  Raise(ZRUIEvent::UIDestory, 82);
  EXPECT_EQ(canvas().m_Views.size(), 2u);
  host.Step();  // the object goes at the end of the frame
  EXPECT_EQ(TapCentre(), "Bottom");

  Raise(ZRUIEvent::UIShow, 80);  // back on top without a new placement
  EXPECT_EQ(TapCentre(), "Top");
}

TEST(ZRUICanvasComparer, ComparesLayersAsIntegers) {
  ZRUIBaseView low, high;
  low.m_Oder = -3;
  high.m_Oder = 10;
  EXPECT_LT(ZRUICanvas::Comparer(&low, &high), 0);
  EXPECT_GT(ZRUICanvas::Comparer(&high, &low), 0);
  EXPECT_EQ(ZRUICanvas::Comparer(&high, &high), 0);
}

}  // namespace
