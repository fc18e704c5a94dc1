// Rules of the player's progress that show only on disk or on a later start:
// which level a win opens past a locked one, which levels a forced unlock
// may open, the saved volume applied when the game starts again, the guide
// flag written once, and earned achievements reaching the save file.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/ZRAudioManager.h"
#include "data/EXExecuteTag.h"
#include "data/EXUserDataManager.h"
#include "data/LevelVoCfgMgr.h"
#include "data/ZRSaveData.h"
#include "engine/core/application.h"
#include "engine/core/json_text.h"
#include "framework/ZREventManager.h"
#include "framework/ZRExecuteMgr.h"
#include "framework/ZRSchedule.h"
#include "support/test_host.h"

using testing_support::TestHost;

namespace {

// In ascending Order: s, a, x, b. Level x is kept out of the normal
// progression (LockType 1) and sits between two ordinary levels.
constexpr const char* kProgressLevels = R"([
  {"ID": "a", "Path": "A", "Order": 20, "AnswerID": 1, "NextID": "b", "LockType": 0},
  {"ID": "s", "Path": "S", "Order": 10, "AnswerID": 1, "NextID": "a", "LockType": 0},
  {"ID": "x", "Path": "X", "Order": 25, "AnswerID": 1, "NextID": "", "LockType": 1},
  {"ID": "b", "Path": "B", "Order": 30, "AnswerID": 1, "NextID": "", "LockType": 0}
])";

constexpr int kNextLevel = 0;
constexpr int kFixedNum = 1;

class ProgressRulesTest : public ::testing::Test {
 protected:
  // The tables, the bus, the scheduler and the dispatcher, as the launch
  // sets them up; the progress store is started by Start.
  void Prepare(int mode, int openLevelNum) {
    host.WriteAsset("Configs/LevelCfg.json", kProgressLevels);
    host.WriteAsset("EXConfig.json", "{\"m_Type\": " + std::to_string(mode) +
                                         ", \"m_OpenLevelNum\": " + std::to_string(openLevelNum) + "}");
    Zarn::ZREventManager::SetSP(std::make_unique<Zarn::ZREventManager>());
    Zarn::ZRSchedule::SetSP(std::make_unique<Zarn::ZRSchedule>());
    Zarn::ZRExecuteMgr::SP()->Init(EXExecuteTag::TagMaxNum);
    ASSERT_TRUE(LevelVoCfgMgr::SP()->Load(LevelVoCfgMgr::kResourcePath));
    Zarn::ZRSaveData::SP().SetDataFolder(host.dataDir());
    Zarn::ZRSaveData::SP().Init(engine::Application::identifier());
  }
  // A start of the game: reads the save file, or creates it.
  void Start() { EXUserDataManager::SP()->Init(); }
  // A save file left by an earlier run.
  void LeaveSave(const std::string& json) { ASSERT_TRUE(Zarn::ZRSaveData::SP().WriteData("UserData.zarn", json)); }
  // The frame's end: the scheduler runs the dispatcher, which writes.
  void EndFrame() { Zarn::ZRSchedule::SP()->Update(1.0f / 60); }
  static bool SavePending() { return Zarn::ZRExecuteMgr::SP()->IsPending(EXExecuteTag::SaveUserData); }
  // The record as it stands in the save file.
  nlohmann::json Saved() { return engine::ParseJsonText(Zarn::ZRSaveData::SP().ReadData("UserData.zarn")); }
  // The saved state of a level: 0 locked (no entry), 1 open, 2 won.
  int SavedType(const std::string& id) {
    const nlohmann::json levels = Saved().at("Levels");
    return levels.contains(id) ? levels.at(id).at("Type").get<int>() : 0;
  }

  TestHost host;
};

TEST_F(ProgressRulesTest, AWinInFixedModeOpensTheNextOrdinaryLevelAndPassesOverALockedOne) {
  Prepare(kFixedNum, 1);
  Start();
  ASSERT_EQ(SavedType("s"), 1);
  struct Win {
    const char* level;
    std::vector<std::string> opened;  // by this win
  };
  // After a, the next level by Order is x, locked: b opens instead; after b
  // only x has no entry, and a win never opens it.
  const Win wins[] = {{"s", {"a"}}, {"a", {"b"}}, {"b", {}}};
  for (const Win& w : wins) {
    SCOPED_TRACE(w.level);
    EXUserDataManager::SP()->ChangeLevelDataType(w.level);
    EndFrame();
    EXPECT_EQ(SavedType(w.level), 2);
    for (const std::string& id : w.opened) EXPECT_EQ(SavedType(id), 1) << id;
    EXPECT_EQ(SavedType("x"), 0) << "the locked level was opened by a win";
  }
}

