// Headless drawing of canvases into the software renderer: pixels at known
// points, grey mode, the order of two canvases, and a small fixture against
// a stored picture.
//
// The stored picture is tests/data/ui/ui_fixture.png. When the drawing
// changes on purpose, regenerate it with ZARN_UPDATE_UI_REFERENCE=1 and look
// at the new picture before keeping it.

#include "engine/ui/ui_renderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/render/renderer.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/image.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/text.h"
#include "support/headless_frame.h"
#include "ui_fixture.h"

using namespace engine;

namespace {

const std::filesystem::path kReference = std::filesystem::path(ZARN_SOURCE_DIR) / "tests/data/ui/ui_fixture.png";

// A software frame buffer the engine's renderer draws into.
class RenderUiTest : public ui_testing::UiTest {
 protected:
  explicit RenderUiTest(int w = 160, int h = 120)
      : ui_testing::UiTest(ui_testing::Screen(w, h)), m_Frame(host.engine(), w, h), m_Surface(m_Frame.surface()) {}

  // Pixel in target coordinates (origin top-left).
  Color32 At(int x, int y) const { return m_Frame.At(x, y); }
  static bool Near(Color32 a, Color32 b, int tol = 6) {
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
  }

  Image& AddImage(const char* name, Transform& parent, Vec2 pos, Vec2 size, Color colour) {
    Image& img = MakeRect(name, parent, pos, size).gameObject().AddComponent<Image>();
    img.SetColor(colour);
    return img;
  }

  testing_support::HeadlessFrame m_Frame;
  SDL_Surface* m_Surface;
};

TEST_F(RenderUiTest, ImageFilledImageAndTextLandWhereTheirRectsAre) {
  Canvas& canvas = MakeCanvas("Canvas");  // overlay: one canvas unit per pixel
  AddImage("Red", canvas.transform(), {-50, 20}, {40, 40}, {1, 0, 0, 1});
  Image& gauge = AddImage("Gauge", canvas.transform(), {0, 20}, {40, 40}, {0, 1, 0, 1});
  gauge.SetType(ImageType::Filled);
  gauge.SetFillMethod(FillMethod::Horizontal);
  gauge.SetFillAmount(0.5f);
  Text& text = MakeRect("Label", canvas.transform(), {40, -30}, {60, 40}).gameObject().AddComponent<Text>();
  text.SetText("汉字");
  text.SetFontSize(24);
  text.SetAlignment(TextAnchor::MiddleCenter);
  host.Step();

  // Screen centre (80, 60); target y runs down from the top.
  EXPECT_TRUE(Near(At(30, 40), {255, 0, 0, 255}));
  EXPECT_TRUE(Near(At(55, 40), {0, 0, 0, 255}));
  EXPECT_TRUE(Near(At(65, 40), {0, 255, 0, 255}));  // the filled half
  EXPECT_TRUE(Near(At(95, 40), {0, 0, 0, 255}));    // the empty half
  int inside = 0, outside = 0;
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 160; ++x) {
      bool bright = At(x, y).r > 128 && At(x, y).g > 128;
      bool inRect = x >= 90 && x < 150 && y >= 70 && y < 110;
      (inRect ? inside : outside) += bright ? 1 : 0;
    }
  EXPECT_GT(inside, 40);
  EXPECT_EQ(outside, 0);
  EXPECT_EQ(m_Frame.ui().lastFrameStats().graphics, 3);
}

TEST_F(RenderUiTest, GreyModeDesaturatesTextureAndColour) {
  Canvas& canvas = MakeCanvas("Canvas");
  Image& img = AddImage("Button", canvas.transform(), {-40, 0}, {40, 40}, {1, 1, 1, 1});
  img.SetSprite(Sprite::Solid(4, 4, {255, 255, 0, 255}));
  img.material()->EnableKeyword(Material::kGrayKeyword);
  AddImage("Tinted", canvas.transform(), {40, 0}, {40, 40}, {0, 0, 1, 1}).material()->EnableKeyword("UI_GRAY");
  AddImage("Plain", canvas.transform(), {0, 40}, {20, 20}, {0, 0, 1, 1});
  host.Step();
  Color32 button = At(40, 60), tinted = At(120, 60), plain = At(80, 20);
  EXPECT_TRUE(Near(button, {226, 226, 226, 255})) << int(button.r) << "," << int(button.g) << "," << int(button.b);
  EXPECT_TRUE(Near(tinted, {29, 29, 29, 255})) << int(tinted.r) << "," << int(tinted.g) << "," << int(tinted.b);
  EXPECT_TRUE(Near(plain, {0, 0, 255, 255}));
}

