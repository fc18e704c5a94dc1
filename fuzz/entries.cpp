#include "entries.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "audio/sprite_atlas.h"
#include "data/AchievementVoCfgMgr.h"
#include "data/AnswerVoCfgMgr.h"
#include "data/BagItemCombineVoCfgMgr.h"
#include "data/BagItemVoCfgMgr.h"
#include "data/CCfgListMgrTemplate.h"
#include "data/GnBagItemCfgMgr.h"
#include "data/GnLevelttCfgCfgMgr.h"
#include "data/GnLvelClothCfgMgr.h"
#include "data/LevelVoCfgMgr.h"
#include "data/TipVoCfgMgr.h"
#include "data/UserData.h"
#include "data/ZREncrypt.h"
#include "engine/core/engine.h"
#include "engine/core/json_text.h"
#include "engine/core/log.h"
#include "engine/core/template.h"
#include "engine/core/type_registry.h"
#include "engine/host/engine_setup.h"
#include "engine/render/svg_dashes.h"
#include "framework/ZRDirector.h"
#include "framework/ZREngineConfig.h"
#include "game/flow/Launch.h"
#include "game/replay/Replay.h"
#include "sdk/ChannelInfoVoCfgMgr.h"
#include "table_check.h"

namespace zarn_fuzz {

namespace fs = std::filesystem;

namespace {

// Refusals are the expected outcome of most inputs; only other failures count.
template <class F>
void Refusable(F&& f) {
  try {
    f();
  } catch (const std::exception&) {
  }
}

[[noreturn]] void Fault(const char* what) {
  std::fprintf(stderr, "fault: %s\n", what);
  std::abort();
}

// One engine for the process, on the shipped resource root, with every type
// of the game registered; scenes are built and discarded, never started.
engine::Engine& SharedEngine() {
  static engine::Engine* eng = [] {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    engine::TypeRegistry& registry = engine::TypeRegistry::Global();
    if (!registry.Find("LevelScene")) {
      Zarn::RegisterFrameworkTypes(registry);
      RegisterGameTypes(registry);
    }
    engine::EngineSettings settings;
    settings.assetRoot = fs::path(ZARN_SOURCE_DIR) / "assets";
    settings.persistentDataPath = (fs::temp_directory_path() / "zarn-fuzz").string();
    auto* e = new engine::Engine(settings);
    engine::RegisterEngine(*e);
    return e;
  }();
  return *eng;
}

void Save(std::string_view input) {
  using Zarn::ZREncrypt;
  auto text = ZREncrypt::DecryptToString(
      ZREncrypt::ByteView(reinterpret_cast<const std::uint8_t*>(input.data()), input.size()),
      ZREncrypt::ByteView(reinterpret_cast<const std::uint8_t*>(ZARN_APP_ID), sizeof(ZARN_APP_ID) - 1));
  if (!text) return;
  const std::string& plain = *text;
  UserData record;
  try {
    record = UserDataFromJsonText(plain);
  } catch (const std::exception&) {
    return;
  }
  // What the game writes back it must read again.
  try {
    (void)UserDataFromJsonText(ToJsonText(record));
  } catch (const std::exception&) {
    Fault("a record read from a save does not read back after writing");
  }
}

template <class M>
void Table(std::string_view input) {
  M manager;
  Refusable([&] { manager.Init(std::string(input), "fuzz"); });
}

class EveryFieldMgr : public Zarn::CCfgListMgrTemplate<EveryFieldMgr, EveryFieldRecord> {};

// The table reader, which reads the parser's events, against reading the
// parsed tree member by member: the same refusal with the same problem, or
// the same records.
void TableReadersAgree(const std::string& text) {
  const TreeTable<EveryFieldRecord> tree = ReadTableThroughTree<EveryFieldRecord>(text);
  engine::LogCapture log;
  EveryFieldMgr manager;
  const bool read = manager.Init(text, "fuzz");
  if (read != tree.problem.empty()) Fault("the table reader and the tree reading disagree on refusing a text");
  if (!read && !log.Contains(engine::LogLevel::Error, "TabManager:fuzz, " + tree.problem))
    Fault("the table reader names another problem than the tree reading");
  if (manager.ItemTable().size() != tree.records.size())
    Fault("the table reader and the tree reading read different numbers of records");
  for (std::size_t i = 0; i < tree.records.size(); ++i)
    if (!SameListedFields(manager[i], tree.records[i]))
      Fault("the table reader and the tree reading read a record differently");
}

void Tables(std::string_view input) {
  engine::Log::SetConsoleLevel(engine::LogLevel::Error);
  Table<LevelVoCfgMgr>(input);
  Table<TipVoCfgMgr>(input);
  Table<AnswerVoCfgMgr>(input);
  Table<BagItemVoCfgMgr>(input);
  Table<BagItemCombineVoCfgMgr>(input);
  Table<AchievementVoCfgMgr>(input);
  Table<GnBagItemCfgMgr>(input);
  Table<GnLevelttCfgCfgMgr>(input);
  Table<GnLvelClothCfgMgr>(input);
  Table<ZRChannel::ChannelInfoVoCfgMgr>(input);
  TableReadersAgree(std::string(input));
}

void Scene(std::string_view input) {
  engine::Engine& eng = SharedEngine();
  Refusable([&] { eng.CheckSceneObjects(engine::ParseJsonText(input), "Scenes/Fuzz.scene.json"); });
}

void TemplateFile(std::string_view input) {
  engine::Engine& eng = SharedEngine();
  Refusable([&] {
    nlohmann::json j = engine::ParseJsonText(input);
    if (!j.is_object() || !j.contains("root") || !j["root"].is_object()) return;
    eng.CheckTemplate(engine::Template("Fuzz", std::move(j["root"])));
  });
}

// The input is one state machine component's definition.
void StateMachine(std::string_view input) {
  engine::Engine& eng = SharedEngine();
  Refusable([&] {
    nlohmann::json def = engine::ParseJsonText(input);
    if (!def.is_object()) return;
    def["type"] = "StateMachine";
    nlohmann::json scene = {{"objects", nlohmann::json::array({{{"name", "Fuzz"}, {"id", "fuzz"},
                                                                {"components", nlohmann::json::array({def})}}})}};
    eng.CheckSceneObjects(scene, "Scenes/Fuzz.scene.json");
  });
}

void ReplayFile(std::string_view input) {
  Refusable([&] { (void)replay::Replay::Parse(engine::ParseJsonText(input), "fuzz.json"); });
}

void SvgDashes(std::string_view input) {
  // A dashed shape with numbers the rewriter refuses (not finite, beyond its
  // largest coordinate) is a refusal, reported by the sprite loader.
  Refusable([&] {
    auto out = engine::ExpandSvgDashes(input);
    // A rewrite of a rewrite has no dashes left to expand.
    if (out) (void)engine::ExpandSvgDashes(*out);
  });
}

void Atlas(std::string_view input) {
  static const fs::path file = fs::temp_directory_path() / ("zarn-fuzz-atlas-" + std::to_string(getpid()) + ".atlas.json");
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(input.data(), static_cast<std::streamsize>(input.size()));
  }
  SharedEngine();
  Refusable([&] { (void)engine::SpriteAtlas::LoadFile(file, "Fuzz"); });
}

void EngineConfig(std::string_view input) {
  Refusable([&] { (void)engine::ParseJsonText(input).get<Zarn::ZREngineConfig>(); });
}

const Target kTargets[] = {
    {"save", Save},          {"tables", Tables},   {"scene", Scene},     {"template", TemplateFile},
    {"fsm", StateMachine},   {"replay", ReplayFile}, {"svg", SvgDashes}, {"atlas", Atlas},
    {"config", EngineConfig},
};

}  // namespace

std::span<const Target> Targets() { return kTargets; }

int ReplayStored(const fs::path& dir, Entry run) {
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return 0;
  int n = 0;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (!entry.is_regular_file()) continue;
    std::fprintf(stderr, "stored input: %s\n", entry.path().c_str());
    std::ifstream in(entry.path(), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    run(bytes);
    ++n;
  }
  return n;
}

Entry Find(std::string_view name) {
  for (const Target& t : kTargets)
    if (name == t.name) return t.run;
  return nullptr;
}

}  // namespace zarn_fuzz
