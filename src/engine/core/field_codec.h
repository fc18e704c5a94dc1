#pragma once
// How a field's JSON value becomes a C++ value while a scene or template is
// loaded. Plain values use nlohmann's from_json; references to objects and
// components inside the same file are written {"ref": "<local id>"} and are
// resolved after every object of the file exists; resources are written as
// their path and loaded through Resources.

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/math.h"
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

// A JSON number as a T, checked: integers take whole numbers within their
// range (2.0 reads as 2, 2.5 and 1e20 do not), floating types finite numbers
// within theirs (1e300 does not fit a float). Empty when the number does not
// fit or `j` is no number; `problem` then says why, with the value.
namespace detail {
// The number as written in messages (JSON text has no nan or inf, but a tree
// built in memory may).
inline std::string ShownNumber(const nlohmann::json& j) {
  if (j.is_number_float() && !std::isfinite(j.get<double>())) return std::isnan(j.get<double>()) ? "nan" : "inf";
  return j.dump();
}
}  // namespace detail

template <class T>
std::optional<T> NumberFromJson(const nlohmann::json& j, std::string& problem) {
  static_assert(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>);
  if (!j.is_number()) {
    problem = std::string("expected a number, got ") + j.type_name();
    return std::nullopt;
  }
  if constexpr (std::is_floating_point_v<T>) {
    const double v = j.get<double>();
    if (!std::isfinite(v) || std::fabs(v) > static_cast<double>(std::numeric_limits<T>::max())) {
      problem = detail::ShownNumber(j) + " is out of range for a floating-point value";
      return std::nullopt;
    }
    return static_cast<T>(v);
  } else {
    auto outOfRange = [&] {
      problem = detail::ShownNumber(j) + " is out of range (" + std::to_string(std::numeric_limits<T>::min()) +
                " to " + std::to_string(std::numeric_limits<T>::max()) + ")";
      return std::nullopt;
    };
    if (j.is_number_unsigned()) {
      const auto v = j.get<std::uint64_t>();
      if (!std::in_range<T>(v)) return outOfRange();
      return static_cast<T>(v);
    }
    if (j.is_number_integer()) {
      const auto v = j.get<std::int64_t>();
      if (!std::in_range<T>(v)) return outOfRange();
      return static_cast<T>(v);
    }
    const double v = j.get<double>();
    if (std::isfinite(v) && v != std::trunc(v)) {
      problem = detail::ShownNumber(j) + " is not a whole number";
      return std::nullopt;
    }
    // Both bounds are powers of two (or zero), so they are exact as doubles.
    constexpr double lo = static_cast<double>(std::numeric_limits<T>::min());
    constexpr double hi = static_cast<double>(std::numeric_limits<T>::max() / 2 + 1) * 2;
    if (!(v >= lo && v < hi)) return outOfRange();
    return static_cast<T>(v);
  }
}

// The same, failing through `ctx` (with the file, the object and the field).
template <class T>
T ReadNumber(const nlohmann::json& j, LoadContext& ctx) {
  std::string problem;
  std::optional<T> v = NumberFromJson<T>(j, problem);
  if (!v) ctx.Fail(problem);
  return *v;
}

// Plain values go through nlohmann's from_json, except numbers and enums
// given as numbers, which are range-checked.
template <class T, class = void>
struct FieldCodec {
  static void Read(const nlohmann::json& j, T& out, LoadContext& ctx) {
    if constexpr (std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) {
      out = ReadNumber<T>(j, ctx);
      return;
    } else if constexpr (std::is_enum_v<T>) {
      if (j.is_number()) {
        out = static_cast<T>(ReadNumber<std::underlying_type_t<T>>(j, ctx));
        return;
      }
    }
    try {
      j.get_to(out);
    } catch (const nlohmann::json::exception& e) {
      ctx.Fail(std::string("bad value: ") + e.what());
    }
  }
};

namespace detail {
// Fails through `ctx` when a number of `j` (itself, or an element of an array
// or a member of an object) does not fit a float.
void CheckFloats(const nlohmann::json& j, LoadContext& ctx);
}  // namespace detail

// Vectors, colours and rectangles: their numbers must fit a float.
template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_same_v<T, Vec2> || std::is_same_v<T, Vec3> ||
                                      std::is_same_v<T, Color> || std::is_same_v<T, Rect>>> {
  static void Read(const nlohmann::json& j, T& out, LoadContext& ctx) {
    detail::CheckFloats(j, ctx);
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
