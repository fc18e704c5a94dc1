// The desktop host: headless frames and screenshots, SDL events into input
// and application notifications, and the URL opener's policy.

#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fstream>

#include "engine/host/png_file.h"
#include "engine/host/sdl_host.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "recorder.h"
#include "support/test_host.h"

using namespace engine;
using testing_support::Journal;
using testing_support::Recorder;
using testing_support::TestHost;

namespace {

const std::filesystem::path kData = std::filesystem::path(ZARN_SOURCE_DIR) / "tests/data/render";

// Design screen: an orthographic size of 5.68 gives 100 pixels per unit, so
// world (x, y) is at screen (320 + 100x, 568 + 100y).
constexpr const char* kScene = R"({"objects": [
  {"name": "Main Camera", "tag": "MainCamera", "transform": {"position": [0, 0, -10]},
   "components": [{"type": "Camera", "orthographicSize": 5.68, "backgroundColor": "#202020"}]},
  {"name": "Quad", "transform": {"position": [1, 2, 0]},
   "components": [{"type": "SpriteRenderer", "sprite": "Sprites/quadrants"}]},
  {"name": "Mirror", "transform": {"position": [-1.5, -2, 0]},
   "components": [{"type": "SpriteRenderer", "sprite": "Sprites/quadrants", "flipX": true}]},
  {"name": "Tinted", "transform": {"position": [0, 0, 0], "rotation": 45, "scale": 2},
   "components": [{"type": "SpriteRenderer", "sprite": "Sprites/quadrants", "color": [0, 1, 1, 1], "sortingOrder": 1}]},
  {"name": "Under", "transform": {"position": [0, 0, 0]},
   "components": [{"type": "SpriteRenderer", "sprite": "Sprites/quadrants", "color": [1, 1, 0, 1]}]}
]})";

testing::AssertionResult Near(Color32 got, Color32 want, int tol = 6) {
  auto d = [](int a, int b) { return std::abs(a - b); };
  if (d(got.r, want.r) <= tol && d(got.g, want.g) <= tol && d(got.b, want.b) <= tol) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "got (" << int(got.r) << "," << int(got.g) << "," << int(got.b) << ") want ("
                                     << int(want.r) << "," << int(want.g) << "," << int(want.b) << ")";
}

SDL_Event FingerEvent(Uint32 type, SDL_FingerID finger, float x, float y, SDL_TouchID touch = 1) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.touchId = touch;
  e.tfinger.fingerId = finger;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

SDL_Event KeyEvent(Uint32 type, SDL_Scancode sc, SDL_Keycode sym, Uint8 repeat = 0) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.scancode = sc;
  e.key.keysym.sym = sym;
  e.key.repeat = repeat;
  return e;
}

SDL_Event WindowEvent(Uint8 which) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = which;
  return e;
}

SDL_Event Plain(Uint32 type) {
  SDL_Event e{};
  e.type = type;
  return e;
}

class HostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Recorder::Register();
    Journal().clear();
    shot = host.assetRoot() / "shot.png";
  }
  // Frames as the host runs them: the fed input becomes this frame's input.
  void Frame(SdlHost& h) {
    h.engine().input().BeginFrame(h.engine().time().unscaledTime + 1.0f / 60);
    h.engine().Step(1.0f / 60);
  }

  TestHost host;
  std::filesystem::path shot;
};