TEST_F(ProgressRulesTest, AForcedUnlockOpensOnlyALockedLevelWithoutAnEntryAndSavesWithTheNextChange) {
  Prepare(kNextLevel, 1);
  Start();
  struct Case {
    const char* level;
    int type;  // in memory afterwards
  };
  const Case cases[] = {
      {"b", 0},        // an ordinary level waits for its turn
      {"s", 1},        // already open: stays as it is
      {"x", 1},        // locked out of the progression: opens
      {"nowhere", 0},  // not in the table
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    EXUserDataManager::SP()->ForceUnlockLevelData(c.level);
    auto entry = EXUserDataManager::SP()->GetLevelData(c.level);
    EXPECT_EQ(entry ? entry->Type : 0, c.type);
    EXPECT_FALSE(SavePending()) << "a forced unlock asks for no save of its own";
  }
  EXPECT_EQ(EXUserDataManager::SP()->LevelLockAnimates(), (std::vector<std::string>{"x"}));
  EXPECT_EQ(SavedType("x"), 0);
  // The next change that saves writes the unlocked level too.
  EXUserDataManager::SP()->SetPageNum(1);
  EndFrame();
  EXPECT_EQ(SavedType("x"), 1);
  EXPECT_EQ(SavedType("b"), 0);
}

TEST_F(ProgressRulesTest, ALaterStartSetsBothVolumesFromTheSaveUnlessItIsMuted) {
  Prepare(kNextLevel, 1);
  engine::GameObject* root = engine::GameObject::Create("AudioRoot");
  Zarn::ZRAudioManager* audio = Zarn::ZRAudioManager::Create(*root);
  struct Case {
    const char* soundVolume;
    const char* isSound;
    int expected;
  };
  const Case cases[] = {{"35", "false", 35}, {"100", "false", 100}, {"80", "true", 0}, {"0", "false", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("SoundVolume ") + c.soundVolume + " IsSound " + c.isSound);
    audio->SetMusicVolume(50);
    audio->SetSoundVolume(50);
    LeaveSave(std::string(R"({"IsFirst":false,"IsGuide":true,"SoundVolume":)") + c.soundVolume +
              R"(,"IsSound":)" + c.isSound + R"(,"pageNum":0,"Levels":{},"Achievements":[]})");
    Start();
    EXPECT_EQ(audio->MusicVolume(), c.expected);
    EXPECT_EQ(audio->SoundVolume(), c.expected);
    EXPECT_FALSE(SavePending()) << "applying the saved volume is no change";
  }
}

TEST_F(ProgressRulesTest, TheGuideFlagIsWrittenOnceAndNeverTakenBack) {
  Prepare(kNextLevel, 1);
  Start();
  ASSERT_FALSE(Saved().at("IsGuide").get<bool>());
  EXUserDataManager::SP()->SetIsGuide(true);
  EXPECT_TRUE(SavePending());
  EndFrame();
  EXPECT_TRUE(Saved().at("IsGuide").get<bool>());

  // Seen once, seen for good: a later write changes and saves nothing.
  EXUserDataManager::SP()->SetIsGuide(false);
  EXPECT_TRUE(EXUserDataManager::SP()->IsGuide());
  EXPECT_FALSE(SavePending());
  EXUserDataManager::SP()->SetPageNum(2);  // any later save keeps it
  EndFrame();
  EXPECT_TRUE(Saved().at("IsGuide").get<bool>());
  Start();
  EXPECT_TRUE(EXUserDataManager::SP()->IsGuide());
}

TEST_F(ProgressRulesTest, EarnedAchievementsReachTheSaveFileInTheFrameTheyAreEarned) {
  Prepare(kNextLevel, 1);
  Start();
  EXUserDataManager::SP()->SetAchievement(7);
  EXUserDataManager::SP()->SetAchievement(3);
  EXPECT_TRUE(SavePending());
  EndFrame();
  EXPECT_EQ(Saved().at("Achievements"), nlohmann::json::parse("[7, 3]"));
  // The game closed and started again: still earned.
  Start();
  EXPECT_TRUE(EXUserDataManager::SP()->IsAchievement(7));
  EXPECT_TRUE(EXUserDataManager::SP()->IsAchievement(3));
  EXPECT_FALSE(EXUserDataManager::SP()->IsAchievement(5));
}

}  // namespace
