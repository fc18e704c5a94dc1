// The gallery's page marks as the player sees them: drawn as in the stored
// picture when the scene opens, and the mark of the current page lit after
// every page change, by a flick or by a tap on a mark.
//
// The marks take a few hundred pixels of the stored picture
// (tests/data/uifx/gallery.png), below what the whole-frame comparison
// allows for, so their region is compared on its own.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "support/headless_frame.h"
#include "ui/ZRPageView.h"
#include "uifx_fixture.h"

using namespace engine;
using engine::ScriptedInput;
namespace fs = std::filesystem;

namespace {

constexpr auto kMarksMouse = ScriptedInput::Device::Mouse;
constexpr int kWidth = 320;
constexpr int kHeight = 568;

const fs::path kGalleryPicture = fs::path(ZARN_SOURCE_DIR) / "tests/data/uifx/gallery.png";

fs::path MarksAssets() {
  fs::path root = fs::temp_directory_path() / ("zarn-marks-" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::copy(fs::path(ZARN_SOURCE_DIR) / "assets", root, fs::copy_options::recursive);
  std::ofstream(root / "ZREngineConfig.json")
      << R"({"m_AssemblyName": "UifxTests", "m_LaunchClassName": "IdleLaunch"})";
  return root;
}

testing_support::TestHostOptions MarksScreen() {
  testing_support::TestHostOptions o = uifx_testing::Screen(kWidth, kHeight);
  o.assetRoot = MarksAssets();
  return o;
}

// A UI rect on the screen, in pixels from the bottom-left corner.
struct ScreenRect {
  Vec2 min, max;
  Vec2 centre() const { return (min + max) * 0.5f; }
};

ScreenRect OnScreen(GameObject& go) {
  auto& rect = static_cast<RectTransform&>(go.transform());
  Vec3 corners[4];
  rect.GetWorldCorners(corners);
  Canvas* canvas = go.GetComponentInParent<Canvas>();
  const Camera* cam = canvas ? canvas->eventCamera() : nullptr;
  auto project = [cam](Vec3 p) { return cam ? cam->WorldToScreenPoint(p).xy() : p.xy(); };
  return {project(corners[0]), project(corners[2])};
}

class PageMarksTest : public uifx_testing::UifxTest {
 protected:
  PageMarksTest() : UifxTest(MarksScreen()), m_Frame(host.engine(), kWidth, kHeight) {}
  ~PageMarksTest() override {
    std::error_code ec;
    fs::remove_all(host.assetRoot(), ec);
  }

  void Open() {
    Zarn::ZRDirector::Initialize();
    host.engine().LoadScene("Gallery");
    Frames(40);
    m_Marks = ScriptedInput::FindObject("PageMarks");
    ASSERT_NE(m_Marks, nullptr);
    ASSERT_EQ(m_Marks->transform().childCount(), 3);
  }
  Zarn::ZRPageView& View() { return *ScriptedInput::FindObject("PageView")->GetComponent<Zarn::ZRPageView>(); }
  // The marks' row, in frame coordinates (origin top-left).
  SDL_Rect MarksRegion() {
    const ScreenRect r = OnScreen(*m_Marks);
    const int x0 = static_cast<int>(r.min.x), x1 = static_cast<int>(r.max.x + 0.5f);
    const int top = kHeight - static_cast<int>(r.max.y + 0.5f), bottom = kHeight - static_cast<int>(r.min.y);
    return SDL_Rect{x0, top, x1 - x0, bottom - top};
  }
  Vec2 MarkCentre(int i) { return OnScreen(m_Marks->transform().GetChild(i)->gameObject()).centre(); }
  Color32 DrawnAt(Vec2 screen) {
    return m_Frame.At(static_cast<int>(screen.x), kHeight - 1 - static_cast<int>(screen.y));
  }
  static int Distance(Color32 a, Color32 b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
  }
  // The row as drawn: "o" for a lit mark, "-" for the others, judged by which
  // of the two looks each mark's middle is nearer to.
  std::string DrawnMarks(Color32 lit, Color32 unlit) {
    std::string row;
    for (int i = 0; i < m_Marks->transform().childCount(); ++i) {
      const Color32 c = DrawnAt(MarkCentre(i));
      row += Distance(c, lit) < Distance(c, unlit) ? "o" : "-";
    }
    return row;
  }

  testing_support::HeadlessFrame m_Frame;
  GameObject* m_Marks = nullptr;
};

TEST_F(PageMarksTest, TheRowOfMarksIsDrawnAsInTheStoredPicture) {
  Open();
  auto cmp = m_Frame.CompareRegionWithReference(kGalleryPicture, MarksRegion(), 24);
  if (cmp.skipped) GTEST_SKIP() << "pictures are being stored";
  ASSERT_TRUE(cmp.error.empty()) << cmp.error;
  ASSERT_GT(cmp.total, 0);
  EXPECT_EQ(cmp.different, 0) << cmp.different << " of " << cmp.total << " pixels of the marks differ";
}

TEST_F(PageMarksTest, TheMarkOfTheCurrentPageIsLitAfterEveryPageChange) {
  Open();
  // At the start the first mark is lit, as the stored picture shows.
  const Color32 lit = DrawnAt(MarkCentre(0)), unlit = DrawnAt(MarkCentre(1));
  ASSERT_GT(Distance(lit, unlit), 100) << "the two looks of a mark cannot be told apart";
  ASSERT_EQ(DrawnMarks(lit, unlit), "o--");

  struct Step {
    const char* what;
    int flick;  // pixels to the right; 0: tap the mark `mark`
    int mark;
    int page;
    const char* drawn;
  };
  const Step steps[] = {
      {"flick left", -80, 0, 1, "-o-"},
      {"tap the third mark", 0, 2, 2, "--o"},
      {"flick right", 80, 0, 1, "-o-"},
      {"tap the first mark", 0, 0, 0, "o--"},
      {"tap the lit mark", 0, 0, 0, "o--"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    if (s.flick != 0) {
      const Vec2 from = OnScreen(*ScriptedInput::FindObject("PageView")).centre();
      script().Drag(ScriptedInput::At(from), ScriptedInput::At(from + Vec2{static_cast<float>(s.flick), 0}), 4,
                    kMarksMouse);
    } else {
      script().Tap(ScriptedInput::At(MarkCentre(s.mark)), kMarksMouse);
    }
    Frames(60);
    EXPECT_EQ(View().currentPage(), s.page);
    EXPECT_EQ(DrawnMarks(lit, unlit), s.drawn);
  }
}

}  // namespace
