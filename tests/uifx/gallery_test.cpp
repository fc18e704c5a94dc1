// The widget gallery scene: it loads cleanly, its dialog button and page view
// work through taps, and its headless picture matches the stored one.
//
// The stored picture is tests/data/uifx/gallery.png. When the gallery or the
// drawing changes on purpose, regenerate it with ZARN_UPDATE_UI_REFERENCE=1
// and look at the new picture before keeping it.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "engine/render/renderer.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_renderer.h"
#include "ui/ZRPageIndicator.h"
#include "ui/ZRPageView.h"
#include "ui/ZRVignetteComponent.h"
#include "platform/desktop/DesktopDialogStandIn.h"
#include "support/headless_frame.h"
#include "uifx_fixture.h"

using namespace engine;
using namespace Zarn;
using engine::ScriptedInput;
namespace fs = std::filesystem;

namespace {

// The director's input module reads the mouse on a desktop without touch, as
// the game does.
constexpr auto kMouse = ScriptedInput::Device::Mouse;

const fs::path kReference = fs::path(ZARN_SOURCE_DIR) / "tests/data/uifx/gallery.png";

// The shipped resources with a configuration whose launch class does nothing.
fs::path GalleryAssets() {
  fs::path root = fs::temp_directory_path() / ("zarn-gallery-" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::copy(fs::path(ZARN_SOURCE_DIR) / "assets", root, fs::copy_options::recursive);
  std::ofstream(root / "ZREngineConfig.json")
      << R"({"m_AssemblyName": "UifxTests", "m_LaunchClassName": "IdleLaunch"})";
  return root;
}

testing_support::TestHostOptions GalleryScreen() {
  testing_support::TestHostOptions o = uifx_testing::Screen(320, 568);
  o.assetRoot = GalleryAssets();
  return o;
}

class GalleryTest : public uifx_testing::UifxTest {
 protected:
  GalleryTest() : UifxTest(GalleryScreen()), m_Frame(host.engine(), 320, 568), m_Surface(m_Frame.surface()) {}
  ~GalleryTest() override {
    std::error_code ec;
    fs::remove_all(host.assetRoot(), ec);
  }

  void Open() {
    Zarn::ZRDirector::Initialize();
    host.engine().LoadScene("Gallery");
    Frames(40);
  }
  static std::string TextOf(const char* path) {
    GameObject* go = ScriptedInput::FindObject(path);
    return go && go->GetComponent<Text>() ? go->GetComponent<Text>()->text() : "<none>";
  }

  testing_support::HeadlessFrame m_Frame;
  SDL_Surface* m_Surface;
};

TEST_F(GalleryTest, LoadsWithoutErrorsAndShowsEveryWidget) {
  Open();
  EXPECT_EQ(host.engine().activeScene().name(), "Gallery");
  EXPECT_EQ(host.log().Count(LogLevel::Error), 0u);
  for (const char* name :
       {"GreyImage", "Filled", "RawImage", "Toggle", "Slider", "PageView", "PageMarks", "DialogButton"})
    EXPECT_NE(ScriptedInput::FindObject(name), nullptr) << name;
  EXPECT_NE(GameObject::Find("ZRVignette"), nullptr);
  EXPECT_EQ(ScriptedInput::FindObject("PageMarks")->transform().childCount(), 3);
}

TEST_F(GalleryTest, TheDialogButtonOpensADialogWhoseAnswerIsShown) {
  Open();
  script().Tap(ScriptedInput::Named("DialogButton"), kMouse);
  Frames(3);
  ASSERT_EQ(DesktopDialogStandIn::Instance().openCount(), 1u);
  script().Tap(ScriptedInput::Named("Panel/OkButton"), kMouse);
  Frames(4);
  EXPECT_EQ(DesktopDialogStandIn::Instance().openCount(), 0u);
  EXPECT_EQ(TextOf("DialogResult"), "Confirmed · 已确认");
}

TEST_F(GalleryTest, AFlickTurnsThePageAndMovesTheMark) {
  Open();
  auto* view = ScriptedInput::FindObject("PageView")->GetComponent<ZRPageView>();
  auto point = ScriptedInput::ScreenPointOf("PageView");
  ASSERT_TRUE(point);
  script().Drag(ScriptedInput::At(*point), ScriptedInput::At(*point + Vec2{-80, 0}), 4, kMouse);
  Frames(60);
  EXPECT_EQ(view->currentPage(), 1);
  EXPECT_EQ(ScriptedInput::FindObject("PageMarks")->GetComponent<ZRPageIndicator>()->m_prevPage, 1);
}

TEST_F(GalleryTest, MatchesTheStoredPicture) {
  Open();
  auto cmp = m_Frame.CompareWithReference(kReference, 24);
  if (cmp.written) GTEST_SKIP() << "reference written to " << kReference;
  ASSERT_TRUE(cmp.error.empty()) << cmp.error;
  // Glyph edges may differ by a few pixels between font builds.
  EXPECT_LT(cmp.different, cmp.total / 200) << cmp.different << " pixels differ";
}

TEST_F(GalleryTest, TheVignetteDarkensTheCornersAndLeavesTheCentre) {
  Open();
  auto pixel = [this](int x, int y) {
    auto* row = static_cast<const std::uint8_t*>(m_Surface->pixels) + y * m_Surface->pitch;
    std::uint32_t p = reinterpret_cast<const std::uint32_t*>(row)[x];
    return ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF);
  };
  auto* camera = GameObject::FindWithTag("MainCamera");
  auto* vignette = camera->GetComponent<Zarn::ImageEffect::ZRVignetteComponent>();
  const auto corner = pixel(2, 2), edge = pixel(160, 2), centre = pixel(160, 284);
  vignette->SetIntensity(-1);
  Frames(2);
  EXPECT_LT(corner * 3, pixel(2, 2));  // far darker with the vignette on
  EXPECT_LT(edge, pixel(160, 2));
  EXPECT_NEAR(centre, pixel(160, 284), 6);
}

}  // namespace
