#include "engine/core/field_codec.h"

#include "engine/core/game_object.h"

namespace engine {

void LoadContext::Fail(const std::string& problem) const {
  std::string msg = file;
  if (!where.empty()) msg += ": " + where;
  throw LoadError(msg + ": " + problem);
}

GameObject* LoadContext::ResolveId(const std::string& id) const {
  auto it = ids.find(id);
  if (it == ids.end()) Fail("reference to unknown id '" + id + "'");
  return it->second;
}

namespace detail {

void CheckFloats(const nlohmann::json& j, LoadContext& ctx) {
  auto check = [&](const nlohmann::json& v) {
    if (v.is_number()) ReadNumber<float>(v, ctx);
  };
  if (j.is_array() || j.is_object()) {
    for (const auto& v : j) check(v);
  } else {
    check(j);
  }
}

}  // namespace detail

}  // namespace engine
