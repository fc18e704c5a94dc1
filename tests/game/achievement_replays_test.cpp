// From a fresh profile the six solution replays collect every achievement of
// the table on the way; the list replay then opens the achievement scene from
// the stage select, where every slot shows its picture. The stored picture
// is tests/data/game/achievements_all_earned.png; regenerate it with
// ZARN_UPDATE_UI_REFERENCE=1 when the screen changes on purpose, and look at
// it before keeping it.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "data/AchievementVoCfgMgr.h"
#include "data/EXUserDataManager.h"
#include "engine/core/game_object.h"
#include "engine/core/type_registry.h"
#include "engine/ui/scripted_input.h"
#include "framework/ZRDirector.h"
#include "game/achievements/AchievementScene.h"
#include "game/flow/Launch.h"
#include "game/replay/Replay.h"
#include "support/headless_frame.h"
#include "support/test_host.h"
#include "ui/EXUIConfig.h"
#include "ui/ZRUIBaseCtrl.h"
#include "ui/ZRUIEvent.h"

using engine::ScriptedInput;
using testing_support::TestHost;

namespace {

std::string Play(TestHost& host, const std::string& file) {
  replay::ReplayRunner runner(host.engine(), replay::Replay::Load(std::string(ZARN_SOURCE_DIR) + "/replays/" + file));
  for (int frame = 0; frame < 60 * 60 && runner.status() == replay::ReplayRunner::Status::Running; ++frame) host.Step();
  if (runner.status() == replay::ReplayRunner::Status::Passed) return "";
  return file + ": " + (runner.status() == replay::ReplayRunner::Status::Running ? "did not finish" : runner.failure());
}

TEST(AchievementReplays, TheSolutionsEarnEveryAchievementAndTheListShowsThemAll) {
  Zarn::RegisterFrameworkTypes(engine::TypeRegistry::Global());
  RegisterGameTypes(engine::TypeRegistry::Global());
  TestHost host{{.assetRoot = std::string(ZARN_SOURCE_DIR) + "/assets", .width = 320, .height = 568}};
  testing_support::HeadlessFrame frame(host.engine(), 320, 568);
  Zarn::ZRDirector::Initialize();
  for (const char* replay : {"Level1", "Level2", "Level3", "Level4", "Level5", "Level6", "Achievements"}) {
    SCOPED_TRACE(replay);
    // As after a restart of the game.
    Zarn::RaiseUIEvent(Zarn::ZRUIEvent::UIDestory, EXUIConfig::GameWinPanel);
    host.engine().LoadScene("Welcome");
    host.Step();
    ASSERT_EQ(Play(host, std::string(replay) + ".json"), "");
  }
  const auto& table = AchievementVoCfgMgr::SP()->AchievementVoLists;
  ASSERT_FALSE(table.empty());
  for (const AchievementVo& vo : table) EXPECT_TRUE(EXUserDataManager::SP()->IsAchievement(vo.ID)) << vo.ID;

  // The list replay ends back on the stage select; open the list from there.
  ASSERT_EQ(host.engine().activeScene().name(), "StageScene");
  host.engine().GetSystem<ScriptedInput>().Tap(ScriptedInput::Named("AchievementBtn"), ScriptedInput::Device::Mouse);
  host.StepSeconds(1);
  ASSERT_EQ(host.engine().activeScene().name(), "AchievementScene");
  auto* list = engine::GameObject::Find("AchievementScene")->GetComponent<AchievementScene>();
  ASSERT_EQ(list->m_Items.size(), table.size());
  for (const auto& item : list->m_Items) {
    EXPECT_NE(item->m_Img->sprite(), nullptr);
    EXPECT_FALSE(item->m_Mask->enabled());
  }
  EXPECT_EQ(host.log().Count(engine::LogLevel::Error), 0u);

  const auto reference = std::filesystem::path(ZARN_SOURCE_DIR) / "tests/data/game/achievements_all_earned.png";
  auto cmp = frame.CompareWithReference(reference, 24);
  if (cmp.written) GTEST_SKIP() << "reference written to " << reference;
  ASSERT_TRUE(cmp.error.empty()) << cmp.error;
  // Glyph edges may differ by a few pixels between font builds.
  EXPECT_LT(cmp.different, cmp.total / 200) << cmp.different << " pixels differ";
}

}  // namespace
