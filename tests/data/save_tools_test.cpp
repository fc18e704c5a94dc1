// The game and the zarn-save tool run as processes over hostile save files:
// each bad input gives a message naming the file and the problem and the
// documented exit status, and nothing hangs, dies of a signal or writes
// outside the data folder.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "data/ZREncrypt.h"
#include "data/ZRSaveData.h"

namespace {

namespace fs = std::filesystem;

// The executables of the same build: <build>/app/ beside <build>/tests/.
fs::path Built(const char* name) {
  // Starts from this test's own executable, so the working directory doesn't matter. From
  // <build>/tests/name the first parent_path drops the file name and the second drops "tests",
  // leaving <build>.
  return fs::read_symlink("/proc/self/exe").parent_path().parent_path() / "app" / name;
}

// A normal exit sets status and leaves signal at 0; an end by signal sets signal and leaves status
// at -1. A hung run was killed, so callers check hung first to tell it from a crash.
struct RunResult {
  bool hung = false;
  int status = -1;  // exit status, or -1 when ended by a signal
  int signal = 0;
  std::string out, err;
};

// Runs `exe` with `args`, feeding `input`, under an optional file-size limit;
// a run that takes longer than the deadline is killed and marked hung.
RunResult RunProcess(const fs::path& exe, const std::vector<std::string>& args, std::string_view input = {},
                     std::optional<rlim_t> fileSizeLimit = {}) {
  // Close-on-exec keeps the child from inheriting the spare pipe ends. If it held a write end of
  // its own input pipe, it would never see the end of its input. The copies that dup2 makes on 0,
  // 1 and 2 don't carry the flag, so those stay open.
  int in[2], out[2], err[2];
  if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0)
    throw std::runtime_error("pipe failed");
  std::vector<std::string> argvText{exe.string()};
  argvText.insert(argvText.end(), args.begin(), args.end());
  // The pointers refer into argvText, so the vector must be complete before they are taken: adding
  // to it later could move the strings. execv also needs the closing null pointer.
  std::vector<char*> argv;
  for (std::string& a : argvText) argv.push_back(a.data());
  argv.push_back(nullptr);

  pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(in[0], 0);
    ::dup2(out[1], 1);
    ::dup2(err[1], 2);
    // Set after the fork, so it binds the child alone and not the test process, and it stays in
    // force across execv. It applies to regular files, so output through the pipes still arrives
    // under a limit of 0.
    if (fileSizeLimit) {
      rlimit limit{*fileSizeLimit, *fileSizeLimit};
      ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(in[0]);
  ::close(out[1]);
  ::close(err[1]);
  if (!input.empty()) (void)!::write(in[1], input.data(), input.size());  // small: fits the pipe
  ::close(in[1]);

  RunResult r;
  // One deadline for the whole run, not for each read, so a child that keeps printing a little
  // can't stretch it. The steady clock isn't moved by changes to the system time.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  // Both outputs are watched together. Reading one to its end first could leave the child blocked
  // on the other once that pipe is full, and neither side would go on.
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  std::string* sinks[2] = {&r.out, &r.err};
  int open = 2;
  while (open > 0) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // When poll times out, no entry is ready, the loop comes round and the run is ended here.
    if (left.count() <= 0) {
      r.hung = true;
      ::kill(pid, SIGKILL);
      break;
    }
    if (::poll(fds, 2, static_cast<int>(left.count())) < 0 && errno != EINTR) break;
    for (int i = 0; i < 2; ++i) {
      // A closed pipe may be reported as POLLHUP without POLLIN, so both lead to a read, which
      // then returns 0 and closes the entry.
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
      char buf[4096];
      ssize_t n = ::read(fds[i].fd, buf, sizeof buf);
      if (n > 0) {
        sinks[i]->append(buf, static_cast<std::size_t>(n));
      } else {
        ::close(fds[i].fd);
        // A negative descriptor makes poll skip the entry, and the test above skips it too, so the
        // other pipe can be read on alone.
        fds[i].fd = -1;
        --open;
      }
    }
  }
  // Pipes are still open here if the loop was left early, by the deadline or by a poll error.
  for (const pollfd& f : fds)
    if (f.fd >= 0) ::close(f.fd);
  // Collects the ended child, also after the kill, so that no zombie stays behind. A status of 127
  // means execv itself failed, for instance because the tool wasn't built.
  int wstatus = 0;
  ::waitpid(pid, &wstatus, 0);
  if (WIFEXITED(wstatus)) r.status = WEXITSTATUS(wstatus);
  if (WIFSIGNALED(wstatus)) r.signal = WTERMSIG(wstatus);
  return r;
}

