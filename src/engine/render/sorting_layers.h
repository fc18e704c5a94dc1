#pragma once
// Sorting layers: named draw bands, drawn in the order they are listed.
// "Default" is always present (first unless the list places it elsewhere).
// The list comes from the "sortingLayers" array of assets/ProjectSettings.json;
// without that file the layers are "Default" and "ZRUILayer".
//
// A layer's id is its position in the list, so comparing ids compares draw
// order; ids stay valid as long as the list is not reloaded.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/field_codec.h"

namespace engine {

class Resources;

class SortingLayers {
 public:
  static constexpr const char* kDefault = "Default";

  // The process-wide list that sprite renderers and canvases read.
  static SortingLayers& Global();

  SortingLayers();

  // Replaces the list. "Default" is put first when missing; empty and
  // repeated names are dropped with a warning.
  void Set(std::vector<std::string> names);
  // Reads "ProjectSettings" below the resource root. A missing file or one
  // without "sortingLayers" keeps the current list; a malformed one is
  // reported (file and problem) and keeps it too.
  void LoadFrom(Resources& resources);

  const std::vector<std::string>& names() const { return m_Names; }
  std::optional<int> IdOf(std::string_view name) const;
  // Empty for an unknown id.
  std::string NameOf(int id) const;
  bool IsValid(int id) const { return id >= 0 && id < static_cast<int>(m_Names.size()); }

 private:
  std::vector<std::string> m_Names;
};

// A sorting layer given by name in scene JSON; an unknown name fails the load
// with the file, the field and the name.
struct SortingLayerRef {
  int id = 0;
};

template <>
struct FieldCodec<SortingLayerRef> {
  static void Read(const nlohmann::json& j, SortingLayerRef& out, LoadContext& ctx);
};

}  // namespace engine
