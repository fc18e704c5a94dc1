#pragma once
// Material of a UI graphic: a shader name and a set of enabled keywords.
// Drawing honours one keyword, kGrayKeyword, which draws the graphic
// desaturated; other keywords are kept for the components that set them.

#include <set>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/field_codec.h"

namespace engine {

class Material {
 public:
  // The shader of the UI's own material.
  static constexpr const char* kDefaultShader = "ZarnUI/Default";
  static constexpr const char* kGrayKeyword = "UI_GRAY";

  explicit Material(std::string shader = kDefaultShader) : m_Shader(std::move(shader)) {}

  const std::string& shader() const { return m_Shader; }
  const std::string& name() const { return m_Name.empty() ? m_Shader : m_Name; }
  void SetName(std::string n) { m_Name = std::move(n); }

  void EnableKeyword(std::string_view keyword) { m_Keywords.emplace(keyword); }
  void DisableKeyword(std::string_view keyword);
  bool IsKeywordEnabled(std::string_view keyword) const { return m_Keywords.find(keyword) != m_Keywords.end(); }
  const std::set<std::string, std::less<>>& keywords() const { return m_Keywords; }

  bool gray() const { return IsKeywordEnabled(kGrayKeyword); }

 private:
  std::string m_Shader;
  std::string m_Name;
  std::set<std::string, std::less<>> m_Keywords;
};

// Components on a graphic's object that adjust the material it is drawn
// with (the grey-mode switch of the framework is one). Asked in component
// order each time the graphic is drawn.
class IMaterialModifier {
 public:
  virtual ~IMaterialModifier() = default;
  // May change `base` and return it, or return another material.
  virtual Material* GetModifiedMaterial(Material* base) = 0;
};

// In scene JSON: a shader name, or {"shader": "...", "name": "...", "keywords": ["UI_GRAY"]}.
template <>
struct FieldCodec<std::shared_ptr<Material>> {
  static void Read(const nlohmann::json& j, std::shared_ptr<Material>& out, LoadContext& ctx);
};

}  // namespace engine