// Creates the file or replaces its contents. The temporary stream closes at the end of the
// statement, so the bytes are written out before a process that reads them is started.
void WriteBytes(const fs::path& p, std::string_view bytes) { std::ofstream(p, std::ios::binary) << bytes; }

// A file that can't be opened reads as an empty string, not as an error.
std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The key of the built game, as it reports it.
const std::string& AppId() {
  // The game is run once, on first use, and the answer is kept for later calls. If this throws,
  // nothing is stored and the next call tries again.
  static const std::string id = [] {
    RunResult r = RunProcess(Built("zarn"), {"--app-id"});
    std::string out = r.out;
    while (!out.empty() && out.back() == '\n') out.pop_back();
    if (r.status != 0 || out.empty()) throw std::runtime_error("zarn --app-id failed: " + r.err);
    return out;
  }();
  return id;
}

// Tests compare a file's bytes with this result, so they rely on the same text and key giving the
// same bytes each time.
std::string Enciphered(std::string_view text) {
  auto bytes = Zarn::ZREncrypt::Encrypt(text, AppId());
  return {bytes.begin(), bytes.end()};
}

std::vector<std::string> EntriesIn(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  // Directory order is unspecified, so names are sorted to be comparable with a fixed list.
  std::sort(names.begin(), names.end());
  return names;
}

// Has the exact form the tool prints, without spaces and in this member order, because the round
// trip compares the text byte for byte.
constexpr const char* kRecord =
    R"({"IsFirst":false,"IsGuide":true,"SoundVolume":40,"IsSound":false,"pageNum":1,"Levels":{"1":{"ID":"1","Type":2,"IsTip":false,"IsAnswer":false}},"Achievements":[3]})";

// Each test gets a new temporary folder with two parts: "data", which the programs are pointed at,
// and "outside", which they must leave alone. The destructor removes links themselves and not what
// they point to, so planted links don't extend the clean-up.
class ProcessTest : public ::testing::Test {
 protected:
  ProcessTest() {
    // mkdtemp writes the chosen name over the X's in place, so the pattern has to be a modifiable
    // string.
    std::string pattern = (fs::temp_directory_path() / "zarn-process-XXXXXX").string();
    dir = ::mkdtemp(pattern.data());
    outside = dir / "outside";
    fs::create_directory(outside);
    WriteBytes(outside / "victim", "not the game's");
    data = dir / "data";
    fs::create_directory(data);
  }
  ~ProcessTest() override { fs::remove_all(dir); }

  // Looks at the names and at the contents, so both a new file in the folder and a write into the
  // old one are noticed.
  void ExpectOutsideUntouched() {
    EXPECT_EQ(EntriesIn(outside), std::vector<std::string>{"victim"});
    EXPECT_EQ(ReadFile(outside / "victim"), "not the game's");
  }

  fs::path dir, outside, data;
  const fs::path save = Built("zarn-save");
  const fs::path game = Built("zarn");
};

// ---- zarn-save decode -------------------------------------------------------

struct DecodeCase {
  const char* name;
  // Puts the bad entry at the given path before the tool runs; an empty body leaves the path
  // missing.
  std::function<void(const fs::path& file)> plant;
  const char* problem;
};

