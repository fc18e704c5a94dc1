// The player's progress: first start in both opening modes, winning rules,
// coalesced saves, volumes, once-only flags, and the save-store mends as the
// progress store meets them (a corrupt file kept aside, a failed write
// retried).

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "audio/ZRAudioManager.h"
#include "data/EXExecuteTag.h"
#include "data/EXUserDataManager.h"
#include "data/LevelVoCfgMgr.h"
#include "data/ZREncrypt.h"
#include "data/ZRSaveData.h"
#include "framework/ZREventManager.h"
#include "framework/ZRExecuteMgr.h"
#include "framework/ZRSchedule.h"
#include "sdk/EXAnalysis.h"
#include "support/test_host.h"

using testing_support::TestHost;
namespace fs = std::filesystem;

namespace {

std::string ToString(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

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

// A save whose numbers lie far outside the volume's and the page's ranges
// loads, with both brought into range; converting them unchecked is
// undefined behaviour.
TEST_F(ProgressTest, OutOfRangeVolumeAndPageAreClampedOnLoad) {
  engine::GameObject* root = engine::GameObject::Create("root");
  Zarn::ZRAudioManager::Create(*root);
  const std::string text =
      R"({"IsFirst":false,"SoundVolume":1e300,"IsSound":false,"pageNum":1e300,"Levels":{"s":{"ID":"s","Type":2}}})";
  Boot(0, ToString(Zarn::ZREncrypt::Encrypt(std::string_view(text), engine::Application::identifier())));
  EXUserDataManager* m = EXUserDataManager::SP();
  EXPECT_FALSE(m->IsFrist());
  EXPECT_EQ(m->SoundVolume(), 100);
  EXPECT_EQ(m->GetPageNum(), 5);
  EXPECT_EQ(Zarn::ZRAudioManager::SP()->MusicVolume(), 100);
  EXPECT_EQ(TypeOf("s"), 2);
}

// Whatever sits at the save's path, the game starts from a fresh record, the
// entry is kept aside unchanged under a telling name, the warning names the
// file and the problem, and the fresh record is saved.
struct HostileSave {
  const char* name;
  std::function<void(const fs::path& save, const std::string& key)> plant;
  const char* problem;
  fs::file_type keptAs;
};

void PrintTo(const HostileSave& c, std::ostream* os) { *os << c.name; }

void WriteFile(const fs::path& p, std::string_view bytes) { std::ofstream(p, std::ios::binary) << bytes; }

std::string Enciphered(std::string_view text, const std::string& key) {
  return ToString(Zarn::ZREncrypt::Encrypt(text, key));
}

const HostileSave kHostileSaves[] = {
    {"NestedAHundredThousandDeep",
     [](const fs::path& p, const std::string& key) {
       WriteFile(p, Enciphered(std::string(100000, '[') + std::string(100000, ']'), key));
     },
     "nesting deeper than 256 levels", fs::file_type::regular},
    {"LevelTypeOf1e20",
     [](const fs::path& p, const std::string& key) {
       WriteFile(p, Enciphered(R"({"IsFirst":false,"Levels":{"s":{"ID":"s","Type":1e20}}})", key));
     },
     "member 'Levels.s.Type' is 1e+20, which does not fit a 32-bit integer", fs::file_type::regular},
    {"WrongType",
     [](const fs::path& p, const std::string& key) { WriteFile(p, Enciphered(R"({"IsFirst":"no"})", key)); },
     "member 'IsFirst' should be true or false", fs::file_type::regular},
    {"EmptyFile", [](const fs::path& p, const std::string&) { WriteFile(p, ""); }, "malformed JSON",
     fs::file_type::regular},
    {"WrongKey", [](const fs::path& p, const std::string&) { WriteFile(p, Enciphered("{}", "another.game")); },
     "does not decipher", fs::file_type::regular},
    {"Directory",
     [](const fs::path& p, const std::string&) {
       fs::create_directory(p);
       WriteFile(p / "inside.txt", "kept");
     },
     "it is a directory, not a regular file", fs::file_type::directory},
    {"Fifo", [](const fs::path& p, const std::string&) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
     "it is a FIFO, not a regular file", fs::file_type::fifo},
    {"LinkToDevZero", [](const fs::path& p, const std::string&) { fs::create_symlink("/dev/zero", p); },
     "it is a character device, not a regular file", fs::file_type::symlink},
    {"LinkToNowhere", [](const fs::path& p, const std::string&) { fs::create_symlink(p.string() + ".gone", p); },
     "No such file or directory", fs::file_type::symlink},
    {"AboveTheSizeLimit",
     [](const fs::path& p, const std::string&) {
       WriteFile(p, "x");
       fs::resize_file(p, Zarn::ZRSaveData::kMaxFileBytes + 1);  // sparse: costs no space
     },
     "it is larger than 64 MiB", fs::file_type::regular},
};

class HostileSaveTest : public ProgressTest, public ::testing::WithParamInterface<HostileSave> {
 protected:
  HostileSaveTest() { ::alarm(60); }  // a hang fails the test instead of stalling the suite
};

TEST_P(HostileSaveTest, IsSetAsideWithAWarningAndTheGameStartsAfresh) {
  const HostileSave& c = GetParam();
  const fs::path save = host.dataDir() / "UserData.zarn";
  c.plant(save, engine::Application::identifier());
  Boot(0);

  EXPECT_TRUE(EXUserDataManager::SP()->IsFrist());
  EXPECT_EQ(TypeOf("s"), 1);
  EXPECT_TRUE(host.log().Contains(engine::LogLevel::Warning, save.string()));
  EXPECT_TRUE(host.log().Contains(engine::LogLevel::Warning, c.problem)) << "no warning with: " << c.problem;

  std::vector<fs::path> kept;
  for (const auto& e : fs::directory_iterator(host.dataDir()))
    if (e.path().filename().string().rfind("UserData.zarn.corrupt-", 0) == 0) kept.push_back(e.path());
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(fs::symlink_status(kept[0]).type(), c.keptAs);
  if (c.keptAs == fs::file_type::directory) {
    EXPECT_EQ(engine::Resources::ReadFile(kept[0] / "inside.txt"), "kept");
  }

  // The fresh record is on disk, as a regular file, and nothing else is left.
  EXPECT_TRUE(EXUserDataManager::SP()->lastWriteSucceeded());
  EXPECT_EQ(fs::symlink_status(save).type(), fs::file_type::regular);
  EXPECT_NE(SavedText().find(R"("IsFirst":true)"), std::string::npos);
  EXPECT_FALSE(fs::exists(fs::symlink_status(host.dataDir() / "UserData.zarn.tmp")));
}

INSTANTIATE_TEST_SUITE_P(Save, HostileSaveTest, ::testing::ValuesIn(kHostileSaves),
                         [](const auto& param) { return std::string(param.param.name); });

// Whatever sits at the temporary file's path, a good save beside it still
// loads and saves, nothing is written through a link, and nothing outside
// the data folder changes.
struct StaleTemporary {
  const char* name;
  std::function<void(const fs::path& temp, const fs::path& outside)> plant;
  bool remains;  // the entry cannot be removed and stays as it is
};

void PrintTo(const StaleTemporary& c, std::ostream* os) { *os << c.name; }

const StaleTemporary kStaleTemporaries[] = {
    {"LinkToAFileOutside",
     [](const fs::path& t, const fs::path& outside) { fs::create_symlink(outside / "victim", t); }, false},
    {"LinkToAFolderOutside", [](const fs::path& t, const fs::path& outside) { fs::create_symlink(outside, t); },
     false},
    {"DanglingLinkOutside",
     [](const fs::path& t, const fs::path& outside) { fs::create_symlink(outside / "new-file", t); }, false},
    {"Fifo", [](const fs::path& t, const fs::path&) { ASSERT_EQ(::mkfifo(t.c_str(), 0600), 0); }, false},
    {"StaleFile", [](const fs::path& t, const fs::path&) { WriteFile(t, "half a save"); }, false},
    {"FolderWithContent",
     [](const fs::path& t, const fs::path&) {
       fs::create_directory(t);
       WriteFile(t / "inside.txt", "kept");
     },
     true},
};

class StaleTemporaryTest : public ProgressTest, public ::testing::WithParamInterface<StaleTemporary> {
 protected:
  StaleTemporaryTest() {
    ::alarm(60);  // a hang fails the test instead of stalling the suite
    std::string pattern = (fs::temp_directory_path() / "zarn-outside-XXXXXX").string();
    outside = ::mkdtemp(pattern.data());
    WriteFile(outside / "victim", "not the game's");
  }
  ~StaleTemporaryTest() override { fs::remove_all(outside); }
  std::vector<std::string> OutsideFiles() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(outside)) names.push_back(e.path().filename().string());
    return names;
  }
  fs::path outside;
};

