#pragma once
// Template parts of field_codec.h that need the full object and resource types.

#include "engine/core/game_object.h"
#include "engine/core/resources.h"

namespace engine::detail {

template <class U>
void ReadReference(const nlohmann::json& j, U*& slot, LoadContext& ctx) {
  slot = nullptr;
  if (j.is_null()) return;
  if (!j.is_object() || !j.contains("ref") || !j["ref"].is_string())
    ctx.Fail("a reference must be null or {\"ref\": \"<id>\"}");
  std::string id = j["ref"].get<std::string>();
  std::string where = ctx.where;
  ctx.fixups.push_back([id, where, &slot, &ctx] {
    ctx.where = where;
    GameObject* go = ctx.ResolveId(id);
    if constexpr (std::is_same_v<U, GameObject>) {
      slot = go;
    } else if constexpr (std::is_base_of_v<Component, U>) {
      slot = go->GetComponent<U>();
      if (!slot) ctx.Fail("object '" + id + "' has no " + std::string(typeid(U).name()));
    } else {
      ctx.Fail("cannot refer to this kind of object");
    }
  });
}

}  // namespace engine::detail

namespace engine {

template <class R>
void FieldCodec<std::shared_ptr<R>>::Read(const nlohmann::json& j, std::shared_ptr<R>& out, LoadContext& ctx) {
  out.reset();
  if (j.is_null()) return;
  if (!j.is_string()) ctx.Fail("a resource must be given by its path");
  if (!ctx.resources) ctx.Fail("no resources to load from");
  std::string path = j.get<std::string>();
  out = ctx.resources->Load<R>(path);
  if (!out) ctx.Fail("resource '" + path + "': " + ctx.resources->lastError());
}

}  // namespace engine