// Lets the test library print the case's name on failure. It is found through the type's
// namespace, so it has to stay in the same one.
void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }

// A FIFO with no writer would block a plain open for reading, and /dev/zero never ends, so the
// tool must look at the kind of entry before it reads.
const DecodeCase kDecodeCases[] = {
    {"EmptyFile", [](const fs::path& f) { WriteBytes(f, ""); }, "is empty, so it holds no record"},
    {"Directory", [](const fs::path& f) { fs::create_directory(f); }, "it is a directory, not a regular file"},
    {"Fifo", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }, "it is a FIFO, not a regular file"},
    {"LinkToDevZero", [](const fs::path& f) { fs::create_symlink("/dev/zero", f); },
     "it is a character device, not a regular file"},
    {"Missing", [](const fs::path&) {}, "No such file or directory"},
    {"AboveTheSizeLimit",
     [](const fs::path& f) {
       WriteBytes(f, "");
       // Grows the file by its size alone, one byte over the limit, so the content needn't be
       // written out.
       fs::resize_file(f, Zarn::ZRSaveData::kMaxFileBytes + 1);
     },
     "it is larger than 64 MiB"},
    {"WrongKey",
     [](const fs::path& f) {
       // A valid record under a different key: the text is good and only the key is wrong.
       auto bytes = Zarn::ZREncrypt::Encrypt(std::string_view(kRecord), "another.game");
       WriteBytes(f, std::string(bytes.begin(), bytes.end()));
     },
     "does not decipher with this key"},
};

class DecodeTest : public ProcessTest, public ::testing::WithParamInterface<DecodeCase> {};

TEST_P(DecodeTest, FailsNamingTheFileAndTheProblem) {
  const fs::path file = data / "UserData.zarn";
  GetParam().plant(file);
  RunResult r = RunProcess(save, {"decode", file.string()});
  ASSERT_FALSE(r.hung);
  // Status 1 is the handled failure. A crash would give -1 and fail here as well.
  EXPECT_EQ(r.status, 1) << r.err;
  // Nothing may reach standard output, so a caller who redirects it doesn't get part of a record.
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find(file.string()), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(GetParam().problem), std::string::npos) << r.err;
}

// The last argument names each test after its case instead of its index; names must be unique and
// made of letters and digits.
INSTANTIATE_TEST_SUITE_P(ZarnSave, DecodeTest, ::testing::ValuesIn(kDecodeCases),
                         [](const auto& param) { return std::string(param.param.name); });

// ---- zarn-save encode -------------------------------------------------------

struct EncodeCase {
  const char* name;
  std::string input;
  std::function<fs::path(const fs::path& data)> target;  // plants what is needed, gives FILE
  const char* problem;
};

void PrintTo(const EncodeCase& c, std::ostream* os) { *os << c.name; }

// The first four cases have a bad text and a usable path; the last three have a good record and a
// path that can't be written. EmptyText sends nothing, so the tool meets the end of its input at
// once.
const EncodeCase kEncodeCases[] = {
    {"NotARecord", "[1,2]", [](const fs::path& d) { return d / "UserData.zarn"; }, "the text is not a player record"},
    {"NestedTooDeep", std::string(100000, '[') + std::string(100000, ']'),
     [](const fs::path& d) { return d / "UserData.zarn"; }, "nesting deeper than 256 levels"},
    {"EmptyText", "", [](const fs::path& d) { return d / "UserData.zarn"; }, "malformed JSON"},
    {"VolumeAsText", R"({"SoundVolume":"loud"})", [](const fs::path& d) { return d / "UserData.zarn"; },
     "member 'SoundVolume' should be a number"},
    {"FileIsADirectory", kRecord,
     [](const fs::path& d) {
       fs::create_directory(d / "UserData.zarn");
       return d / "UserData.zarn";
     },
     "is a directory, not a save file"},
    {"FileNamesAFolder", kRecord, [](const fs::path& d) { return fs::path(d.string() + "/"); },
     "names a folder, not a file"},
    {"FolderBelowAFile", kRecord,
     [](const fs::path& d) {
       // A regular file stands where a folder is needed, so nothing can be created below it.
       WriteBytes(d / "blocker", "x");
       return d / "blocker" / "UserData.zarn";
     },
     "was not written; it is left as it was"},
};