TEST_F(HostTest, HeadlessRunDrawsSpritesWhereTheCameraPutsThemAndWritesThePng) {
  host.WriteAsset("Sprites/quadrants.svg", Resources::ReadFile(kData / "quadrants.svg"));
  host.WriteAsset("Scenes/Test.scene.json", kScene);
  // Drawn whole every frame, so that the last frame's calls are those of all its quads.
  SdlHost sdl(host.engine(),
              {.headless = true, .frames = 3, .screenshotPath = shot.string(), .fullRedraw = true, .firstScene = "Test"});
  EXPECT_EQ(sdl.Run(), 3);
  ASSERT_TRUE(std::filesystem::exists(shot)) << "no screenshot";
  EXPECT_FALSE(sdl.screenshotFailed());

  auto img = SpriteImage::Load(shot);
  ASSERT_EQ(img->width(), 640);
  ASSERT_EQ(img->height(), 1136);
  const Color32 bg{0x20, 0x20, 0x20, 255}, red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255};
  // "Quad" covers screen x 370..470, y 718..818; top-left blue, top-right green, bottom red.
  EXPECT_TRUE(Near(img->GetPixel(390, 800), blue));
  EXPECT_TRUE(Near(img->GetPixel(450, 800), green));
  EXPECT_TRUE(Near(img->GetPixel(420, 730), red));
  EXPECT_TRUE(Near(img->GetPixel(360, 768), bg));
  EXPECT_TRUE(Near(img->GetPixel(480, 768), bg));
  // "Mirror" at (170, 368): flipped, green is on the left.
  EXPECT_TRUE(Near(img->GetPixel(140, 400), green));
  EXPECT_TRUE(Near(img->GetPixel(200, 400), blue));
  // "Tinted" (order 1, cyan) draws over the yellow "Under": a 200x200 square turned 45
  // degrees about (320, 568), whose top-right quarter points up and top-left quarter left.
  EXPECT_TRUE(Near(img->GetPixel(320, 540), {0, 0, 0, 255}));  // red under a cyan tint: black
  EXPECT_TRUE(Near(img->GetPixel(320, 700), green));
  EXPECT_TRUE(Near(img->GetPixel(249, 568), blue));
  EXPECT_TRUE(Near(img->GetPixel(320 + 95, 568 + 95), bg));  // beyond the turned square's edge
  EXPECT_EQ(sdl.renderer().lastFrameStats().spritesDrawn, 4);
  // On the software renderer every one of these quads is copied: no triangles left to batch.
  EXPECT_EQ(sdl.renderer().lastFrameStats().drawCalls, 4);
}

// A screenshot once went through stdio without checking the final flush: a
// full disk reported it written and left a truncated file.
TEST(HostScreenshotTest, OneThatCannotBeWrittenIsReportedWithItsFileAndFailsTheRun) {
  struct Case {
    std::string path;  // below the case's resource root unless absolute
    const char* problem;
  };
  const Case cases[] = {
      {"/dev/full", "cannot write: No space left on device"},
      {"folder", "is a folder"},
      {"missing/shot.png", "cannot create a file in"},
      {"plain/shot.png", "cannot create a file in"},  // "plain" is a file
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    TestHost host;
    std::filesystem::create_directories(host.assetRoot() / "folder");
    std::ofstream(host.assetRoot() / "plain") << "x";
    std::string path = c.path[0] == '/' ? c.path : (host.assetRoot() / c.path).string();
    SdlHost sdl(host.engine(), {.headless = true, .frames = 1, .screenshotPath = path});
    sdl.Run();
    EXPECT_TRUE(sdl.screenshotFailed());
    EXPECT_TRUE(host.log().Contains(LogLevel::Error, "cannot write the screenshot " + path + ": " + c.problem));
  }
}

class PngFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("zarn-png-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
    // Noise does not compress: the file is about as large as its pixels.
    picture = SDL_CreateRGBSurfaceWithFormat(0, 256, 256, 32, SDL_PIXELFORMAT_ARGB8888);
    auto* px = static_cast<Uint32*>(picture->pixels);
    Uint32 x = 12345;
    for (int i = 0; i < 256 * 256; ++i) px[i] = (x = x * 1103515245u + 12345u) | 0xFF000000u;
  }
  void TearDown() override {
    SDL_FreeSurface(picture);
    std::filesystem::remove_all(dir);
  }
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  std::filesystem::path dir;
  SDL_Surface* picture = nullptr;
};

TEST_F(PngFileTest, AWriteCutShortLeavesTheOldPictureWholeAndNoPartFile) {
  const auto target = dir / "shot.png";
  std::ofstream(target, std::ios::binary) << "the good picture";
  // A file-size limit below the picture, with its signal ignored as the game
  // does, makes the write fail part way.
  auto writeUnderALimit = [&] {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{16 * 1024, 16 * 1024};
    setrlimit(RLIMIT_FSIZE, &limit);
    std::string error;
    bool ok = WritePngFile(picture, target.string(), error);
    std::fprintf(stderr, "%s\n", error.c_str());
    std::_Exit(ok ? 0 : 3);
  };
  EXPECT_EXIT(writeUnderALimit(), ::testing::ExitedWithCode(3), "cannot write: File too large");
  EXPECT_EQ(Resources::ReadFile(target), "the good picture");
  EXPECT_EQ(Files(), (std::vector<std::string>{"shot.png"}));
}

TEST_F(PngFileTest, ReplacesTheFileALinkNamesAndKeepsTheLink) {
  const auto real = dir / "real.png", link = dir / "link.png";
  std::ofstream(real, std::ios::binary) << "old";
  std::filesystem::create_symlink(real, link);
  std::string error;
  ASSERT_TRUE(WritePngFile(picture, link.string(), error)) << error;
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  auto back = SpriteImage::Load(real);
  EXPECT_EQ(back->width(), 256);
  EXPECT_EQ(Files(), (std::vector<std::string>{"link.png", "real.png"}));
  // A device is written in place, never replaced.
  ASSERT_TRUE(WritePngFile(picture, "/dev/null", error)) << error;
  EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
}

