// The player's progress: first start in both opening modes, winning rules,
// coalesced saves, volumes, once-only flags, and the save-store mends as the
// progress store meets them (a corrupt file kept aside, a failed write
// retried).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "audio/ZRAudioManager.h"
#include "data/EXExecuteTag.h"
#include "data/EXUserDataManager.h"
#include "data/LevelVoCfgMgr.h"
#include "data/ZRSaveData.h"
#include "framework/ZREventManager.h"
#include "framework/ZRExecuteMgr.h"
#include "framework/ZRSchedule.h"
#include "sdk/EXAnalysis.h"
#include "support/test_host.h"

using testing_support::TestHost;
namespace fs = std::filesystem;

namespace {

// Four levels; level 3 is out of the normal progression.
constexpr const char* kLevels = R"([
  {"ID": "a", "Path": "A", "Order": 20, "AnswerID": 1, "NextID": "b", "LockType": 0},
  {"ID": "s", "Path": "S", "Order": 10, "AnswerID": 1, "NextID": "a", "LockType": 0},
  {"ID": "x", "Path": "X", "Order": 25, "AnswerID": 1, "NextID": "", "LockType": 1},
  {"ID": "b", "Path": "B", "Order": 30, "AnswerID": 1, "NextID": "", "LockType": 0}
])";

struct AnalyticsLog : IAnalysisAdapter {
  std::vector<std::string> events;
  void CustomEvent(const std::string& id, const std::map<std::string, std::any>* p) override {
    events.push_back(id + (p ? " +params" : ""));
  }
};

class ProgressTest : public ::testing::Test {
 protected:
  void Boot(int mode, const std::string& existingSave = {}) {
    host.WriteAsset("Configs/LevelCfg.json", kLevels);
    host.WriteAsset("EXConfig.json", "{\"m_Type\": " + std::to_string(mode) + ", \"m_OpenLevelNum\": 3}");
    if (!existingSave.empty()) std::ofstream(host.dataDir() / "UserData.zarn", std::ios::binary) << existingSave;
    Zarn::ZREventManager::SetSP(std::make_unique<Zarn::ZREventManager>());
    Zarn::ZRSchedule::SetSP(std::make_unique<Zarn::ZRSchedule>());
    Zarn::ZRExecuteMgr::SP()->Init(EXExecuteTag::TagMaxNum);
    ASSERT_TRUE(LevelVoCfgMgr::SP()->Load(LevelVoCfgMgr::kResourcePath));
    Zarn::ZRSaveData::SP().SetFaultInjector([this](Zarn::ZRSaveStep step, const fs::path&) -> std::optional<std::string> {
      if (step != Zarn::ZRSaveStep::WriteTemp) return std::nullopt;
      ++writes;
      if (failWrites) return std::string("disk full");
      return std::nullopt;
    });
    EXAnalysis::m_AnalysisAdapter = &analytics;
    EXUserDataManager::SP()->Init();
  }
  void TearDown() override { EXAnalysis::m_AnalysisAdapter = nullptr; }
  // The frame's end: the scheduler runs the dispatcher.
  void EndFrame() { Zarn::ZRSchedule::SP()->Update(1.0f / 60); }
  std::string SavedText() { return Zarn::ZRSaveData::SP().ReadData("UserData.zarn"); }
  static int TypeOf(const std::string& id) {
    auto l = EXUserDataManager::SP()->GetLevelData(id);
    return l ? l->Type : 0;
  }

  TestHost host;
  AnalyticsLog analytics;
  int writes = 0;
  bool failWrites = false;
};

TEST_F(ProgressTest, FirstStartInNextLevelModeOpensTheFirstLevelAndWritesAtOnce) {
  Boot(0);
  EXPECT_EQ(TypeOf("s"), 1);
  EXPECT_EQ(TypeOf("a"), 0);
  EXPECT_TRUE(fs::exists(host.dataDir() / "UserData.zarn"));
  EXPECT_NE(SavedText().find(R"("Levels":{"s":{"ID":"s","Type":1)"), std::string::npos);
}

TEST_F(ProgressTest, FirstStartInFixedModeOpensTheFirstLevelsWhateverTheirLock) {
  Boot(1);
  EXPECT_EQ(TypeOf("s"), 1);
  EXPECT_EQ(TypeOf("a"), 1);
  EXPECT_EQ(TypeOf("x"), 1);  // locked by type, yet among the first three
  EXPECT_EQ(TypeOf("b"), 0);
}

TEST_F(ProgressTest, WinningInFixedModeOpensTheNextUnlockedLevelOnce) {
  Boot(1);
  EXUserDataManager* m = EXUserDataManager::SP();
  m->ChangeLevelDataType("a");
  EXPECT_EQ(TypeOf("a"), 2);
  EXPECT_EQ(TypeOf("b"), 1);
  EXPECT_EQ(m->LevelLockAnimates(), (std::vector<std::string>{"b"}));
  EXPECT_EQ(m->CurLevelWinAnimate(), std::optional<std::string>("a"));
  EndFrame();
  int after = writes;
  m->ChangeLevelDataType("a");  // already won: nothing, not even a save
  EndFrame();
  EXPECT_EQ(writes, after);
  EXPECT_EQ(analytics.events, (std::vector<std::string>{"解锁关卡 a"}));
}