TEST_P(StaleTemporaryTest, NeitherStopsTheSaveNorIsWrittenThrough) {
  const StaleTemporary& c = GetParam();
  const fs::path temp = host.dataDir() / "UserData.zarn.tmp";
  const std::string good =
      R"({"IsFirst":false,"IsGuide":true,"SoundVolume":40,"IsSound":false,"pageNum":1,"Levels":{"s":{"ID":"s","Type":2,"IsTip":false,"IsAnswer":false}},"Achievements":[]})";
  c.plant(temp, outside);
  Boot(0, Enciphered(good, engine::Application::identifier()));
  EXPECT_FALSE(EXUserDataManager::SP()->IsFrist());  // the good save loaded

  EXUserDataManager::SP()->SetPageNum(3);
  EndFrame();
  EXPECT_TRUE(EXUserDataManager::SP()->lastWriteSucceeded());
  EXPECT_NE(SavedText().find(R"("pageNum":3)"), std::string::npos);

  EXPECT_EQ(engine::Resources::ReadFile(outside / "victim"), "not the game's");
  EXPECT_EQ(OutsideFiles(), std::vector<std::string>{"victim"});
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(host.dataDir())) left.push_back(e.path().filename().string());
  std::sort(left.begin(), left.end());
  if (c.remains) {
    EXPECT_EQ(left, (std::vector<std::string>{"UserData.zarn", "UserData.zarn.tmp"}));
    EXPECT_EQ(engine::Resources::ReadFile(temp / "inside.txt"), "kept");
  } else {
    EXPECT_EQ(left, std::vector<std::string>{"UserData.zarn"});
  }
  // The save is private to the player.
  EXPECT_EQ(fs::status(host.dataDir() / "UserData.zarn").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
}

INSTANTIATE_TEST_SUITE_P(Save, StaleTemporaryTest, ::testing::ValuesIn(kStaleTemporaries),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