TEST_F(HostTest, StopsWhenTheEngineAsksToQuitOrOnSdlQuit) {
  SdlHost sdl(host.engine(), {.headless = true, .frames = 100});
  for (int i = 0; i < 2; ++i) ASSERT_TRUE(sdl.RunFrame());
  Application::Quit();
  EXPECT_FALSE(sdl.RunFrame());
  EXPECT_EQ(sdl.framesRun(), 3);

  TestHost other;
  other.LoadObjects(R"({"objects": [{"name": "R", "components": [{"type": "Recorder", "m_Label": "r"}]}]})");
  auto otherShot = other.assetRoot() / "quit.png";
  SdlHost second(other.engine(), {.headless = true, .screenshotPath = otherShot.string()});
  ASSERT_TRUE(second.RunFrame());
  Journal().clear();
  SDL_Event quit = Plain(SDL_QUIT);
  SDL_PushEvent(&quit);
  EXPECT_FALSE(second.RunFrame());
  EXPECT_EQ(second.framesRun(), 1);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"r:quit"}));
  EXPECT_TRUE(std::filesystem::exists(otherShot));
}

TEST_F(HostTest, FingersBecomeTouchesWithPhasesInBottomLeftPixels) {
  SdlHost sdl(host.engine(), {.headless = true, .width = 400, .height = 800});
  Input& in = host.engine().input();

  sdl.HandleEvent(FingerEvent(SDL_FINGERDOWN, 77, 0.25f, 0.25f));
  sdl.HandleEvent(FingerEvent(SDL_FINGERDOWN, 5, 0.5f, 0.5f, SDL_MOUSE_TOUCHID));  // made up from the mouse
  Frame(sdl);
  ASSERT_EQ(in.TouchCount(), 1);
  EXPECT_EQ(in.GetTouch(0).fingerId, 0);
  EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(in.GetTouch(0).position, (Vec2{100, 600}));

  sdl.HandleEvent(FingerEvent(SDL_FINGERDOWN, 91, 0.5f, 1.0f));
  sdl.HandleEvent(FingerEvent(SDL_FINGERMOTION, 77, 0.5f, 0.25f));
  Frame(sdl);
  ASSERT_EQ(in.TouchCount(), 2);
  EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(in.GetTouch(0).position, (Vec2{200, 600}));
  EXPECT_EQ(in.GetTouch(1).fingerId, 1);
  EXPECT_EQ(in.GetTouch(1).position, (Vec2{200, 0}));

  sdl.HandleEvent(FingerEvent(SDL_FINGERUP, 77, 0.5f, 0.25f));
  Frame(sdl);
  EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Ended);
  // The freed number is the next finger's.
  sdl.HandleEvent(FingerEvent(SDL_FINGERDOWN, 12, 0.1f, 0.1f));
  Frame(sdl);
  ASSERT_EQ(in.TouchCount(), 2);
  EXPECT_EQ(in.GetTouch(1).fingerId, 0);
  EXPECT_EQ(in.GetTouch(1).phase, TouchPhase::Began);
}

TEST_F(HostTest, MouseFeedsButtonsAndStandsInForFingerZero) {
  SdlHost sdl(host.engine(), {.headless = true, .width = 400, .height = 800});
  Input& in = host.engine().input();
  SDL_Event down{};
  down.type = SDL_MOUSEBUTTONDOWN;
  down.button.button = SDL_BUTTON_LEFT;
  down.button.x = 30;
  down.button.y = 50;
  sdl.HandleEvent(down);
  Frame(sdl);
  EXPECT_TRUE(in.GetMouseButtonDown(0));
  EXPECT_EQ(in.MousePosition(), (Vec2{30, 750}));
  ASSERT_EQ(in.TouchCount(), 1);
  EXPECT_EQ(in.GetTouch(0).position, (Vec2{30, 750}));

  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.preciseY = 2;
  wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
  sdl.HandleEvent(wheel);
  Frame(sdl);
  EXPECT_EQ(in.MouseScrollDelta(), (Vec2{0, -2}));
}

