#include "data/ZRSaveData.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "data/ZREncrypt.h"
#include "support/test_host.h"

namespace {

namespace fs = std::filesystem;
using Zarn::ZREncrypt;
using Zarn::ZRLoadStatus;
using Zarn::ZRSaveData;
using Zarn::ZRSaveStep;

std::vector<std::uint8_t> ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& p, const std::vector<std::uint8_t>& bytes) {
  std::ofstream(p, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<fs::path> FilesIn(const fs::path& dir) {
  std::vector<fs::path> out;
  for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename());
  std::sort(out.begin(), out.end());
  return out;
}

// The save store is a process-wide singleton; each test points it at the
// host's fresh data folder and clears any injected fault.
class SaveDataTest : public ::testing::Test {
 protected:
  SaveDataTest() {
    host.engine().settings().applicationIdentifier = "com.zarn.test";
    save.SetDataFolder({});
    save.SetFaultInjector({});
    save.Init();
  }
  ~SaveDataTest() override { save.SetFaultInjector({}); }

  fs::path SavePath() const { return host.dataDir() / "UserData.zarn"; }

  testing_support::TestHost host;
  ZRSaveData& save = ZRSaveData::SP();
};

TEST_F(SaveDataTest, FileIsTheCipherOfTheTextUnderTheApplicationIdentifier) {
  const std::string text = R"({"IsFirst":true,"Levels":{"关卡1":{"ID":"关卡1","Type":1}}})";
  EXPECT_FALSE(save.isExists("UserData.zarn"));
  ASSERT_TRUE(save.WriteData("UserData.zarn", text));

  EXPECT_TRUE(save.isExists("UserData.zarn"));
  EXPECT_EQ(ReadBytes(SavePath()), ZREncrypt::Encrypt(text, "com.zarn.test"));
  EXPECT_EQ(save.ReadData("UserData.zarn"), text);
  // Nothing but the save itself is left in the folder.
  EXPECT_EQ(FilesIn(host.dataDir()), std::vector<fs::path>{"UserData.zarn"});

  // Another identifier is another key.
  save.Init("com.other.game");
  EXPECT_EQ(save.ReadData("UserData.zarn"), "");
}

TEST_F(SaveDataTest, MissingAndEmptyFiles) {
  EXPECT_EQ(save.ReadData("Never.zarn"), "");
  EXPECT_FALSE(save.isExists("Never.zarn"));
  EXPECT_EQ(save.Load("Never.zarn").status, ZRLoadStatus::Missing);

  ASSERT_TRUE(save.WriteData("Empty.zarn", ""));
  EXPECT_EQ(fs::file_size(host.dataDir() / "Empty.zarn"), 0u);
  EXPECT_EQ(save.ReadData("Empty.zarn"), "");
}

TEST_F(SaveDataTest, CrashBetweenTempWriteAndRenameLeavesOldSaveReadable) {
  ASSERT_TRUE(save.WriteData("UserData.zarn", "old"));
  save.SetFaultInjector([](ZRSaveStep step, const fs::path&) -> std::optional<std::string> {
    if (step == ZRSaveStep::Rename) throw std::runtime_error("power lost");
    return std::nullopt;
  });
  EXPECT_THROW(save.WriteData("UserData.zarn", "new and longer"), std::runtime_error);
  save.SetFaultInjector({});

  // The complete temporary file is what a crash leaves behind; the save
  // itself is the old one.
  EXPECT_TRUE(fs::exists(host.dataDir() / "UserData.zarn.tmp"));
  EXPECT_EQ(save.ReadData("UserData.zarn"), "old");
  auto loaded = save.Load("UserData.zarn");
  EXPECT_EQ(loaded.status, ZRLoadStatus::Loaded);
  EXPECT_EQ(loaded.text, "old");

  // The next write replaces the stale temporary file too.
  ASSERT_TRUE(save.WriteData("UserData.zarn", "newer"));
  EXPECT_EQ(save.ReadData("UserData.zarn"), "newer");
  EXPECT_EQ(FilesIn(host.dataDir()), std::vector<fs::path>{"UserData.zarn"});
}

TEST_F(SaveDataTest, FailedWriteIsLoggedKeepsTheOldFileAndTheNextWriteRetries) {
  ASSERT_TRUE(save.WriteData("UserData.zarn", "old"));
  const auto oldBytes = ReadBytes(SavePath());

  for (ZRSaveStep failing : {ZRSaveStep::WriteTemp, ZRSaveStep::SyncTemp, ZRSaveStep::Rename}) {
    SCOPED_TRACE(static_cast<int>(failing));
    host.log().Clear();
    save.SetFaultInjector([failing](ZRSaveStep step, const fs::path&) -> std::optional<std::string> {
      if (step == failing) return std::string("No space left on device");
      return std::nullopt;
    });
    EXPECT_FALSE(save.WriteData("UserData.zarn", "new"));
    EXPECT_TRUE(host.log().Contains(engine::LogLevel::Error, SavePath().string()));
    EXPECT_TRUE(host.log().Contains(engine::LogLevel::Error, "No space left on device"));
    EXPECT_EQ(ReadBytes(SavePath()), oldBytes);
    EXPECT_EQ(FilesIn(host.dataDir()), std::vector<fs::path>{"UserData.zarn"});
  }

  save.SetFaultInjector({});
  EXPECT_TRUE(save.WriteData("UserData.zarn", "new"));
  EXPECT_EQ(save.ReadData("UserData.zarn"), "new");
}

TEST_F(SaveDataTest, UnwritableFolderFailsWithoutThrowing) {
  // Root ignores permission bits, so use a folder below a regular file.
  const fs::path blocker = host.dataDir() / "blocker";
  WriteBytes(blocker, {1, 2, 3});
  save.SetDataFolder(blocker / "saves");
  EXPECT_FALSE(save.WriteData("UserData.zarn", "data"));
  EXPECT_TRUE(host.log().Contains(engine::LogLevel::Error, (blocker / "saves").string()));
  EXPECT_FALSE(save.isExists("UserData.zarn"));
  EXPECT_EQ(save.ReadData("UserData.zarn"), "");
}

TEST_F(SaveDataTest, UnusableSaveIsKeptAsideAndNotOverwritten) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    ZRSaveData::Acceptor accept;
  };
  const auto rejectNonJson = [](const std::string& text, std::string& problem) {
    if (text.empty() || text.front() != '{') {
      problem = "not a player record";
      return false;
    }
    return true;
  };
  const Case cases[] = {
      {"does not decipher", {0xde, 0xad, 0xbe, 0xef, 0x01, 0x02, 0x03, 0x04, 0x05}, rejectNonJson},
      {"refused by the reader", ZREncrypt::Encrypt(std::string_view("not json"), "com.zarn.test"), rejectNonJson},
      {"reader throws", ZREncrypt::Encrypt(std::string_view("{broken"), "com.zarn.test"),
       [](const std::string&, std::string&) -> bool { throw std::runtime_error("parse error at byte 7"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& f : fs::directory_iterator(host.dataDir())) fs::remove(f.path());
    host.log().Clear();
    WriteBytes(SavePath(), c.bytes);

    auto result = save.Load("UserData.zarn", c.accept);
    EXPECT_EQ(result.status, ZRLoadStatus::Corrupt);
    EXPECT_FALSE(result.problem.empty());
    ASSERT_FALSE(result.keptAs.empty());
    EXPECT_EQ(result.keptAs.parent_path(), host.dataDir());
    EXPECT_EQ(result.keptAs.filename().string().rfind("UserData.zarn.corrupt-", 0), 0u);
    EXPECT_EQ(ReadBytes(result.keptAs), c.bytes);
    EXPECT_TRUE(host.log().Contains(engine::LogLevel::Warning, result.keptAs.string()));
    EXPECT_FALSE(save.isExists("UserData.zarn"));

    // The fresh record written next lives beside the kept file.
    ASSERT_TRUE(save.WriteData("UserData.zarn", "{\"IsFirst\":true}"));
    EXPECT_EQ(ReadBytes(result.keptAs), c.bytes);
    EXPECT_EQ(save.Load("UserData.zarn", rejectNonJson).status, ZRLoadStatus::Loaded);
  }
}

TEST_F(SaveDataTest, RepeatedCorruptionKeepsEveryCopy) {
  std::vector<fs::path> kept;
  for (std::uint8_t i = 0; i < 3; ++i) {
    WriteBytes(SavePath(), {i, i, i, i, i, i, i, i, 9});
    auto result = save.Load("UserData.zarn");
    ASSERT_EQ(result.status, ZRLoadStatus::Corrupt);
    kept.push_back(result.keptAs);
  }
  for (std::uint8_t i = 0; i < 3; ++i)
    EXPECT_EQ(ReadBytes(kept[i]), (std::vector<std::uint8_t>{i, i, i, i, i, i, i, i, 9}));
}

// A write that passes a file-size limit fails part way (EFBIG, as the game
// ignores SIGXFSZ): the half-written temporary file goes, the old save stays,
// and the next write, once there is room, succeeds.
TEST_F(SaveDataTest, WriteBeyondAFileSizeLimitFailsCleanlyAndALaterOneSucceeds) {
  ASSERT_TRUE(save.WriteData("UserData.zarn", "old"));
  const auto oldBytes = ReadBytes(SavePath());
  EXPECT_EXIT(
      {
        ::signal(SIGXFSZ, SIG_IGN);
        rlimit saved{};
        ::getrlimit(RLIMIT_FSIZE, &saved);
        rlimit small = saved;
        small.rlim_cur = 100;
        ::setrlimit(RLIMIT_FSIZE, &small);
        const bool failed = !save.WriteData("UserData.zarn", std::string(5000, 'n'));
        const bool logged = host.log().Contains(engine::LogLevel::Error, "File too large");
        const bool kept = ReadBytes(SavePath()) == oldBytes && FilesIn(host.dataDir()).size() == 1;
        ::setrlimit(RLIMIT_FSIZE, &saved);
        const bool retried = save.WriteData("UserData.zarn", std::string(5000, 'n')) &&
                             save.ReadData("UserData.zarn") == std::string(5000, 'n');
        std::_Exit((failed ? 0 : 1) | (logged ? 0 : 2) | (kept ? 0 : 4) | (retried ? 0 : 8));
      },
      ::testing::ExitedWithCode(0), "");
}

// An unreadable save that cannot be renamed out of the way is never written
// over: writes fail (logged) until it can be set aside, and then go ahead.
TEST_F(SaveDataTest, UnreadableSaveThatCannotBeSetAsideIsNotOverwritten) {
  const std::vector<std::uint8_t> damaged{1, 2, 3, 4, 5, 6, 7, 8, 9};
  WriteBytes(SavePath(), damaged);
  bool renameFails = true;
  save.SetFaultInjector([&renameFails](ZRSaveStep step, const fs::path&) -> std::optional<std::string> {
    if (step == ZRSaveStep::SetAside && renameFails) return std::string("Device or resource busy");
    return std::nullopt;
  });
  auto result = save.Load("UserData.zarn");
  EXPECT_EQ(result.status, ZRLoadStatus::Corrupt);
  EXPECT_TRUE(result.keptAs.empty());
  EXPECT_TRUE(host.log().Contains(engine::LogLevel::Error, "Device or resource busy"));
  EXPECT_TRUE(host.log().Contains(engine::LogLevel::Warning, "not saved while that file is in the way"));

  for (int attempt = 0; attempt < 2; ++attempt) {
    host.log().Clear();
    EXPECT_FALSE(save.WriteData("UserData.zarn", "fresh"));
    EXPECT_TRUE(host.log().Contains(engine::LogLevel::Error, "could not be set aside, so it is not replaced"));
    EXPECT_EQ(ReadBytes(SavePath()), damaged);
    EXPECT_EQ(FilesIn(host.dataDir()), std::vector<fs::path>{"UserData.zarn"});
  }

  renameFails = false;
  ASSERT_TRUE(save.WriteData("UserData.zarn", "fresh"));
  EXPECT_EQ(save.ReadData("UserData.zarn"), "fresh");
  auto files = FilesIn(host.dataDir());
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(ReadBytes(host.dataDir() / files[1]), damaged);  // "UserData.zarn.corrupt-..." sorts second
}

}  // namespace
