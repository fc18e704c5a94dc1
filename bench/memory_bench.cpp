// Peak resident memory of whole runs of the executable from a fresh profile:
// the level-1 solution replay (the opening, the stage select, the level and
// its win) and the first 120 frames (the opening animation), beside the bare
// SDL start as the baseline. Reported as counters in MB; the goal for the
// replay is 64 MB at most.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr double kReplayGoalMB = 64;

// Runs a program to its end with its output discarded; the peak resident
// size of that one process in kB, or nothing when it could not start or
// failed. It is started through zarn_peak_rss, a small process: one forked
// from this benchmark, grown by the benchmarks before it, would count this
// process's pages in its own peak.
std::optional<long> PeakRssOfRun(std::vector<std::string> args) {
  args.insert(args.begin(), ZARN_PEAK_RSS_EXE);
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  int out[2];
  if (pipe(out) != 0) return std::nullopt;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  pid_t pid = 0;
  int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  std::string text;
  char buf[64];
  for (ssize_t n; rc == 0 && (n = read(out[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<std::size_t>(n));
  close(out[0]);
  if (rc != 0) return std::nullopt;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  try {
    return std::stol(text);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

fs::path FreshDataDir() {
  fs::path dir = fs::temp_directory_path() / ("zarn-bench-memory-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

enum Run { kSdlBaseline = 0, kLevel1Replay = 1, kOpening120Frames = 2 };

void BM_PeakRss(benchmark::State& state) {
  const auto run = static_cast<Run>(state.range(0));
  long peakKb = 0;
  for (auto _ : state) {
    fs::path data = FreshDataDir();  // every run starts as a new player
    std::optional<long> kb;
    switch (run) {
      case kSdlBaseline: kb = PeakRssOfRun({ZARN_SDL_BASELINE_EXE}); break;
      case kLevel1Replay:
        kb = PeakRssOfRun({ZARN_EXE, "--headless", "--replay", std::string(ZARN_SOURCE_DIR) + "/replays/Level1.json",
                           "--data-dir", data.string()});
        break;
      case kOpening120Frames:
        kb = PeakRssOfRun({ZARN_EXE, "--headless", "--frames", "120", "--data-dir", data.string()});
        break;
    }
    fs::remove_all(data);
    if (!kb) {
      state.SkipWithError("the program failed");
      break;
    }
    peakKb = std::max(peakKb, *kb);
  }
  const double mb = static_cast<double>(peakKb) / 1024;
  state.counters["peak_rss_MB"] = mb;
  if (run == kLevel1Replay) {
    state.counters["goal_MB"] = kReplayGoalMB;
    state.counters["within_goal"] = mb <= kReplayGoalMB ? 1 : 0;
  }
}
// run:0 the bare SDL start, run:1 the level-1 replay, run:2 the first 120 frames.
BENCHMARK(BM_PeakRss)->Arg(kSdlBaseline)->ArgName("run")->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeakRss)->Arg(kLevel1Replay)->ArgName("run")->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeakRss)->Arg(kOpening120Frames)->ArgName("run")->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