TEST_F(HostTest, EscapeAndTheAndroidBackKeyAreEscape) {
  SdlHost sdl(host.engine(), {.headless = true});
  Input& in = host.engine().input();
  struct Case {
    SDL_Scancode sc;
    SDL_Keycode sym;
    KeyCode want;
  };
  const Case cases[] = {{SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, KeyCode::Escape},
                        {SDL_SCANCODE_AC_BACK, SDLK_AC_BACK, KeyCode::Escape},
                        {SDL_SCANCODE_A, SDLK_a, KeyCode::A},
                        {SDL_SCANCODE_0, SDLK_0, KeyCode::Alpha0},
                        {SDL_SCANCODE_9, SDLK_9, KeyCode::Alpha9},
                        {SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, KeyCode::Return},
                        {SDL_SCANCODE_F11, SDLK_F11, KeyCode::F11}};
  for (const auto& c : cases) {
    SCOPED_TRACE(SDL_GetScancodeName(c.sc));
    SDL_Keysym k{};
    k.scancode = c.sc;
    k.sym = c.sym;
    EXPECT_EQ(KeyFromSdl(k), c.want);
  }
  sdl.HandleEvent(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_AC_BACK, SDLK_AC_BACK));
  Frame(sdl);
  EXPECT_TRUE(in.GetKeyDown(KeyCode::Escape));
  sdl.HandleEvent(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_AC_BACK, SDLK_AC_BACK, 1));  // auto-repeat
  Frame(sdl);
  EXPECT_FALSE(in.GetKeyDown(KeyCode::Escape));
  EXPECT_TRUE(in.GetKey(KeyCode::Escape));
  sdl.HandleEvent(KeyEvent(SDL_KEYUP, SDL_SCANCODE_AC_BACK, SDLK_AC_BACK));
  Frame(sdl);
  EXPECT_TRUE(in.GetKeyUp(KeyCode::Escape));
}

TEST_F(HostTest, FocusAndPauseReachComponentsFocusFirstAndOnce) {
  host.LoadObjects(R"({"objects": [{"name": "R", "components": [{"type": "Recorder", "m_Label": "r"}]}]})");
  SdlHost sdl(host.engine(), {.headless = true});
  struct Step {
    SDL_Event event;
    std::vector<std::string> journal;
  };
  const Step steps[] = {
      {WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST), {"r:blur"}},
      {WindowEvent(SDL_WINDOWEVENT_MINIMIZED), {"r:pause"}},
      {Plain(SDL_APP_WILLENTERBACKGROUND), {}},  // already paused
      {WindowEvent(SDL_WINDOWEVENT_RESTORED), {"r:focus", "r:resume"}},
      {WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), {}},
      {WindowEvent(SDL_WINDOWEVENT_RESTORED), {}},  // a restore from maximised: no pause to end
      {Plain(SDL_APP_WILLENTERBACKGROUND), {"r:blur", "r:pause"}},
      {Plain(SDL_APP_DIDENTERFOREGROUND), {"r:focus", "r:resume"}},
  };
  for (const auto& s : steps) {
    Journal().clear();
    sdl.HandleEvent(s.event);
    EXPECT_EQ(Journal(), s.journal) << "event " << s.event.type << "/" << int(s.event.window.event);
  }
}

TEST_F(HostTest, OnlyWebAndStoreLinksAreOpened) {
  struct Case {
    const char* url;
    bool ok;
  };
  const Case cases[] = {{"https://example.com/a?b=c", true},
                        {"HTTP://example.com", true},
                        {"market://details?id=com.zarn.game", true},
                        {"file:///etc/passwd", false},
                        {"javascript:alert(1)", false},
                        {"mailto:a@b.c", false},
                        {"https", false},
                        {"https://ok.com/\n; rm -rf /", false},
                        {"", false}};
  for (const auto& c : cases) EXPECT_EQ(IsOpenableUrl(c.url), c.ok) << c.url;

  SdlHost sdl(host.engine(), {.headless = true});
  ASSERT_TRUE(host.engine().urlOpener);
  EXPECT_FALSE(Application::OpenURL("file:///etc/passwd"));
  EXPECT_TRUE(host.log().Contains(LogLevel::Warning, "refusing 'file:///etc/passwd'"));
  // Headless hosts never start a browser.
  EXPECT_FALSE(Application::OpenURL("https://example.com"));
  EXPECT_TRUE(host.log().Contains("headless, not opening"));
}

TEST_F(HostTest, WithoutADisplayAWindowedHostRunsHeadless) {
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  SdlHost sdl(host.engine(), {.headless = false, .frames = 1, .screenshotPath = shot.string()});
  EXPECT_TRUE(sdl.headless());
  EXPECT_TRUE(host.log().Contains(LogLevel::Warning, "no display"));
  EXPECT_EQ(sdl.Run(), 1);
  EXPECT_TRUE(std::filesystem::exists(shot));
}

}  // namespace