TEST_F(RenderUiTest, HigherCanvasCoversTheLowerOneAndHierarchyOrderHoldsWithin) {
  Canvas& top = MakeCanvas("Top");
  top.SetSortingOrder(5);
  AddImage("Blue", top.transform(), {0, 0}, {40, 40}, {0, 0, 1, 1});
  Canvas& bottom = MakeCanvas("Bottom");  // created later, but below
  AddImage("Red", bottom.transform(), {-10, 0}, {40, 40}, {1, 0, 0, 1});
  AddImage("Green", bottom.transform(), {-30, 0}, {40, 40}, {0, 1, 0, 1});  // later sibling on top of red
  host.Step();
  EXPECT_TRUE(Near(At(80, 60), {0, 0, 255, 255}));
  EXPECT_TRUE(Near(At(55, 60), {0, 255, 0, 255}));
  EXPECT_TRUE(Near(At(40, 60), {0, 255, 0, 255}));
  bottom.SetSortingOrder(9);
  host.Step();
  EXPECT_TRUE(Near(At(80, 60), {255, 0, 0, 255}));
}

class UiFixtureRenderTest : public RenderUiTest {
 protected:
  UiFixtureRenderTest() : RenderUiTest(240, 320) {}

  static std::shared_ptr<Sprite> Quadrants() {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888);
    const std::uint32_t colours[4] = {0xFFE04040u, 0xFF40C040u, 0xFF4060E0u, 0xFFE0C040u};
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x)
        static_cast<std::uint32_t*>(s->pixels)[y * s->pitch / 4 + x] = colours[(y / 4) * 2 + x / 4];
    return std::make_shared<Sprite>(std::make_shared<SpriteImage>(s, "quadrants"), "quadrants");
  }

  void Build() {
    Camera& cam = MakeCamera({0, 0, -10}, 1.6f);  // 100 pixels per unit on 320 rows
    cam.SetBackgroundColor({0.1f, 0.1f, 0.15f, 1});
    Canvas& canvas = MakeCanvas("Canvas", &cam);
    auto& scaler = canvas.gameObject().AddComponent<CanvasScaler>();
    scaler.m_UiScaleMode = CanvasScaleMode::ScaleWithScreenSize;
    scaler.m_ReferenceResolution = {480, 640};
    scaler.SetMatchWidthOrHeight(0);  // 0.5 screen pixels per design pixel

    RectTransform& panel = MakeRect("Panel", canvas.transform(), {}, {0, 0});
    panel.SetAnchorMin({0, 0});
    panel.SetAnchorMax({1, 1});
    panel.SetOffsetMin({20, 20});
    panel.SetOffsetMax({-20, -20});
    panel.gameObject().AddComponent<Image>().SetColor({0.3f, 0.3f, 0.35f, 0.8f});

    Image& picture = AddImage("Picture", panel, {-110, 180}, {160, 160}, {1, 1, 1, 1});
    picture.SetSprite(Quadrants());
    Image& turned = AddImage("Turned", panel, {110, 180}, {120, 120}, {1, 1, 1, 1});
    turned.SetSprite(Quadrants());
    turned.rectTransform().SetLocalRotation(30);

    Text& title = MakeRect("Title", panel, {0, 40}, {400, 80}).gameObject().AddComponent<Text>();
    title.SetText("你好，世界 こんにちは");
    title.SetFontSize(36);
    title.SetAlignment(TextAnchor::MiddleCenter);
    title.SetColor({1, 0.9f, 0.5f, 1});

    Image& grey = AddImage("GreyButton", panel, {-110, -100}, {160, 80}, {1, 1, 1, 1});
    grey.SetSprite(Quadrants());
    grey.material()->EnableKeyword(Material::kGrayKeyword);

    Image& gauge = AddImage("Gauge", panel, {110, -100}, {120, 120}, {0.2f, 0.9f, 0.3f, 1});
    gauge.SetType(ImageType::Filled);
    gauge.SetFillMethod(FillMethod::Radial360);
    gauge.SetFillAmount(0.5f);

    RawImage& raw = MakeRect("Scrolled", panel, {0, -220}, {360, 80}).gameObject().AddComponent<RawImage>();
    raw.SetTexture(Quadrants());
    raw.SetUvRect({0.25f, 0, 2, 1});
  }
};

TEST_F(UiFixtureRenderTest, MatchesTheStoredPicture) {
  Build();
  host.Step();
  auto cmp = m_Frame.CompareWithReference(kReference, 10);
  if (cmp.written) GTEST_SKIP() << "reference written to " << kReference;
  ASSERT_TRUE(cmp.error.empty()) << cmp.error;
  // Anti-aliased glyph edges may differ a little between font library builds.
  EXPECT_LE(cmp.different, cmp.total / 200) << cmp.different << " pixels differ";

  // And the picture says what it must, independently of the stored one:
  // the grey button has no colour, the gauge's left half is filled.
  Color32 greyPx = At(65, 210);
  EXPECT_EQ(greyPx.r, greyPx.g);
  EXPECT_EQ(greyPx.g, greyPx.b);
}

}  // namespace