TEST_F(ProgressTest, WinningTheLastLevelInNextModeOpensNothing) {
  Boot(0);
  EXUserDataManager* m = EXUserDataManager::SP();
  m->ChangeLevelDataType("s");
  EXPECT_EQ(TypeOf("a"), 1);
  m->ChangeLevelDataType("a");
  m->ChangeLevelDataType("b");
  EXPECT_EQ(TypeOf("b"), 2);
  EXPECT_EQ(m->LevelLockAnimates(), (std::vector<std::string>{}));
  m->ForceUnlockLevelData("x");
  EXPECT_EQ(TypeOf("x"), 1);
}

TEST_F(ProgressTest, ChangesInOneFrameGiveOneWrite) {
  Boot(0);
  int tipEvents = 0;
  struct Counter {
    int* n;
    void On(const std::string&, std::span<const std::any>) { ++*n; }
  } counter{&tipEvents};
  Zarn::ZREventManager::SP()->AddEvent(EXUserDataManager::EXUI_GameUI_UpdateTipBtn,
                                       Zarn::ZREventHandler(&counter, &Counter::On), &counter);
  writes = 0;
  EXUserDataManager* m = EXUserDataManager::SP();
  m->ChangeLevelDataTip("s");
  m->ChangeLevelDataAnswer("s");
  m->SetPageNum(2);
  m->ChangeLevelDataTip("nope");  // no entry: nothing
  EXPECT_EQ(writes, 0);
  EndFrame();
  EXPECT_EQ(writes, 1);
  EXPECT_EQ(tipEvents, 2);
  EXPECT_NE(SavedText().find(R"("IsTip":true,"IsAnswer":true)"), std::string::npos);
}

TEST_F(ProgressTest, VolumeAndOnceOnlyFlags) {
  Boot(0);
  EXUserDataManager* m = EXUserDataManager::SP();
  m->SetSoundVolume(0);
  EXPECT_TRUE(m->IsSound());
  m->SetSoundVolume(35);
  EXPECT_FALSE(m->IsSound());
  writes = 0;
  m->SetIsFrist(false);
  EndFrame();
  m->SetIsFrist(false);
  EndFrame();
  EXPECT_EQ(writes, 1);
}

TEST_F(ProgressTest, MutedSaveSilencesBothVolumesOnALaterStart) {
  engine::GameObject* root = engine::GameObject::Create("root");
  Zarn::ZRAudioManager::Create(*root);
  // A save from an earlier run, muted at volume 80.
  Zarn::ZRSaveData::SP().SetDataFolder(host.dataDir());
  Zarn::ZRSaveData::SP().Init(engine::Application::identifier());
  ASSERT_TRUE(Zarn::ZRSaveData::SP().WriteData(
      "UserData.zarn", R"({"IsFirst":false,"IsGuide":true,"SoundVolume":80,"IsSound":true,"pageNum":1,"Levels":{},"Achievements":[]})"));
  Boot(0);
  EXPECT_EQ(Zarn::ZRAudioManager::SP()->MusicVolume(), 0);
  EXPECT_EQ(Zarn::ZRAudioManager::SP()->SoundVolume(), 0);
  EXPECT_FALSE(EXUserDataManager::SP()->IsFrist());
}

TEST_F(ProgressTest, CorruptSaveIsKeptAsideAndTheGameStartsAfresh) {
  Boot(0, "definitely not a save file");
  EXPECT_EQ(TypeOf("s"), 1);
  EXPECT_TRUE(EXUserDataManager::SP()->IsFrist());
  int kept = 0;
  for (auto& e : fs::directory_iterator(host.dataDir()))
    if (e.path().filename().string().rfind("UserData.zarn.corrupt-", 0) == 0) {
      ++kept;
      EXPECT_EQ(engine::Resources::ReadFile(e.path()), "definitely not a save file");
    }
  EXPECT_EQ(kept, 1);
  EXPECT_TRUE(host.log().Contains(engine::LogLevel::Warning, "UserData.zarn"));
}

TEST_F(ProgressTest, FailedWriteKeepsTheOldFileAndTheNextRequestRetries) {
  Boot(0);
  std::string before = SavedText();
  failWrites = true;
  EXUserDataManager::SP()->SetPageNum(4);
  EndFrame();
  EXPECT_FALSE(EXUserDataManager::SP()->lastWriteSucceeded());
  EXPECT_EQ(SavedText(), before);
  EXPECT_EQ(EXUserDataManager::SP()->GetPageNum(), 4);  // still in memory
  failWrites = false;
  EXUserDataManager::SP()->SetPageNum(5);
  EndFrame();
  EXPECT_TRUE(EXUserDataManager::SP()->lastWriteSucceeded());
  EXPECT_NE(SavedText().find(R"("pageNum":5)"), std::string::npos);
}

}  // namespace