class EncodeTest : public ProcessTest, public ::testing::WithParamInterface<EncodeCase> {};

TEST_P(EncodeTest, FailsNamingTheProblemAndLeavesTheFileAsItWas) {
  const EncodeCase& c = GetParam();
  const fs::path file = c.target(data);
  const std::string before = Enciphered(kRecord);
  // Plants an old save only where a file can stand. In the bad-text cases there is then something
  // to lose; the three bad-path cases are skipped because the path exists already or its parent
  // isn't a folder.
  if (!fs::exists(file) && fs::is_directory(file.parent_path()) && !file.filename().empty()) WriteBytes(file, before);
  RunResult r = RunProcess(save, {"encode", file.string()}, c.input);
  ASSERT_FALSE(r.hung);
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_NE(r.err.find(c.problem), std::string::npos) << r.err;
  if (fs::is_regular_file(file)) {
    EXPECT_EQ(ReadFile(file), before);
  }
  // A failed run must also clear up its temporary file, and not only keep the save.
  for (const std::string& name : EntriesIn(data)) EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
}

INSTANTIATE_TEST_SUITE_P(ZarnSave, EncodeTest, ::testing::ValuesIn(kEncodeCases),
                         [](const auto& param) { return std::string(param.param.name); });

// A link planted at the temporary file's name used to make encode (and the
// game's save) write into the file it points to.
TEST_F(ProcessTest, EncodeThenDecodeGivesTheRecordBackAndNeverWritesThroughALink) {
  const fs::path file = data / "UserData.zarn";
  fs::create_symlink(outside / "victim", data / "UserData.zarn.tmp");
  // The added newline is what piped text usually ends with. It isn't part of the record: the file
  // must equal the enciphered text without it, and decode prints one of its own.
  RunResult enc = RunProcess(save, {"encode", file.string()}, std::string(kRecord) + "\n");
  ASSERT_FALSE(enc.hung);
  EXPECT_EQ(enc.status, 0) << enc.err;
  ExpectOutsideUntouched();
  // The planted link is gone too: the save stands alone in the folder.
  EXPECT_EQ(EntriesIn(data), std::vector<std::string>{"UserData.zarn"});
  EXPECT_EQ(ReadFile(file), Enciphered(kRecord));

  RunResult dec = RunProcess(save, {"decode", file.string()});
  EXPECT_EQ(dec.status, 0) << dec.err;
  EXPECT_EQ(dec.out, std::string(kRecord) + "\n");
}

// ---- the game ---------------------------------------------------------------

struct GameCase {
  const char* name;
  std::function<void(const fs::path& file)> plant;
  // Null means the input is to be accepted: no message is looked for and no file may be set aside.
  const char* problem;
};

void PrintTo(const GameCase& c, std::ostream* os) { *os << c.name; }

// The texts are enciphered with the game's own key, so they get past deciphering and reach the
// JSON reader. In the second case 1e300 in a number member is tolerated, and the record isn't
// treated as corrupt.
const GameCase kGameCases[] = {
    {"NestedAHundredThousandDeep",
     [](const fs::path& f) { WriteBytes(f, Enciphered(std::string(100000, '[') + std::string(100000, ']'))); },
     "nesting deeper than 256 levels"},
    {"PageOfAHugeNumberIsNotAProblem",
     [](const fs::path& f) { WriteBytes(f, Enciphered(R"({"IsFirst":false,"pageNum":1e300,"SoundVolume":1e300})")); },
     nullptr},
    {"Directory", [](const fs::path& f) { fs::create_directory(f); }, "it is a directory, not a regular file"},
    {"Fifo", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }, "it is a FIFO, not a regular file"},
    {"LinkToDevZero", [](const fs::path& f) { fs::create_symlink("/dev/zero", f); },
     "it is a character device, not a regular file"},
};

