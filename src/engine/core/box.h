#pragma once
// Boxed values: std::any with the conversions that calls by name need
// (numbers between integer and floating types, text from several string
// forms, objects by base type).

#include <any>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/object.h"

namespace engine {

class BoxError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

std::string BoxTypeName(const std::any& a);

class Transform;

namespace detail {
bool BoxToDouble(const std::any& a, double& out);
Object* BoxToObject(const std::any& a);
// The transform of a boxed scene object, so that an object reference can
// reach a parameter that takes its transform; null for anything else.
Transform* BoxToTransform(const std::any& a);
}  // namespace detail

// Reads a boxed value as T, converting where that loses nothing a caller
// means to keep. Throws BoxError naming both types when it cannot.
template <class T>
T Unbox(const std::any& a) {
  using U = std::remove_cvref_t<T>;
  if (auto* p = std::any_cast<U>(&a)) return *p;
  if constexpr (std::is_same_v<U, bool>) {
    double d;
    if (detail::BoxToDouble(a, d)) return d != 0;
  } else if constexpr (std::is_arithmetic_v<U> || std::is_enum_v<U>) {
    double d;
    if (detail::BoxToDouble(a, d)) return static_cast<U>(d);
  } else if constexpr (std::is_same_v<U, std::string>) {
    if (auto* s = std::any_cast<const char*>(&a)) return std::string(*s);
    if (auto* s = std::any_cast<std::string_view>(&a)) return std::string(*s);
  } else if constexpr (std::is_pointer_v<U> && std::is_base_of_v<Object, std::remove_pointer_t<U>>) {
    if (!a.has_value()) return nullptr;
    if (auto* o = detail::BoxToObject(a)) {
      if (auto* t = dynamic_cast<U>(o)) return t;
    }
    if constexpr (std::is_same_v<U, Transform*>) {
      if (Transform* t = detail::BoxToTransform(a)) return t;
    }
  }
  throw BoxError("expected " + std::string(typeid(U).name()) + ", got " + BoxTypeName(a));
}

// Boxes a JSON value: integers as int, other numbers as float, text as
// std::string, booleans as bool, null as an empty box.
std::any BoxFromJson(const nlohmann::json& j);

}  // namespace engine
