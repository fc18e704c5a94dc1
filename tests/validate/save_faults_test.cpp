// The save under faults: a crash at any step of a write, a full disk or a
// read-only folder never leaves a save that does not decode to the previous
// or the new player record.

#include <unistd.h>

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "data/UserData.h"
#include "data/ZRSaveData.h"

namespace {

namespace fs = std::filesystem;
using Zarn::ZRLoadStatus;
using Zarn::ZRSaveData;
using Zarn::ZRSaveStep;

const char* const kName = "UserData.zarn";

fs::path MakeFaultDir() {
  std::string pattern = (fs::temp_directory_path() / "zarn-savefault-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  return pattern;
}

std::string Record(int wonLevels) {
  UserData d;
  for (int i = 1; i <= wonLevels; ++i) {
    UserLevelData& level = d.Levels[std::to_string(i)];
    level.ID = std::to_string(i);
    level.Type = 2;
  }
  d.IsFirst = false;
  return ToJsonText(d);
}

struct CrashPoint {
  const char* name;
  std::optional<ZRSaveStep> at;  // none: the write completes
};

// The save store (a process-wide singleton) on a fresh folder of its own.
class SaveFolder : public ::testing::Test {
 protected:
  SaveFolder() : dir(MakeFaultDir()) {
    save.SetDataFolder(dir);
    save.SetFaultInjector({});
    save.Init("com.zarn.faults");
  }
  ~SaveFolder() override {
    save.SetFaultInjector({});
    save.SetDataFolder({});
    std::error_code ec;
    fs::permissions(dir, fs::perms::owner_all, ec);
    fs::remove_all(dir, ec);
  }

  // What a fresh start reads: the player record, through the game's acceptor.
  std::string Reload() {
    save.SetFaultInjector({});
    auto result = save.Load(kName, [](const std::string& text, std::string&) {
      (void)UserDataFromJsonText(text);
      return true;
    });
    EXPECT_EQ(result.status, ZRLoadStatus::Loaded) << result.problem;
    return result.text;
  }

  fs::path dir;
  ZRSaveData& save = ZRSaveData::SP();
};

class SaveCrash : public SaveFolder, public ::testing::WithParamInterface<CrashPoint> {};

// A crash is the injector throwing at the step: nothing after it runs, and
// whatever is on disk stays, the temporary file included.
TEST_P(SaveCrash, LeavesTheOldOrTheNewRecord) {
  const std::string oldRecord = Record(1), newRecord = Record(2);
  ASSERT_TRUE(save.WriteData(kName, oldRecord));
  const std::optional<ZRSaveStep> at = GetParam().at;
  save.SetFaultInjector([at](ZRSaveStep step, const fs::path&) -> std::optional<std::string> {
    if (at && step == *at) throw std::runtime_error("killed");
    return std::nullopt;
  });
  try {
    save.WriteData(kName, newRecord);
  } catch (const std::runtime_error&) {
  }
  std::string text = Reload();
  EXPECT_TRUE(text == oldRecord || text == newRecord) << text;
  // Up to the rename the old record stands; from it on, the new one.
  bool renamed = !at || *at == ZRSaveStep::SyncFolder;
  EXPECT_EQ(text, renamed ? newRecord : oldRecord);
  // The next write after the restart goes through over any leftovers.
  const std::string later = Record(3);
  EXPECT_TRUE(save.WriteData(kName, later));
  EXPECT_EQ(Reload(), later);
}

INSTANTIATE_TEST_SUITE_P(EachStep, SaveCrash,
                         ::testing::Values(CrashPoint{"BeforeTheTempIsWritten", ZRSaveStep::WriteTemp},
                                           CrashPoint{"AfterWriteBeforeSync", ZRSaveStep::SyncTemp},
                                           CrashPoint{"AfterSyncBeforeRename", ZRSaveStep::Rename},
                                           CrashPoint{"AfterRenameBeforeFolderSync", ZRSaveStep::SyncFolder},
                                           CrashPoint{"AfterFolderSync", std::nullopt}),
                         [](const auto& point) { return std::string(point.param.name); });

struct FailingStep {
  const char* name;
  ZRSaveStep at;
  const char* error;
};

class SaveFails : public SaveFolder, public ::testing::WithParamInterface<FailingStep> {};

// A step failing as the system call would (a full disk, a read-only folder):
// the write reports failure, the old record stays whole, and once the fault
// is gone the next write succeeds.
TEST_P(SaveFails, KeepsTheOldRecordAndRetries) {
  const std::string oldRecord = Record(1), newRecord = Record(2);
  ASSERT_TRUE(save.WriteData(kName, oldRecord));
  const FailingStep failing = GetParam();
  save.SetFaultInjector([failing](ZRSaveStep step, const fs::path&) -> std::optional<std::string> {
    if (step == failing.at) return std::string(failing.error);
    return std::nullopt;
  });
  EXPECT_FALSE(save.WriteData(kName, newRecord));
  EXPECT_EQ(Reload(), oldRecord);
  EXPECT_TRUE(save.WriteData(kName, newRecord));
  EXPECT_EQ(Reload(), newRecord);
}

INSTANTIATE_TEST_SUITE_P(
    EachStep, SaveFails,
    ::testing::Values(FailingStep{"DiskFullOnWrite", ZRSaveStep::WriteTemp, "No space left on device"},
                      FailingStep{"DiskFullOnSync", ZRSaveStep::SyncTemp, "No space left on device"},
                      FailingStep{"ReadOnlyOnWrite", ZRSaveStep::WriteTemp, "Read-only file system"},
                      FailingStep{"ReadOnlyOnRename", ZRSaveStep::Rename, "Read-only file system"}),
    [](const auto& step) { return std::string(step.param.name); });

// A folder the game may not write to (where permissions bind: not as root).
TEST_F(SaveFolder, ReadOnlyFolderKeepsTheOldFile) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
  const std::string oldRecord = Record(1);
  ASSERT_TRUE(save.WriteData(kName, oldRecord));
  fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_FALSE(save.WriteData(kName, Record(2)));
  fs::permissions(dir, fs::perms::owner_all);
  EXPECT_EQ(Reload(), oldRecord);
}

}  // namespace