class GameStartTest : public ProcessTest, public ::testing::WithParamInterface<GameCase> {};

// The player can always start: the bad entry is set aside and a fresh
// record is saved in its place.
TEST_P(GameStartTest, StartsAndSavesWhateverIsAtTheSavesPath) {
  const GameCase& c = GetParam();
  const fs::path file = data / "UserData.zarn";
  c.plant(file);
  RunResult r = RunProcess(game, {"--headless", "--frames", "5", "--data-dir", data.string()});
  ASSERT_FALSE(r.hung);
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.status, 0) << r.err;
  int kept = 0;
  // rfind with position 0 tests for a prefix, and each match adds 1. The suffix after "corrupt-"
  // is left open, so only the count is checked.
  for (const std::string& name : EntriesIn(data)) kept += name.rfind("UserData.zarn.corrupt-", 0) == 0;
  if (c.problem) {
    EXPECT_NE(r.err.find(c.problem), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(file.string()), std::string::npos) << r.err;
    EXPECT_EQ(kept, 1);
  } else {
    EXPECT_EQ(kept, 0);
  }
  // symlink_status doesn't follow links, so a link left at the save's path would fail even if it
  // led to a regular file.
  EXPECT_EQ(fs::symlink_status(file).type(), fs::file_type::regular);
  // Decoding with the tool shows that the new save is complete and uses the key both programs
  // share, not just that a file exists.
  RunResult dec = RunProcess(save, {"decode", file.string()});
  EXPECT_EQ(dec.status, 0) << dec.err;
  EXPECT_EQ(dec.out.rfind("{\"IsFirst\":", 0), 0u) << dec.out;
}

INSTANTIATE_TEST_SUITE_P(Game, GameStartTest, ::testing::ValuesIn(kGameCases),
                         [](const auto& param) { return std::string(param.param.name); });

// Over a file-size limit the kernel sends SIGXFSZ at the first write, whose
// default action ends the game; the game ignores it, so the write fails, is
// logged, and play goes on.
TEST_F(ProcessTest, GameOverAFileSizeLimitLogsTheFailedWriteAndRunsOn) {
  // With a limit of 0 the first byte written to a regular file already fails. The folder starts
  // empty, so the empty listing at the end also rules out a leftover temporary file.
  RunResult r = RunProcess(game, {"--headless", "--frames", "5", "--data-dir", data.string()}, {}, rlim_t{0});
  ASSERT_FALSE(r.hung);
  EXPECT_EQ(r.signal, 0) << "ended by signal " << r.signal;
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("Failed to write save file '" + (data / "UserData.zarn").string() + "'"), std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("File too large"), std::string::npos) << r.err;
  EXPECT_EQ(EntriesIn(data), std::vector<std::string>{});
}

TEST_F(ProcessTest, EncodeOverAFileSizeLimitFailsAndKeepsTheOldFile) {
  const fs::path file = data / "UserData.zarn";
  WriteBytes(file, Enciphered(kRecord));
  // The tool meets the same limit as the game but must report it as a failure, with status 1,
  // since writing the file was its whole task.
  RunResult r = RunProcess(save, {"encode", file.string()}, kRecord, rlim_t{0});
  ASSERT_FALSE(r.hung);
  EXPECT_EQ(r.signal, 0) << "ended by signal " << r.signal;
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_NE(r.err.find("File too large"), std::string::npos) << r.err;
  // The old bytes are still whole, so the new record can't have been written straight over them.
  EXPECT_EQ(ReadFile(file), Enciphered(kRecord));
  EXPECT_EQ(EntriesIn(data), std::vector<std::string>{"UserData.zarn"});
}

}  // namespace
