// The running game when its saves fail (a full disk, a read-only or
// forbidden data folder): the game plays on, the player's progress stays in
// the session (a level won meanwhile stays won and the next one opens), the
// save file on disk keeps the last record that was written, each failed
// write is logged once rather than every frame, and once the disk takes
// writes again the next save holds everything, the progress made during the
// failure included.

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "data/EXUserDataManager.h"
#include "data/UserData.h"
#include "data/ZRSaveData.h"
#include "engine/core/type_registry.h"
#include "framework/ZRDirector.h"
#include "game/flow/Launch.h"
#include "game/replay/Replay.h"
#include "support/test_host.h"
#include "ui/EXUIConfig.h"
#include "ui/ZRUIBaseCtrl.h"
#include "ui/ZRUIEvent.h"

namespace {

namespace fs = std::filesystem;
using Zarn::ZRSaveStep;

struct DiskFault {
  const char* name;
  ZRSaveStep at;      // the write step that fails
  const char* error;  // as the system call reports it
};

std::string Bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::size_t Count(const engine::LogCapture& log, std::string_view fragment) {
  std::size_t n = 0;
  for (const auto& line : log.Lines())
    if (line.text.find(fragment) != std::string::npos) ++n;
  return n;
}

constexpr const char* kWriteFailed = "Failed to write save file";

class RunningGameSaveFaults : public ::testing::TestWithParam<DiskFault> {
 protected:
  RunningGameSaveFaults() {
    Zarn::RegisterFrameworkTypes(engine::TypeRegistry::Global());
    RegisterGameTypes(engine::TypeRegistry::Global());
  }
  ~RunningGameSaveFaults() override { Zarn::ZRSaveData::SP().SetFaultInjector({}); }

  // Plays a solution replay from the welcome screen, as after a restart.
  void Win(const std::string& level) {
    Zarn::RaiseUIEvent(Zarn::ZRUIEvent::UIDestory, EXUIConfig::GameWinPanel);
    host.engine().LoadScene("Welcome");
    host.Step();
    replay::ReplayRunner runner(host.engine(),
                                replay::Replay::Load(std::string(ZARN_SOURCE_DIR) + "/replays/Level" + level + ".json"));
    for (int frame = 0; frame < 60 * 60 && runner.status() == replay::ReplayRunner::Status::Running; ++frame)
      host.Step();
    ASSERT_EQ(runner.status(), replay::ReplayRunner::Status::Passed) << "level " << level << ": " << runner.failure();
  }

  // The record a fresh start would read from the disk.
  UserData OnDisk() { return UserDataFromJsonText(Zarn::ZRSaveData::SP().ReadData("UserData.zarn")); }

  fs::path SaveFile() const { return host.dataDir() / "UserData.zarn"; }

  testing_support::TestHost host{{.assetRoot = std::string(ZARN_SOURCE_DIR) + "/assets"}};
};

TEST_P(RunningGameSaveFaults, TheGamePlaysOnWithTheRecordInMemoryAndTheOldFileWhole) {
  const DiskFault fault = GetParam();
  Zarn::ZRDirector::Initialize();
  Win("1");
  ASSERT_EQ(OnDisk().Levels.at("1").Type, 2);
  const std::string before = Bytes(SaveFile());

  // The disk fills up (or the folder turns read-only) while the game runs.
  int attempts = 0;
  Zarn::ZRSaveData::SP().SetFaultInjector([&](ZRSaveStep step, const fs::path&) -> std::optional<std::string> {
    if (step == ZRSaveStep::WriteTemp) ++attempts;
    if (step == fault.at) return std::string(fault.error);
    return std::nullopt;
  });
  host.log().Clear();
  Win("2");

  // The session keeps the win: level 2 is won and level 3 open.
  EXUserDataManager& progress = *EXUserDataManager::SP();
  ASSERT_TRUE(progress.GetLevelData("2").has_value());
  EXPECT_EQ(progress.GetLevelData("2")->Type, 2);
  EXPECT_TRUE(progress.GetLevelData("3").has_value()) << "the next level did not open in the session";
  EXPECT_FALSE(progress.lastWriteSucceeded());
  // The file on disk is the one written before the failure, byte for byte,
  // and no temporary file is left beside it.
  EXPECT_EQ(Bytes(SaveFile()), before);
  EXPECT_FALSE(fs::exists(fs::path(SaveFile()).concat(".tmp")));
  // Each failed write is logged once with the reason; the frames in which
  // nothing changes try nothing and log nothing.
  ASSERT_GE(attempts, 1);
  EXPECT_EQ(Count(host.log(), kWriteFailed), static_cast<std::size_t>(attempts));
  EXPECT_EQ(Count(host.log(), fault.error), static_cast<std::size_t>(attempts));
  const std::size_t logged = host.log().Lines().size();
  host.StepSeconds(5);
  EXPECT_EQ(Count(host.log(), kWriteFailed), static_cast<std::size_t>(attempts)) << "an idle game kept retrying";
  EXPECT_EQ(host.log().Lines().size(), logged) << "the idle game logged: " << host.log().Lines().back().text;

  // The game still plays: the level opened in the session is entered and won.
  // The disk takes writes again, and the next save holds every win.
  Zarn::ZRSaveData::SP().SetFaultInjector({});
  Win("3");
  EXPECT_TRUE(progress.lastWriteSucceeded());
  const UserData after = OnDisk();
  for (const char* level : {"1", "2", "3"}) {
    ASSERT_TRUE(after.Levels.contains(level)) << level;
    EXPECT_EQ(after.Levels.at(level).Type, 2) << "level " << level << " is not saved as won";
  }
}

INSTANTIATE_TEST_SUITE_P(
    EachFault, RunningGameSaveFaults,
    ::testing::Values(DiskFault{"DiskFullOnWrite", ZRSaveStep::WriteTemp, "No space left on device"},
                      DiskFault{"DiskFullOnSync", ZRSaveStep::SyncTemp, "No space left on device"},
                      DiskFault{"ReadOnlyFolder", ZRSaveStep::WriteTemp, "Read-only file system"},
                      DiskFault{"ReadOnlyOnRename", ZRSaveStep::Rename, "Read-only file system"},
                      DiskFault{"FolderNotWritable", ZRSaveStep::WriteTemp, "Permission denied"}),
    [](const auto& fault) { return std::string(fault.param.name); });

}  // namespace
