#pragma once
// Strict readers for record members, used by the records' from_json. A
// member that is absent or null leaves the field at its default; a member of
// the wrong form throws with the member's name and what was found, so that a
// table's loader can report the file, the record and the field.

#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

namespace Zarn {

class ZRJsonFieldError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

namespace json_field_detail {

[[noreturn]] inline void Mismatch(std::string_view where, std::string_view expected, const nlohmann::json& v) {
  throw ZRJsonFieldError("member '" + std::string(where) + "': expected " + std::string(expected) + ", found " +
                         (v.is_number_float() ? std::string("a number with a fraction") : std::string(v.type_name())));
}

[[noreturn]] inline void DoesNotFit(std::string_view where, const nlohmann::json& v, std::string_view type) {
  throw ZRJsonFieldError("member '" + std::string(where) + "': " + v.dump() + " does not fit a " + std::string(type));
}

inline void ReadValue(const nlohmann::json& v, std::string_view where, std::int32_t& out) {
  if (v.is_number_float()) {
    const double x = v.get<double>();
    if (x < std::numeric_limits<std::int32_t>::min() || x > std::numeric_limits<std::int32_t>::max())
      DoesNotFit(where, v, "32-bit integer");
  }
  if (!v.is_number_integer()) Mismatch(where, "an integer", v);
  if (v.is_number_unsigned()) {
    auto u = v.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
      throw ZRJsonFieldError("member '" + std::string(where) + "': " + std::to_string(u) +
                             " does not fit a 32-bit integer");
    }
    out = static_cast<std::int32_t>(u);
    return;
  }
  auto i = v.get<std::int64_t>();
  if (i < std::numeric_limits<std::int32_t>::min() || i > std::numeric_limits<std::int32_t>::max()) {
    throw ZRJsonFieldError("member '" + std::string(where) + "': " + std::to_string(i) +
                           " does not fit a 32-bit integer");
  }
  out = static_cast<std::int32_t>(i);
}

inline void ReadValue(const nlohmann::json& v, std::string_view where, bool& out) {
  if (!v.is_boolean()) Mismatch(where, "true or false", v);
  out = v.get<bool>();
}

inline void ReadValue(const nlohmann::json& v, std::string_view where, double& out) {
  if (!v.is_number()) Mismatch(where, "a number", v);
  out = v.get<double>();
}

inline void ReadValue(const nlohmann::json& v, std::string_view where, float& out) {
  if (!v.is_number()) Mismatch(where, "a number", v);
  const double x = v.get<double>();
  // Narrowing a double beyond a float's range is undefined.
  if (x < std::numeric_limits<float>::lowest() || x > std::numeric_limits<float>::max())
    DoesNotFit(where, v, "32-bit floating-point number");
  out = static_cast<float>(x);
}

inline void ReadValue(const nlohmann::json& v, std::string_view where, std::string& out) {
  if (!v.is_string()) Mismatch(where, "a string", v);
  out = v.get<std::string>();
}

template <class T>
void ReadValue(const nlohmann::json& v, std::string_view where, std::vector<T>& out) {
  if (!v.is_array()) Mismatch(where, "an array", v);
  std::vector<T> items(v.size());
  for (std::size_t i = 0; i < v.size(); ++i) {
    ReadValue(v[i], std::string(where) + "[" + std::to_string(i) + "]", items[i]);
  }
  out = std::move(items);
}

template <class Map>
void ReadTextMap(const nlohmann::json& v, std::string_view where, Map& out) {
  if (!v.is_object()) Mismatch(where, "an object of strings", v);
  Map items;
  for (auto it = v.begin(); it != v.end(); ++it) {
    ReadValue(it.value(), std::string(where) + "." + it.key(), items[it.key()]);
  }
  out = std::move(items);
}

inline void ReadValue(const nlohmann::json& v, std::string_view where,
                      std::unordered_map<std::string, std::string>& out) {
  ReadTextMap(v, where, out);
}

inline void ReadValue(const nlohmann::json& v, std::string_view where, std::map<std::string, std::string>& out) {
  ReadTextMap(v, where, out);
}

template <class T>
void ReadValue(const nlohmann::json& v, std::string_view where, std::optional<T>& out) {
  T value{};
  ReadValue(v, where, value);
  out = std::move(value);
}

}  // namespace json_field_detail

// Reads obj[name] into `field` unless it is absent or null.
template <class T>
void ReadJsonField(const nlohmann::json& obj, std::string_view name, T& field) {
  auto it = obj.find(name);
  if (it == obj.end() || it->is_null()) return;
  json_field_detail::ReadValue(*it, name, field);
}

}  // namespace Zarn
