// The renderer on a frame buffer that keeps its pixels: after each kind of
// change (a sprite moved, recoloured, reordered or hidden, a text or image
// changed, the camera moved or its viewport changed) the frame drawn in part
// equals the same frame drawn whole into a second buffer and shows what it
// should; an unchanged frame draws nothing; a new or resized target and the
// full-redraw switch draw everything; and the opening clear is skipped only
// under a picture that really hides the whole screen.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "engine/render/renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "support/headless_frame.h"
#include "ui_fixture.h"

using namespace engine;

namespace {

constexpr int kW = 160, kH = 120;

int DifferentPixels(const SDL_Surface* a, const SDL_Surface* b) {
  int n = 0;
  for (int y = 0; y < a->h; ++y)
    n += std::memcmp(static_cast<const std::uint8_t*>(a->pixels) + y * a->pitch,
                     static_cast<const std::uint8_t*>(b->pixels) + y * b->pitch,
                     static_cast<std::size_t>(a->w) * 4) != 0;
  return n;
}

class RetainedDrawingTest : public ui_testing::UiTest {
 public:
  RetainedDrawingTest() : ui_testing::UiTest(ui_testing::Screen(kW, kH)), m_Frame(host.engine(), kW, kH) {
    m_Check = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
    m_CheckSdl = SDL_CreateSoftwareRenderer(m_Check);
    m_Frame.renderer().SetCheckTarget(m_CheckSdl);
  }
  ~RetainedDrawingTest() override {
    m_Frame.renderer().SetCheckTarget(nullptr);
    SDL_DestroyRenderer(m_CheckSdl);
    SDL_FreeSurface(m_Check);
  }

