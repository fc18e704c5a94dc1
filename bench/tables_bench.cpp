// The nine configuration tables read through the table templates (the
// parser's events read straight into the records, the nesting counted, every
// record stored), against a bare nlohmann::json::parse of the same bytes
// into a tree in the same run.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "bench_stats.h"
#include "data/AchievementVoCfgMgr.h"
#include "data/AnswerVoCfgMgr.h"
#include "data/BagItemCombineVoCfgMgr.h"
#include "data/BagItemVoCfgMgr.h"
#include "data/GnBagItemCfgMgr.h"
#include "data/GnLevelttCfgCfgMgr.h"
#include "data/GnLvelClothCfgMgr.h"
#include "data/LevelVoCfgMgr.h"
#include "data/TipVoCfgMgr.h"
#include "engine/core/resources.h"

namespace {

struct TableText {
  std::string_view path;
  std::string text;
  // The same bytes as the loaders receive them from Resources::LoadText, so
  // that the loop does not copy each table's text into a fresh optional.
  std::optional<std::string> resource;
};

// Each table's text, read once from the shipped resources.
const std::vector<TableText>& Tables() {
  static const std::vector<TableText> tables = [] {
    const std::filesystem::path root = std::filesystem::path(ZARN_SOURCE_DIR) / "assets";
    std::vector<TableText> out;
    for (std::string_view path :
         {BagItemVoCfgMgr::kResourcePath, BagItemCombineVoCfgMgr::kResourcePath, LevelVoCfgMgr::kResourcePath,
          TipVoCfgMgr::kResourcePath, AnswerVoCfgMgr::kResourcePath, GnBagItemCfgMgr::kResourcePath,
          GnLevelttCfgCfgMgr::kResourcePath, GnLvelClothCfgMgr::kResourcePath, AchievementVoCfgMgr::kResourcePath}) {
      std::string text = engine::Resources::ReadFile(root / (std::string(path) + ".json"));
      out.push_back({path, text, text});
    }
    return out;
  }();
  return tables;
}

// A fresh manager each time: a manager loads its table once.
template <class Manager>
bool LoadTable(const TableText& table) {
  Manager manager;
  return manager.Init(table.resource, table.path);
}

void BM_NineTables(benchmark::State& state) {
  const bool loader = state.range(0) == 1;
  const auto& t = Tables();
  std::size_t bytes = 0;
  for (const auto& table : t) bytes += table.text.size();
  for (auto _ : state) {
    if (loader) {
      bool ok = LoadTable<BagItemVoCfgMgr>(t[0]) & LoadTable<BagItemCombineVoCfgMgr>(t[1]) &
                LoadTable<LevelVoCfgMgr>(t[2]) & LoadTable<TipVoCfgMgr>(t[3]) & LoadTable<AnswerVoCfgMgr>(t[4]) &
                LoadTable<GnBagItemCfgMgr>(t[5]) & LoadTable<GnLevelttCfgCfgMgr>(t[6]) &
                LoadTable<GnLvelClothCfgMgr>(t[7]) & LoadTable<AchievementVoCfgMgr>(t[8]);
      if (!ok) {
        state.SkipWithError("a table did not load");
        break;
      }
    } else {
      for (const auto& table : t) {
        nlohmann::json doc = nlohmann::json::parse(table.text);
        benchmark::DoNotOptimize(doc);
      }
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
// loader:0 is the bare parse, loader:1 the tables; the goal is loader:1 within 1.25x of loader:0.
BENCHMARK(BM_NineTables)
    ->Arg(0)
    ->ArgName("loader")
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", bench_support::Fastest);
BENCHMARK(BM_NineTables)
    ->Arg(1)
    ->ArgName("loader")
    ->Unit(benchmark::kMicrosecond)
    ->ComputeStatistics("min", bench_support::Fastest);

}  // namespace
