// The shipped screens on screens of other shapes: every canvas scales the
// way the director adapted to the screen, so the HUD is as large on screen as
// UIScale says (which the safe-area fitter and the ads read), and the stage
// select keeps its labels inside the safe area.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/EXUserDataManager.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "flow_fixture.h"
#include "game/actions/EXHelpUtils.h"

using namespace engine;
using flow_testing::FlowTest;

namespace {

struct Screen {
  const char* name;
  int width, height;
  Rect safeArea;  // empty: the whole screen
};

const Screen kScreens[] = {
    {"Reference", 640, 1136, {}},
    {"Tablet", 1536, 2048, {}},  // wider than the design: the height is matched
    {"Phone16x9", 1080, 1920, {}},
    {"NotchedPhone", 1125, 2436, {0, 102, 1125, 2202}},
};

std::string ScreenName(const ::testing::TestParamInfo<Screen>& info) { return info.param.name; }

// The rectangle an element covers on the screen, in pixels.
Rect OnScreen(const RectTransform& rect, const Rect& local) {
  const Canvas* canvas = rect.gameObject().GetComponentInParent<Canvas>();
  const Camera* cam = canvas ? canvas->eventCamera() : nullptr;
  const Vec3 a = rect.TransformPoint(Vec3(local.x, local.y, 0));
  const Vec3 b = rect.TransformPoint(Vec3(local.xMax(), local.yMax(), 0));
  const Vec2 sa = cam ? cam->WorldToScreenPoint(a).xy() : a.xy();
  const Vec2 sb = cam ? cam->WorldToScreenPoint(b).xy() : b.xy();
  return Rect{std::min(sa.x, sb.x), std::min(sa.y, sb.y), std::abs(sb.x - sa.x), std::abs(sb.y - sa.y)};
}

class LayoutTest : public FlowTest, public ::testing::WithParamInterface<Screen> {
 protected:
  LayoutTest() : FlowTest(WithSafeArea(flow_testing::FlowScreen(GetParam().width, GetParam().height))) {}
  static testing_support::TestHostOptions WithSafeArea(testing_support::TestHostOptions o) {
    o.safeArea = GetParam().safeArea;
    return o;
  }
  void SetUp() override {
    Boot();
    EXUserDataManager::SP()->SetIsFrist(false);
    EXUserDataManager::SP()->SetIsGuide(true);
  }
  Rect Safe() const {
    const Rect s = GetParam().safeArea;
    return s.width > 0 ? s : Rect{0, 0, static_cast<float>(GetParam().width), static_cast<float>(GetParam().height)};
  }
  // Pixels per UI unit that the director's adaptation promises.
  float PixelsPerUnit() const { return 1 / Zarn::ZRDirector::SP()->UIScale(); }
};

TEST_P(LayoutTest, TheHudIsAsLargeOnScreenAsTheUiScaleSays) {
  Open("Level1");
  ASSERT_EQ(ActiveScene(), "Level1");
  for (const char* name : {"MenuBtn", "TipBtn", "LevelTitle"}) {
    SCOPED_TRACE(name);
    GameObject* go = ScriptedInput::FindObject(name);
    ASSERT_NE(go, nullptr);
    auto* rect = dynamic_cast<RectTransform*>(&go->transform());
    ASSERT_NE(rect, nullptr);
    const Rect shown = OnScreen(*rect, rect->rect());
    EXPECT_NEAR(shown.width, rect->rect().width * PixelsPerUnit(), 0.5f);
    EXPECT_NEAR(shown.height, rect->rect().height * PixelsPerUnit(), 0.5f);
    // Anchored to the top of the screen: the same distance below it in UI units.
    EXPECT_NEAR((GetParam().height - shown.yMax()) / PixelsPerUnit(), 76 - rect->rect().height / 2, 0.5f);
  }
}

TEST_P(LayoutTest, EveryShippedCanvasScalesAsTheDirectorAdapted) {
  for (const char* scene : {"Welcome", "StageScene", "StartAnim", "Level1", "Gallery"}) {
    SCOPED_TRACE(scene);
    Open(scene);
    ASSERT_EQ(ActiveScene(), scene);
    // The canvases in design units; image effects draw in screen pixels.
    std::vector<Canvas*> canvases = Canvas::AllInDrawOrder();
    std::erase_if(canvases, [](Canvas* c) { return !c->gameObject().GetComponent<CanvasScaler>(); });
    ASSERT_FALSE(canvases.empty());
    for (Canvas* canvas : canvases) {
      SCOPED_TRACE(canvas->gameObject().name());
      EXPECT_NEAR(canvas->scaleFactor(), PixelsPerUnit(), 1e-3f);
    }
  }
}

TEST_P(LayoutTest, StageSelectLabelsStayInsideTheSafeArea) {
  for (const char* lang : {"en", "zh-cn", "zh-hk", "jp", "ko"}) {
    SCOPED_TRACE(lang);
    EXHelpUtils::SetLanguageOverride(lang);
    Open("StageScene");
    ASSERT_EQ(ActiveScene(), "StageScene");
    const Rect safe = Safe();
    int seen = 0;
    host.engine().ForEachObject([&](GameObject& go) {
      auto* text = go.GetComponent<Text>();
      if (!text || !go.activeInHierarchy() || text->text().empty()) return;
      ++seen;
      auto* rect = dynamic_cast<RectTransform*>(&go.transform());
      ASSERT_NE(rect, nullptr);
      // The label's box, and the glyphs it lays out (they may overflow it).
      std::vector<Rect> parts{rect->rect()};
      for (const auto& line : text->Layout()) parts.push_back(line.rect);
      for (const Rect& part : parts) {
        const Rect r = OnScreen(*rect, part);
        EXPECT_TRUE(r.x >= safe.x && r.xMax() <= safe.xMax() && r.y >= safe.y && r.yMax() <= safe.yMax())
            << "'" << text->text() << "' covers x " << r.x << ".." << r.xMax() << ", y " << r.y << ".." << r.yMax()
            << " of a safe area x " << safe.x << ".." << safe.xMax() << ", y " << safe.y << ".." << safe.yMax();
      }
    });
    EXPECT_GT(seen, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, LayoutTest, ::testing::ValuesIn(kScreens), ScreenName);

}  // namespace
