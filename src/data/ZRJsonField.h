#pragma once
// Strict readers for record members. A member that is absent or null leaves
// the field at its default; a member of the wrong form throws with the
// member's name and what was found, so that a loader can report the file,
// the record and the field.
//
// A table's record lists its members once (ListFields, below); the tables
// read their texts straight into those fields (data/ZRTabParse.h), and
// ReadJsonFields reads the same list out of a parsed tree.

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

namespace Zarn {

class ZRJsonFieldError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

namespace json_field_detail {

// Where a value sits in its record: a member name, an element of an array
// ("UseTarget[1]") or a member of a text map ("LangTxt.en"). The text is
// spelled out only when a problem is reported, so reading builds no names.
class FieldName {
 public:
  // A member name converts implicitly, so callers pass names as they are.
  FieldName(std::string_view member) : m_Text(member) {}
  FieldName(const char* member) : m_Text(member) {}
  FieldName(const std::string& member) : m_Text(member) {}
  FieldName(const FieldName& parent, std::size_t index) : m_Parent(&parent), m_Index(index) {}
  FieldName(const FieldName& parent, std::string_view key) : m_Parent(&parent), m_Text(key) {}

  std::string str() const {
    if (!m_Parent) return std::string(m_Text);
    if (m_Index != kNoIndex) return m_Parent->str() + "[" + std::to_string(m_Index) + "]";
    return m_Parent->str() + "." + std::string(m_Text);
  }

 private:
  static constexpr std::size_t kNoIndex = std::numeric_limits<std::size_t>::max();
  const FieldName* m_Parent = nullptr;
  std::string_view m_Text;
  std::size_t m_Index = kNoIndex;
};

[[noreturn]] inline void Mismatch(const FieldName& where, std::string_view expected, const nlohmann::json& v) {
  throw ZRJsonFieldError("member '" + where.str() + "': expected " + std::string(expected) + ", found " +
                         (v.is_number_float() ? std::string("a number with a fraction") : std::string(v.type_name())));
}

[[noreturn]] inline void DoesNotFit(const FieldName& where, std::string_view value, std::string_view type) {
  throw ZRJsonFieldError("member '" + where.str() + "': " + std::string(value) + " does not fit a " +
                         std::string(type));
}

inline void ReadValue(const nlohmann::json& v, const FieldName& where, std::int32_t& out) {
  if (v.is_number_float()) {
    const double x = v.get<double>();
    if (x < std::numeric_limits<std::int32_t>::min() || x > std::numeric_limits<std::int32_t>::max())
      DoesNotFit(where, v.dump(), "32-bit integer");
  }
  if (!v.is_number_integer()) Mismatch(where, "an integer", v);
  if (v.is_number_unsigned()) {
    auto u = v.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
      DoesNotFit(where, std::to_string(u), "32-bit integer");
    out = static_cast<std::int32_t>(u);
    return;
  }
  auto i = v.get<std::int64_t>();
  if (i < std::numeric_limits<std::int32_t>::min() || i > std::numeric_limits<std::int32_t>::max())
    DoesNotFit(where, std::to_string(i), "32-bit integer");
  out = static_cast<std::int32_t>(i);
}

inline void ReadValue(const nlohmann::json& v, const FieldName& where, bool& out) {
  if (!v.is_boolean()) Mismatch(where, "true or false", v);
  out = v.get<bool>();
}

inline void ReadValue(const nlohmann::json& v, const FieldName& where, double& out) {
  if (!v.is_number()) Mismatch(where, "a number", v);
  out = v.get<double>();
}

inline void ReadValue(const nlohmann::json& v, const FieldName& where, float& out) {
  if (!v.is_number()) Mismatch(where, "a number", v);
  const double x = v.get<double>();
  // Narrowing a double beyond a float's range is undefined.
  if (x < std::numeric_limits<float>::lowest() || x > std::numeric_limits<float>::max())
    DoesNotFit(where, v.dump(), "32-bit floating-point number");
  out = static_cast<float>(x);
}

inline void ReadValue(const nlohmann::json& v, const FieldName& where, std::string& out) {
  if (!v.is_string()) Mismatch(where, "a string", v);
  out = v.get_ref<const std::string&>();
}

template <class T>
void ReadValue(const nlohmann::json& v, const FieldName& where, std::vector<T>& out) {
  if (!v.is_array()) Mismatch(where, "an array", v);
  std::vector<T> items(v.size());
  for (std::size_t i = 0; i < items.size(); ++i) ReadValue(v[i], FieldName(where, i), items[i]);
  out = std::move(items);
}

template <class Map>
void ReadTextMap(const nlohmann::json& v, const FieldName& where, Map& out) {
  if (!v.is_object()) Mismatch(where, "an object of strings", v);
  Map items;
  if constexpr (requires { items.reserve(std::size_t{}); }) items.reserve(v.size());
  for (auto it = v.begin(); it != v.end(); ++it) {
    const std::string& key = it.key();
    ReadValue(it.value(), FieldName(where, std::string_view(key)), items[key]);
  }
  out = std::move(items);
}

inline void ReadValue(const nlohmann::json& v, const FieldName& where,
                      std::unordered_map<std::string, std::string>& out) {
  ReadTextMap(v, where, out);
}

inline void ReadValue(const nlohmann::json& v, const FieldName& where, std::map<std::string, std::string>& out) {
  ReadTextMap(v, where, out);
}

template <class T>
void ReadValue(const nlohmann::json& v, const FieldName& where, std::optional<T>& out) {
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
  json_field_detail::ReadValue(*it, json_field_detail::FieldName(name), field);
}

// Where a listed member's value goes: one of the field types a table's
// record may have.
using ZRFieldRef =
    std::variant<std::int32_t*, bool*, double*, float*, std::string*, std::vector<std::int32_t>*, std::vector<double>*,
                 std::vector<std::string>*, std::optional<std::vector<std::string>>*,
                 std::unordered_map<std::string, std::string>*, std::map<std::string, std::string>*>;

struct ZRField {
  // the member's name in the JSON text
  std::string_view name;
  ZRFieldRef field;
};

// The members of one record, filled by the record's
//   void ListFields(Zarn::ZRFieldList& fields, MyVo& r) { fields("ID", r.ID); ... }
// in the order in which they are checked: of several bad members, the first
// listed is the one reported.
class ZRFieldList {
 public:
  template <class T>
  requires std::constructible_from<ZRFieldRef, T*>
  void operator()(std::string_view name, T& field) { m_Fields.push_back({name, &field}); }

  const std::vector<ZRField>& fields() const { return m_Fields; }

 private:
  std::vector<ZRField> m_Fields;
};

// A record that lists its members (found by argument-dependent lookup).
template <class T>
concept ZRListedRecord = requires(ZRFieldList& fields, T& record) {
  ListFields(fields, record);
};

// Reads every listed member of `record` out of the JSON object `obj`; the
// records' from_json.
template <ZRListedRecord T>
void ReadJsonFields(const nlohmann::json& obj, T& record) {
  ZRFieldList list;
  ListFields(list, record);
  for (const ZRField& f : list.fields()) std::visit([&](auto* field) { ReadJsonField(obj, f.name, *field); }, f.field);
}

}  // namespace Zarn
