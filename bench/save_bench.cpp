// Loading the player record as the game does at start-up, for records far
// larger than any real one (10,000 and 100,000 level entries): the time must
// grow in proportion to the file, not with its square. Also writing it back.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "data/UserData.h"
#include "data/ZRSaveData.h"

namespace {

namespace fs = std::filesystem;

UserData RecordWithLevels(std::int64_t levels) {
  UserData d;
  d.IsFirst = false;
  for (std::int64_t i = 0; i < levels; ++i) {
    // Not in sorted order, so the order kept is the record's own.
    const std::string id = std::to_string((i * 7919) % levels + 1);
    d.Levels[id] = UserLevelData{id, i % 3 == 0 ? 1 : 2, i % 2 == 0, i % 5 == 0};
  }
  return d;
}

void BM_ParseRecord(benchmark::State& state) {
  const std::string text = ToJsonText(RecordWithLevels(state.range(0)));
  for (auto _ : state) {
    UserData d = UserDataFromJsonText(text);
    benchmark::DoNotOptimize(d.Levels.size());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(text.size()));
  state.counters["levels"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_ParseRecord)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The store's read, deciphering and the record's parse, from a file on disk.
void BM_LoadSaveFile(benchmark::State& state) {
  std::string pattern = (fs::temp_directory_path() / "zarn-bench-XXXXXX").string();
  const fs::path folder = ::mkdtemp(pattern.data());
  Zarn::ZRSaveData& store = Zarn::ZRSaveData::SP();
  store.SetDataFolder(folder);
  store.Init("com.zarn.bench");
  if (!store.WriteData("UserData.zarn", ToJsonText(RecordWithLevels(state.range(0))))) {
    state.SkipWithError("cannot write the save file");
    return;
  }
  for (auto _ : state) {
    UserData d;
    Zarn::ZRLoadResult r = store.Load("UserData.zarn", [&d](const std::string& text, std::string&) {
      d = UserDataFromJsonText(text);
      return true;
    });
    if (r.status != Zarn::ZRLoadStatus::Loaded) {
      state.SkipWithError("the save file did not load");
      break;
    }
    benchmark::DoNotOptimize(d.Levels.size());
  }
  state.counters["levels"] = static_cast<double>(state.range(0));
  store.SetDataFolder({});
  fs::remove_all(folder);
}
BENCHMARK(BM_LoadSaveFile)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_WriteRecordText(benchmark::State& state) {
  const UserData d = RecordWithLevels(state.range(0));
  for (auto _ : state) {
    std::string text = ToJsonText(d);
    benchmark::DoNotOptimize(text.data());
  }
  state.counters["levels"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_WriteRecordText)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
