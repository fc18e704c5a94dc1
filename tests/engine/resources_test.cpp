// Reading a resource's file: only regular files, within a size limit, so
// that a planted FIFO cannot hang the game and a link to a device cannot make
// it read without end.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/core/field_codec.h"
#include "engine/core/resources.h"
#include "support/test_host.h"

namespace {

namespace fs = std::filesystem;
using engine::LogLevel;
using engine::Resources;

void WriteFile(const fs::path& p, std::string_view bytes) { std::ofstream(p, std::ios::binary) << bytes; }

struct ReadCase {
  const char* name;
  std::function<void(const fs::path&)> plant;
  std::uintmax_t limit;
  const char* content;  // nullptr: refused
  const char* problem;
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

const ReadCase kReadCases[] = {
    {"RegularFile", [](const fs::path& p) { WriteFile(p, "text"); }, Resources::kMaxFileBytes, "text", nullptr},
    {"EmptyFile", [](const fs::path& p) { WriteFile(p, ""); }, Resources::kMaxFileBytes, "", nullptr},
    {"LinkToARegularFile",
     [](const fs::path& p) {
       WriteFile(p.string() + ".target", "through");
       fs::create_symlink(p.string() + ".target", p);
     },
     Resources::kMaxFileBytes, "through", nullptr},
    {"FileAtTheLimit", [](const fs::path& p) { WriteFile(p, "12345"); }, 5, "12345", nullptr},
    {"FileAboveTheLimit", [](const fs::path& p) { WriteFile(p, "123456"); }, 5, nullptr, "it is larger than 5 bytes"},
    {"SparseFileAboveTheDefaultLimit",
     [](const fs::path& p) {
       WriteFile(p, "");
       fs::resize_file(p, Resources::kMaxFileBytes + 1);
     },
     Resources::kMaxFileBytes, nullptr, "it is larger than 256 MiB"},
    // Reports size 0 and yields more: the limit holds for what is read too.
    {"ProcFileThatHidesItsSize", [](const fs::path& p) { fs::create_symlink("/proc/self/status", p); }, 16, nullptr,
     "it is larger than 16 bytes"},
    {"Missing", [](const fs::path&) {}, Resources::kMaxFileBytes, nullptr, "cannot open it: No such file or directory"},
    {"Directory", [](const fs::path& p) { fs::create_directory(p); }, Resources::kMaxFileBytes, nullptr,
     "it is a directory, not a regular file"},
    {"Fifo", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, Resources::kMaxFileBytes, nullptr,
     "it is a FIFO, not a regular file"},
    {"LinkToAFifo",
     [](const fs::path& p) {
       ASSERT_EQ(::mkfifo((p.string() + ".fifo").c_str(), 0600), 0);
       fs::create_symlink(p.string() + ".fifo", p);
     },
     Resources::kMaxFileBytes, nullptr, "it is a FIFO, not a regular file"},
    {"LinkToDevZero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }, Resources::kMaxFileBytes, nullptr,
     "it is a character device, not a regular file"},
};

class ReadFileTest : public ::testing::TestWithParam<ReadCase> {
 protected:
  ReadFileTest() { ::alarm(60); }  // a hang fails the test instead of stalling the suite
  testing_support::TestHost host;
};

TEST_P(ReadFileTest, ReadsOnlyRegularFilesWithinTheLimit) {
  const ReadCase& c = GetParam();
  const fs::path file = host.dataDir() / "asset.json";
  c.plant(file);
  if (c.content) {
    EXPECT_EQ(Resources::ReadFile(file, c.limit), c.content);
    return;
  }
  try {
    Resources::ReadFile(file, c.limit);
    ADD_FAILURE() << "read";
  } catch (const engine::LoadError& e) {
    EXPECT_EQ(std::string(e.what()), file.string() + ": " + c.problem);
  }
  std::string error;
  EXPECT_EQ(Resources::TryReadFile(file, c.limit, error), std::nullopt);
  EXPECT_EQ(error, c.problem);
}

INSTANTIATE_TEST_SUITE_P(Resources, ReadFileTest, ::testing::ValuesIn(kReadCases),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(Resources, ReadFileWithoutALimitUsesTheDefaultOne) {
  testing_support::TestHost host;
  const fs::path file = host.dataDir() / "big.bytes";
  WriteFile(file, "");
  fs::resize_file(file, Resources::kMaxFileBytes + 1);
  EXPECT_THROW(Resources::ReadFile(file), engine::LoadError);
  fs::resize_file(file, 3);
  EXPECT_EQ(Resources::ReadFile(file), std::string(3, '\0'));
}

// A FIFO planted as a table or a scene reads as no resource at all; the
// loaders never wait on it.
TEST(Resources, FifoInPlaceOfAResourceNeverHangsTheLoad) {
  ::alarm(60);
  testing_support::TestHost host;
  fs::create_directories(host.assetRoot() / "Configs");
  ASSERT_EQ(::mkfifo((host.assetRoot() / "Configs/LevelCfg.json").c_str(), 0600), 0);
  EXPECT_EQ(host.engine().resources().LoadText("Configs/LevelCfg"), std::nullopt);
  EXPECT_EQ(host.engine().resources().LoadJson("Configs/LevelCfg"), std::nullopt);
}

}  // namespace