  // A white sprite tinted `colour`, `w` x `h` pixels, centred at (x, y) pixels from the screen's centre.
  SpriteRenderer& AddSprite(const char* name, int w, int h, Color32 colour, float x, float y, int order = 0) {
    auto* go = GameObject::Create(name);
    go->transform().SetLocalPosition({x / 100, y / 100, 0});
    auto& sr = go->AddComponent<SpriteRenderer>();
    sr.SetSprite(Sprite::Solid(w, h, {255, 255, 255, 255}, name));
    sr.SetColor({colour.r / 255.0f, colour.g / 255.0f, colour.b / 255.0f, colour.a / 255.0f});
    sr.SetSortingOrder(order);
    return sr;
  }
  // The scene every case starts from: a grey camera, red A under green B,
  // blue C apart, and on a canvas of the camera a white image and a label.
  void BuildScene() {
    m_Camera = &MakeCamera({0, 0, -10}, 0.6f);  // 100 pixels a unit: the screen is 1.6 x 1.2 units
    m_Camera->SetBackgroundColor({0.25f, 0.25f, 0.25f, 1});
    m_A = &AddSprite("A", 30, 30, {255, 0, 0, 255}, -40, 0, 0);
    m_B = &AddSprite("B", 30, 30, {0, 255, 0, 255}, -20, 0, 1);
    m_C = &AddSprite("C", 20, 20, {0, 0, 255, 255}, 50, 30, 0);
    Canvas& canvas = MakeCanvas("Canvas", m_Camera);
    m_Image = &MakeRect("Image", canvas.transform(), {50, -30}, {20, 20}).gameObject().AddComponent<Image>();
    m_Text = &MakeRect("Label", canvas.transform(), {-30, -40}, {60, 30}).gameObject().AddComponent<Text>();
    m_Text->SetText("12");
    m_Text->SetFontSize(20);
  }
  // Steps a frame; true when it equals the frame drawn whole.
  ::testing::AssertionResult StepAndCompare() {
    host.Step();
    int rows = DifferentPixels(m_Frame.surface(), m_Check);
    if (rows == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << rows << " rows differ from the frame drawn whole";
  }
  const Renderer::Stats& stats() const { return m_Frame.renderer().lastFrameStats(); }
  Color32 At(int x, int y) const { return m_Frame.At(x, y); }

  testing_support::HeadlessFrame m_Frame;
  SDL_Surface* m_Check = nullptr;
  SDL_Renderer* m_CheckSdl = nullptr;
  Camera* m_Camera = nullptr;
  SpriteRenderer *m_A = nullptr, *m_B = nullptr, *m_C = nullptr;
  Image* m_Image = nullptr;
  Text* m_Text = nullptr;
};

const Color32 kGrey{64, 64, 64, 255}, kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255},
    kYellow{255, 255, 0, 255}, kBlack{0, 0, 0, 255};

struct ChangeCase {
  const char* name;
  std::function<void(RetainedDrawingTest&)> change;
  int x, y;      // a target pixel the change affects...
  Color32 seen;  // ...and what it shows afterwards
  bool partial;  // drawn again only in part
};

// Target pixels: A spans x 25..55, B 45..75 (both y 45..75), C 120..140 (y 20..40).
const ChangeCase kChanges[] = {
    {"MovedAwayLeavesNoTrail",
     [](auto& t) {
       t.m_C->transform().SetLocalPosition({0.5f, -0.3f, 0});
     },
     130, 30, kGrey, true},
    {"MovedInShows",
     [](auto& t) {
       t.m_C->transform().SetLocalPosition({0.3f, -0.2f, 0});
     },
     110, 80, kBlue, true},
    {"Recoloured",
     [](auto& t) {
       t.m_A->SetColor({1, 1, 0, 1});
     },
     30, 60, kYellow, true},
    {"Reordered", [](auto& t) { t.m_A->SetSortingOrder(2); }, 50, 60, kRed, true},
    {"Hidden", [](auto& t) { t.m_B->gameObject().SetActive(false); }, 70, 60, kGrey, true},
    {"ImageRecoloured",
     [](auto& t) {
       t.m_Image->SetColor({0, 0, 1, 1});
     },
     130, 90, kBlue, true},
    {"CameraMoved",
     [](auto& t) {
       t.m_Camera->transform().SetLocalPosition({0.3f, 0, -10});
     },
     30, 60, kGreen, false},
    // The camera's fill and its canvas's clip both shrink; the right half starts black.
    {"ViewportNarrowed",
     [](auto& t) {
       t.m_Camera->SetRect({0, 0, 0.5f, 1});
     },
     130, 90, kBlack, false},
};

class RetainedChange : public RetainedDrawingTest, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(RetainedChange, RedrawsWhatChangedAndShowsTheNewPicture) {
  const ChangeCase& c = GetParam();
  BuildScene();
  ASSERT_TRUE(StepAndCompare());
  EXPECT_TRUE(stats().wholeFrame);  // the first frame on a target
  ASSERT_TRUE(StepAndCompare());
  EXPECT_EQ(stats().areas, 0) << "an unchanged frame drew";
  EXPECT_EQ(stats().drawCalls, 0);
  c.change(*this);
  ASSERT_TRUE(StepAndCompare());
  EXPECT_TRUE(testing_support::HeadlessFrame::Near(At(c.x, c.y), c.seen))
      << int(At(c.x, c.y).r) << "," << int(At(c.x, c.y).g) << "," << int(At(c.x, c.y).b);
  if (c.partial) {
    EXPECT_FALSE(stats().wholeFrame);
    EXPECT_GT(stats().pixels, 0);
    EXPECT_LT(stats().pixels, kW * kH / 2);
  }
}

INSTANTIATE_TEST_SUITE_P(Changes, RetainedChange, ::testing::ValuesIn(kChanges),
                         [](const ::testing::TestParamInfo<ChangeCase>& param) { return param.param.name; });

TEST_F(RetainedDrawingTest, ATextChangeRedrawsTheLabelOnly) {
  BuildScene();
  ASSERT_TRUE(StepAndCompare());
  std::vector<std::uint8_t> before(static_cast<std::size_t>(m_Frame.surface()->pitch) * kH);
  std::memcpy(before.data(), m_Frame.surface()->pixels, before.size());
  m_Text->SetText("88");
  ASSERT_TRUE(StepAndCompare());
  EXPECT_FALSE(stats().wholeFrame);
  EXPECT_LT(stats().pixels, kW * kH / 4);
  // The label's pixels changed (the new text shows), nothing else did.
  int changed = 0, outside = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const auto* now = static_cast<const std::uint8_t*>(m_Frame.surface()->pixels) + y * m_Frame.surface()->pitch;
      if (std::memcmp(now + x * 4, before.data() + y * m_Frame.surface()->pitch + x * 4, 4) == 0) continue;
      ++changed;
      outside += x < 20 || x >= 80 || y < 85 || y >= 115;  // the label's rectangle
    }
  EXPECT_GT(changed, 10);
  EXPECT_EQ(outside, 0);
}

