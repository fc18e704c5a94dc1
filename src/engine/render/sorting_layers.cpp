#include "engine/render/sorting_layers.h"

#include <fmt/ranges.h>

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/resources.h"

namespace engine {

namespace {
constexpr const char* kSettingsPath = "ProjectSettings";
constexpr const char* kUiLayer = "ZRUILayer";
}  // namespace

SortingLayers& SortingLayers::Global() {
  static SortingLayers layers;
  return layers;
}

SortingLayers::SortingLayers() : m_Names{kDefault, kUiLayer} {}

void SortingLayers::Set(std::vector<std::string> names) {
  std::vector<std::string> result;
  for (auto& n : names) {
    if (n.empty()) {
      Log::Warning("sorting layers: an empty layer name is ignored");
      continue;
    }
    if (std::find(result.begin(), result.end(), n) != result.end()) {
      Log::Warningf("sorting layers: layer '{}' is listed twice; the first one counts", n);
      continue;
    }
    result.push_back(std::move(n));
  }
  // A list that names "Default" keeps it where it is; otherwise it comes first.
  if (std::find(result.begin(), result.end(), kDefault) == result.end()) result.insert(result.begin(), kDefault);
  m_Names = std::move(result);
}

void SortingLayers::LoadFrom(Resources& resources) {
  std::string error;
  auto file = resources.Locate(kSettingsPath, {".json"}, &error);
  if (!file) return;
  try {
    nlohmann::json j = Resources::ReadJsonFile(*file);  // a parse error names the file itself
    if (!j.is_object()) throw std::runtime_error("the file must hold a JSON object");
    if (!j.contains("sortingLayers")) return;
    const auto& arr = j["sortingLayers"];
    if (!arr.is_array()) throw std::runtime_error("\"sortingLayers\" must be an array of layer names");
    std::vector<std::string> names;
    for (const auto& e : arr) {
      if (!e.is_string()) throw std::runtime_error("\"sortingLayers\" must be an array of layer names");
      names.push_back(e.get<std::string>());
    }
    Set(std::move(names));
  } catch (const std::exception& e) {
    std::string what = e.what();
    if (what.find(file->string()) == std::string::npos) what = file->string() + ": " + what;
    Log::Errorf("{}; keeping the sorting layers {}", what, fmt::join(m_Names, ", "));
  }
}

std::optional<int> SortingLayers::IdOf(std::string_view name) const {
  auto it = std::find(m_Names.begin(), m_Names.end(), name);
  if (it == m_Names.end()) return std::nullopt;
  return static_cast<int>(it - m_Names.begin());
}

std::string SortingLayers::NameOf(int id) const {
  return IsValid(id) ? m_Names[static_cast<std::size_t>(id)] : std::string{};
}

void FieldCodec<SortingLayerRef>::Read(const nlohmann::json& j, SortingLayerRef& out, LoadContext& ctx) {
  if (!j.is_string()) ctx.Fail("a sorting layer must be given by its name");
  auto name = j.get<std::string>();
  auto id = SortingLayers::Global().IdOf(name);
  if (!id) ctx.Fail("unknown sorting layer '" + name + "'");
  out.id = *id;
}

}  // namespace engine
