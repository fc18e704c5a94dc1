#pragma once
// How a field's JSON value becomes a C++ value while a scene or template is
// loaded. Plain values use nlohmann's from_json; references to objects and
// components inside the same file are written {"ref": "<local id>"} and are
// resolved after every object of the file exists; resources are written as
// their path and loaded through Resources.

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/object.h"

namespace engine {

class GameObject;
class Component;
class Resources;

// A scene, template or record that cannot be loaded. The message names the
// file and the problem.
class LoadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct LoadContext {
  std::string file;     // resource path of the file being loaded, for messages
  std::string where;    // object path and field being read, for messages
  Resources* resources = nullptr;
  std::unordered_map<std::string, GameObject*> ids;
  std::vector<std::function<void()>> fixups;

  [[noreturn]] void Fail(const std::string& problem) const;
  GameObject* ResolveId(const std::string& id) const;  // fails for unknown ids
};

template <class T, class = void>
struct FieldCodec {
  static void Read(const nlohmann::json& j, T& out, LoadContext& ctx) {
    try {
      j.get_to(out);
    } catch (const nlohmann::json::exception& e) {
      ctx.Fail(std::string("bad value: ") + e.what());
    }
  }
};

namespace detail {
template <class U>
void ReadReference(const nlohmann::json& j, U*& slot, LoadContext& ctx);
}

// References to objects or components of the same file.
template <class U>
struct FieldCodec<U*, std::enable_if_t<std::is_base_of_v<Object, U>>> {
  static void Read(const nlohmann::json& j, U*& out, LoadContext& ctx) { detail::ReadReference(j, out, ctx); }
};
template <class U>
struct FieldCodec<WeakRef<U>> {
  static void Read(const nlohmann::json& j, WeakRef<U>& out, LoadContext& ctx) {
    out.Reset();
    if (j.is_null()) return;
    // Resolved into a temporary pointer, then stored as a handle.
    auto holder = std::make_shared<U*>(nullptr);
    detail::ReadReference(j, *holder, ctx);
    ctx.fixups.push_back([holder, &out] { out = WeakRef<U>(*holder); });
  }
};

template <class E>
struct FieldCodec<std::vector<E>> {
  static void Read(const nlohmann::json& j, std::vector<E>& out, LoadContext& ctx) {
    if (!j.is_array()) ctx.Fail("expected an array");
    out.clear();
    out.resize(j.size());  // sized once: reference fixups keep element addresses
    for (std::size_t i = 0; i < j.size(); ++i) FieldCodec<E>::Read(j[i], out[i], ctx);
  }
};

// Resources by path: std::shared_ptr<R> for any type that Resources can load.
template <class R>
struct FieldCodec<std::shared_ptr<R>> {
  static void Read(const nlohmann::json& j, std::shared_ptr<R>& out, LoadContext& ctx);
};

}  // namespace engine

#include "engine/core/field_codec_impl.h"
