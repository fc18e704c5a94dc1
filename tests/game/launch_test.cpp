// The game's boot on the shipped resources: the launch class named by the
// engine configuration starts the managers, loads the tables and the player
// record, and starts the music.

#include <gtest/gtest.h>

#include <filesystem>

#include "audio/EXAtlasManager.h"
#include "audio/ZRAudioManager.h"
#include "data/EXExecuteTag.h"
#include "data/EXUserDataManager.h"
#include "data/LevelVoCfgMgr.h"
#include "data/ZRSaveData.h"
#include "engine/core/type_registry.h"
#include "framework/ZRDirector.h"
#include "framework/ZRExecuteMgr.h"
#include "game/flow/Launch.h"
#include "game/flow/LevelManager.h"
#include "support/test_host.h"

using testing_support::TestHost;

namespace {

struct LaunchTest : ::testing::Test {
  void SetUp() override {
    Zarn::RegisterFrameworkTypes(engine::TypeRegistry::Global());
    RegisterGameTypes(engine::TypeRegistry::Global());
    Zarn::ZRDirector::Initialize();
  }
  TestHost host{{.assetRoot = std::string(ZARN_SOURCE_DIR) + "/assets"}};
};

TEST_F(LaunchTest, StartUpLoadsTheGameAndCreatesThePlayerRecord) {
  EXPECT_EQ(host.log().Count(engine::LogLevel::Error), 0u);
  EXPECT_FALSE(host.engine().input().MultiTouchEnabled());
  EXPECT_GE(LevelVoCfgMgr::SP()->LevelVoLists.size(), 3u);
  auto first = EXUserDataManager::SP()->GetLevelData(LevelVoCfgMgr::SP()->LevelVoLists.front().ID);
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(first->Type, 1);
  EXPECT_TRUE(std::filesystem::exists(host.dataDir() / "UserData.zarn"));
  EXPECT_NE(EXAtlasManager::SP()->GetSprite("Key"), nullptr);
  host.Step();
  ASSERT_NE(Zarn::ZRAudioManager::SP()->Music(), nullptr);
  EXPECT_EQ(Zarn::ZRAudioManager::SP()->Music()->Name(), "bgm");
  EXPECT_FALSE(Zarn::ZRAudioManager::SP()->Music()->IsDelete());
}

TEST_F(LaunchTest, ASaveRequestAfterStartUpWritesInTheSameFrame) {
  auto file = host.dataDir() / "UserData.zarn";
  auto before = std::filesystem::last_write_time(file);
  EXUserDataManager::SP()->SetPageNum(3);
  host.Step();
  EXPECT_FALSE(Zarn::ZRExecuteMgr::SP()->IsPending(EXExecuteTag::SaveUserData));
  EXPECT_GE(std::filesystem::last_write_time(file), before);
  EXPECT_EQ(EXUserDataManager::SP()->GetPageNum(), 3);
  EXPECT_NE(Zarn::ZRSaveData::SP().ReadData("UserData.zarn").find("\"pageNum\":3"), std::string::npos);
}

// A phone may kill a paused game before it runs another frame, so a save
// still waiting for the dispatcher's pass is written as the game leaves.
TEST_F(LaunchTest, PendingSaveIsWrittenWhenTheGameGoesToTheBackgroundOrQuits) {
  enum class Leave { Background, Quit };
  for (Leave leave : {Leave::Background, Leave::Quit}) {
    const int page = leave == Leave::Background ? 4 : 5;
    EXUserDataManager::SP()->SetPageNum(page);
    ASSERT_TRUE(Zarn::ZRExecuteMgr::SP()->IsPending(EXExecuteTag::SaveUserData));
    if (leave == Leave::Background) {
      host.engine().NotifyFocus(false);
      host.engine().NotifyPause(true);
    } else {
      host.engine().NotifyQuit();
    }
    EXPECT_FALSE(Zarn::ZRExecuteMgr::SP()->IsPending(EXExecuteTag::SaveUserData));
    EXPECT_NE(Zarn::ZRSaveData::SP().ReadData("UserData.zarn").find("\"pageNum\":" + std::to_string(page)),
              std::string::npos);
  }
}

}  // namespace
