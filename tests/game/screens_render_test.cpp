// A level's HUD drawn over a small fixture level, against the stored picture
// tests/data/game/level_hud.png. When the HUD's template or art changes on
// purpose, run with ZARN_UPDATE_UI_REFERENCE=1 to store the new picture and
// look at it before committing it.

#include <gtest/gtest.h>

#include <filesystem>

#include "game/actions/EXEvent.h"
#include "screens_fixture.h"
#include "support/headless_frame.h"

using namespace screens_testing;

namespace {

const std::filesystem::path kReference = std::filesystem::path(ZARN_SOURCE_DIR) / "tests/data/game/level_hud.png";

testing_support::TestHostOptions HalfScreen() {
  testing_support::TestHostOptions o;
  o.width = 320;
  o.height = 568;
  return o;
}

class HudRenderTest : public ScreensTest {
 protected:
  HudRenderTest() : ScreensTest(HalfScreen()), frame(host.engine(), 320, 568) {}
  testing_support::HeadlessFrame frame;
};

TEST_F(HudRenderTest, ALevelsHudMatchesTheStoredPicture) {
  EnterLevel("B");
  Raise(EXEvent::EXUI_GameUI_UpdateStageBtn, 1);
  host.Step(3);
  EXPECT_EQ(host.log().Count(engine::LogLevel::Error), 0u);
  // The middle of the screen is the level's, not the HUD's: the level's background shows there.
  const engine::Color32 middle = frame.At(160, 284);
  EXPECT_TRUE(testing_support::HeadlessFrame::Near(middle, engine::Color32{0x35, 0x40, 0x6e, 255}, 8));
  auto cmp = frame.CompareWithReference(kReference, 24);
  if (cmp.written) GTEST_SKIP() << "reference written to " << kReference;
  ASSERT_TRUE(cmp.error.empty()) << cmp.error;
  // Glyph edges may differ by a few pixels between font builds.
  EXPECT_LT(cmp.different, cmp.total / 200) << cmp.different << " pixels differ";
}

}  // namespace