TEST_F(RetainedDrawingTest, ANewOrResizedTargetAndTheFullRedrawSwitchDrawEverything) {
  BuildScene();
  ASSERT_TRUE(StepAndCompare());
  ASSERT_TRUE(StepAndCompare());
  ASSERT_EQ(stats().areas, 0);

  m_Frame.renderer().SetFullRedraw(true);
  ASSERT_TRUE(StepAndCompare());
  EXPECT_TRUE(stats().wholeFrame);
  EXPECT_GT(stats().drawCalls, 0);
  m_Frame.renderer().SetFullRedraw(false);
  ASSERT_TRUE(StepAndCompare());
  EXPECT_EQ(stats().areas, 0);

  // Something drew behind the renderer's back.
  SDL_FillRect(m_Frame.surface(), nullptr, 0xFFFF00FFu);
  m_Frame.renderer().InvalidateTarget();
  ASSERT_TRUE(StepAndCompare());
  EXPECT_TRUE(stats().wholeFrame);

  // A new target of another size: the first frame on it is drawn whole.
  SDL_Renderer* old = m_Frame.renderer().target();
  SDL_Surface* other = SDL_CreateRGBSurfaceWithFormat(0, kW / 2, kH, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_FillRect(other, nullptr, 0xFFFF00FFu);
  SDL_Renderer* otherSdl = SDL_CreateSoftwareRenderer(other);
  host.engine().settings().screenWidth = kW / 2;
  m_Frame.renderer().SetTarget(otherSdl);
  host.Step();
  EXPECT_TRUE(stats().wholeFrame);
  const std::uint32_t corner = *static_cast<const std::uint32_t*>(other->pixels);
  EXPECT_EQ(corner, 0xFF404040u) << "the camera's grey, not what the surface held";
  host.Step();
  EXPECT_EQ(stats().areas, 0);
  // Back on the first target at its size: drawn whole again.
  host.engine().settings().screenWidth = kW;
  m_Frame.renderer().SetTarget(old);
  ASSERT_TRUE(StepAndCompare());
  EXPECT_TRUE(stats().wholeFrame);
  SDL_DestroyRenderer(otherSdl);
  SDL_FreeSurface(other);
}

// A picture over the whole screen hides the camera's clear, which is then
// not drawn; a picture that lets anything through must not drop it. Each
// case draws a frame of magenta first, so a wrongly dropped clear shows as
// magenta left behind.
TEST_F(RetainedDrawingTest, TheClearIsSkippedOnlyUnderAnOpaquePictureOverTheWholeScreen) {
  struct Case {
    const char* name;
    int w, h;       // picture size in pixels
    float x;        // its centre, pixels right of the screen's centre
    Color32 texel;  // the picture's colour
    Color tint;     // the renderer's colour
    bool hole;      // one see-through texel
    bool covers;    // the clear is dropped
    int px, py;     // a target pixel...
    Color32 seen;   // ...and what it shows
  };
  const Case cases[] = {
      {"opaque over all", kW, kH, 0, {0, 128, 255, 255}, {1, 1, 1, 1}, false, true, 5, 5, {0, 128, 255, 255}},
      {"larger than the screen",
       kW + 40,
       kH + 20,
       7,
       {0, 128, 255, 255},
       {1, 1, 1, 1},
       false,
       true,
       0,
       0,
       {0, 128, 255, 255}},
      {"one column short", kW - 1, kH, 0.5f, {0, 128, 255, 255}, {1, 1, 1, 1}, false, false, 0, 60, kGreen},
      {"faded by its colour", kW, kH, 0, {0, 0, 255, 255}, {1, 1, 1, 0.5f}, false, false, 80, 60, {0, 127, 127, 255}},
      {"see-through texels", kW, kH, 0, {0, 0, 255, 128}, {1, 1, 1, 1}, false, false, 80, 60, {0, 127, 127, 255}},
      {"one see-through texel", kW, kH, 0, {0, 128, 255, 255}, {1, 1, 1, 1}, true, false, 0, 0, kGreen},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Camera& cam = MakeCamera({0, 0, -10}, 0.6f);
    cam.SetBackgroundColor({0, 1, 0, 1});
    ASSERT_TRUE(StepAndCompare());
    SDL_FillRect(m_Frame.surface(), nullptr, 0xFFFF00FFu);
    SDL_FillRect(m_Check, nullptr, 0xFFFF00FFu);
    m_Frame.renderer().InvalidateTarget();

    auto picture = SpriteImage::Solid(c.w, c.h, c.texel);
    if (c.hole) static_cast<std::uint32_t*>(picture->surface()->pixels)[0] = 0;
    // Decided when the image is made: remake it from the changed pixels.
    auto image = std::make_shared<SpriteImage>(SDL_DuplicateSurface(picture->surface()), "picture");
    auto* go = GameObject::Create("Picture");
    go->transform().SetLocalPosition({c.x / 100, 0, 0});
    auto& sr = go->AddComponent<SpriteRenderer>();
    sr.SetSprite(std::make_shared<Sprite>(image, "picture"));
    sr.SetColor(c.tint);
    ASSERT_TRUE(StepAndCompare());
    EXPECT_EQ(m_Frame.renderer().lastFrame().size(), c.covers ? 1u : 2u);
    Color32 seen = At(c.px, c.py);
    EXPECT_TRUE(testing_support::HeadlessFrame::Near(seen, c.seen, 2))
        << int(seen.r) << "," << int(seen.g) << "," << int(seen.b);
    go->SetActive(false);
    cam.gameObject().SetActive(false);
  }
}

}  // namespace

namespace {

// A window's back buffer is undefined once presented: every frame is drawn whole.
TEST_F(RetainedDrawingTest, AWindowIsDrawnWholeEveryFrame) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  SDL_Window* window = SDL_CreateWindow("t", 0, 0, kW, kH, SDL_WINDOW_HIDDEN);
  SDL_Renderer* sdl = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
  if (!sdl) {
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    GTEST_SKIP() << "no window on this video driver: " << SDL_GetError();
  }
  EXPECT_TRUE(m_Frame.renderer().retainedTarget());
  SDL_Renderer* surfaceTarget = m_Frame.renderer().target();
  BuildScene();
  m_Frame.renderer().SetTarget(sdl);
  EXPECT_FALSE(m_Frame.renderer().retainedTarget());
  for (int i = 0; i < 3; ++i) {
    host.Step();
    EXPECT_TRUE(m_Frame.renderer().lastFrameStats().wholeFrame) << "frame " << i;
  }
  m_Frame.renderer().SetTarget(surfaceTarget);
  SDL_DestroyRenderer(sdl);
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
