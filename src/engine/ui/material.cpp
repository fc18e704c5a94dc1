#include "engine/ui/material.h"

#include <nlohmann/json.hpp>

namespace engine {

void Material::DisableKeyword(std::string_view keyword) {
  auto it = m_Keywords.find(keyword);
  if (it != m_Keywords.end()) m_Keywords.erase(it);
}

void FieldCodec<std::shared_ptr<Material>>::Read(const nlohmann::json& j, std::shared_ptr<Material>& out,
                                                 LoadContext& ctx) {
  out.reset();
  if (j.is_null()) return;
  if (j.is_string()) {
    out = std::make_shared<Material>(j.get<std::string>());
    return;
  }
  if (!j.is_object()) ctx.Fail("a material must be a shader name or {\"shader\", \"name\", \"keywords\"}");
  for (auto& [k, v] : j.items()) {
    (void)v;
    if (k != "shader" && k != "name" && k != "keywords") ctx.Fail("unknown material key '" + k + "'");
  }
  auto str = [&](const char* key, const char* fallback) {
    if (!j.contains(key)) return std::string(fallback);
    if (!j[key].is_string()) ctx.Fail(std::string("material \"") + key + "\" must be a string");
    return j[key].get<std::string>();
  };
  auto m = std::make_shared<Material>(str("shader", Material::kDefaultShader));
  m->SetName(str("name", ""));
  if (j.contains("keywords")) {
    const auto& kw = j["keywords"];
    if (!kw.is_array()) ctx.Fail("material \"keywords\" must be an array of names");
    for (const auto& k : kw) {
      if (!k.is_string()) ctx.Fail("material \"keywords\" must be an array of names");
      m->EnableKeyword(k.get<std::string>());
    }
  }
  out = std::move(m);
}

}  // namespace engine
