#pragma once
// Shared steps of the table templates' Init: the log lines, and the reading
// of a table's text into its records.

#include <fmt/format.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/ZRJsonField.h"
#include "engine/core/json_text.h"
#include "engine/core/log.h"

namespace Zarn::tab_detail {

inline std::string TableName(std::string_view source) {
  return source.empty() ? std::string("<unnamed table>") : std::string(source);
}

// The messages that name a step of Init go to the ordinary (information)
// log: a table that fails them is still usable, and the launch goes on.
template <class... A>
void LogInit(std::string_view source, fmt::format_string<A...> detail, A&&... args) {
  engine::Log::Info("[ERROR] Failed to init TabManager:" + TableName(source) + ", " +
                    fmt::format(detail, std::forward<A>(args)...));
}

// Bad content is a data error: it goes to the error level.
inline void LogBadContent(std::string_view source, const std::string& problem) {
  engine::Log::Error("[ERROR] Failed to init TabManager:" + TableName(source) + ", " + problem);
}

// The kinds of field that take a JSON array or object.
template <class F>
constexpr bool kIsArray = false;
template <class T>
constexpr bool kIsArray<std::vector<T>> = true;
template <class F>
constexpr bool kIsOptionalArray = false;
template <class T>
constexpr bool kIsOptionalArray<std::optional<std::vector<T>>> = true;
template <class F>
constexpr bool kIsTextMap = std::is_same_v<F, std::unordered_map<std::string, std::string>> ||
                            std::is_same_v<F, std::map<std::string, std::string>>;

// Reads a table's text straight into its records, from the parser's events:
// no tree of the text is built, and each member's value goes into the field
// that the record lists for it (ListFields). The results and the messages
// are those of reading each record out of a parsed tree: of a member that
// appears twice the last one counts, and of several bad members of a record
// the first in its list is reported (of a text map's bad entries, the one
// whose key sorts first). A problem with the content is reported only once
// the whole text has parsed, so a syntax error or too deep a nesting
// anywhere in the text is what gets reported.
template <class TItem, class Store>
class TabRecordReader {
 public:
  explicit TabRecordReader(Store& store) : m_Store(store) {
    ListFields(m_Fields, m_Item);
    ListFields(m_DefaultFields, m_Defaults);
    m_Seen.resize(m_Fields.fields().size());
  }
  // The field lists point into this reader's own records.
  TabRecordReader(const TabRecordReader&) = delete;
  TabRecordReader& operator=(const TabRecordReader&) = delete;

  // The first problem with the content, if any.
  const std::optional<std::string>& problem() const { return m_Problem; }

  bool null() {
    std::nullptr_t value = nullptr;
    return Scalar(value);
  }
  bool boolean(bool value) { return Scalar(value); }
  bool number_integer(std::int64_t value) { return Scalar(value); }
  bool number_unsigned(std::uint64_t value) { return Scalar(value); }
  bool number_float(double value, const std::string& /*text*/) { return Scalar(value); }
  bool string(std::string& value) { return Scalar(value); }
  bool binary(nlohmann::json::binary_t& /*value*/) { return true; }  // JSON text has none

  bool key(std::string& name) {
    if (Ignoring()) return true;
    if (m_Depth == kRecordDepth) {
      BeginMember(name);
    } else {
      m_EntryKey = name;  // an entry of a text map
    }
    return true;
  }

  bool start_object(std::size_t /*count*/) { return Open(nlohmann::json::value_t::object); }
  bool start_array(std::size_t /*count*/) { return Open(nlohmann::json::value_t::array); }
  bool end_object() { return Close(); }
  bool end_array() { return Close(); }

 private:
  // Depths at which values are seen: the text itself, a record in the array
  // of records, a member's value in a record, an element or entry of one.
  static constexpr int kTextDepth = 0;
  static constexpr int kArrayDepth = 1;
  static constexpr int kRecordDepth = 2;
  static constexpr int kElementDepth = 3;
  static constexpr int kNever = std::numeric_limits<int>::max();
  static constexpr std::size_t kNoField = std::numeric_limits<std::size_t>::max();

  enum class Inside { kNothing, kArray, kMap };

  // Past a problem nothing is read; below an ignored value (an unknown
  // member's, or the rest of a bad one) nothing until it closes.
  bool Ignoring() const { return m_Problem || m_Depth >= m_IgnoreFrom; }

  void Problem(std::string text) { m_Problem = std::move(text); }

  const ZRField& Field() const { return m_Fields.fields()[m_Field]; }
  json_field_detail::FieldName MemberName() const { return json_field_detail::FieldName(Field().name); }

  void BeginRecord() {
    m_Item = TItem{};
    std::fill(m_Seen.begin(), m_Seen.end(), char{0});
    m_Errors.clear();
    m_Field = kNoField;
    m_NextField = 0;
  }

  void EndRecord() {
    if (!m_Errors.empty()) {
      auto first = std::min_element(m_Errors.begin(), m_Errors.end(),
                                    [](const auto& a, const auto& b) { return a.first < b.first; });
      Problem(fmt::format("record {}: {}", m_Record, first->second));
      return;
    }
    m_Store(std::move(m_Item), m_Record);
    ++m_Record;
  }

  // Members mostly come in the order the record lists them, so the search
  // starts after the last one found.
  void BeginMember(std::string_view name) {
    const auto& fields = m_Fields.fields();
    m_Field = kNoField;
    for (std::size_t n = 0, i = m_NextField; n < fields.size(); ++n, i = (i + 1 == fields.size() ? 0 : i + 1)) {
      if (fields[i].name != name) continue;
      m_Field = i;
      m_NextField = i + 1 == fields.size() ? 0 : i + 1;
      break;
    }
    if (m_Field == kNoField) return;
    if (m_Seen[m_Field]) {
      // A repeated member replaces the earlier one, good or bad.
      std::visit([&](auto* field) { *field = *std::get<decltype(field)>(m_DefaultFields.fields()[m_Field].field); },
                 Field().field);
      std::erase_if(m_Errors, [&](const auto& e) { return e.first == m_Field; });
    }
    m_Seen[m_Field] = 1;
  }

  void FieldError(const std::exception& e) { m_Errors.emplace_back(m_Field, e.what()); }

  template <class V>
  bool Scalar(V& value) {
    if (Ignoring()) return true;
    if (m_Depth == kRecordDepth) {
      // null is an absent member
      if constexpr (!std::is_same_v<V, std::nullptr_t>) {
        if (m_Field != kNoField) ReadMember(value);
      }
    } else if (m_Depth == kElementDepth) {
      ReadElement(value);
    } else {
      NotARecord(nlohmann::json(value).type_name());
    }
    return true;
  }

  // The value of the text or of a record that is not what it should be.
  void NotARecord(std::string_view type) {
    if (m_Depth == kTextDepth) {
      Problem(fmt::format("the text is not a JSON array of records but {}", type));
    } else {
      Problem(fmt::format("record {} is not a JSON object but {}", m_Record, type));
    }
  }

  template <class V>
  void ReadMember(V& value) {
    try {
      std::visit(
          [&](auto* field) {
            if constexpr (std::is_same_v<std::remove_pointer_t<decltype(field)>, std::string> &&
                          std::is_same_v<V, std::string>) {
              *field = value;
            } else {
              json_field_detail::ReadValue(nlohmann::json(value), MemberName(), *field);
            }
          },
          Field().field);
    } catch (const std::exception& e) {
      FieldError(e);
    }
  }

  // An element of the member's array, or an entry of its text map; a
  // container (`value` an empty array or object) is never one.
  template <class V>
  void ReadElement(V& value) {
    std::visit(
        [&](auto* field) {
          using F = std::remove_pointer_t<decltype(field)>;
          if constexpr (kIsArray<F>) {
            AddElement(*field, value);
          } else if constexpr (kIsOptionalArray<F>) {
            AddElement(**field, value);
          } else if constexpr (kIsTextMap<F>) {
            AddEntry(*field, value);
          }
        },
        Field().field);
  }

  template <class Vector, class V>
  void AddElement(Vector& items, V& value) {
    try {
      if constexpr (std::is_same_v<typename Vector::value_type, std::string> && std::is_same_v<V, std::string>) {
        items.push_back(value);
      } else {
        typename Vector::value_type item{};
        const auto where = MemberName();
        json_field_detail::ReadValue(nlohmann::json(value), json_field_detail::FieldName(where, items.size()), item);
        items.push_back(std::move(item));
      }
    } catch (const std::exception& e) {
      // The first bad element is the member's problem; the rest of the
      // array is not read.
      FieldError(e);
      m_IgnoreFrom = kElementDepth;
    }
  }

  template <class Map, class V>
  void AddEntry(Map& entries, V& value) {
    if constexpr (std::is_same_v<V, std::string>) {
      entries.insert_or_assign(m_EntryKey, value);
      if (!m_EntryErrors.empty()) m_EntryErrors.erase(m_EntryKey);
    } else {
      try {
        std::string text;
        const auto where = MemberName();
        json_field_detail::ReadValue(nlohmann::json(value), json_field_detail::FieldName(where, m_EntryKey), text);
      } catch (const std::exception& e) {
        // A later entry with the same key may still replace it.
        m_EntryErrors.insert_or_assign(m_EntryKey, e.what());
      }
    }
  }

  bool Open(nlohmann::json::value_t type) {
    if (Ignoring()) {
      ++m_Depth;
      return true;
    }
    switch (m_Depth) {
      case kTextDepth:
        if (type != nlohmann::json::value_t::array) NotARecord(nlohmann::json(type).type_name());
        break;
      case kArrayDepth:
        if (type == nlohmann::json::value_t::object) {
          BeginRecord();
        } else {
          NotARecord(nlohmann::json(type).type_name());
        }
        break;
      case kRecordDepth:
        m_Inside = m_Field == kNoField ? Inside::kNothing : BeginContainer(type);
        if (m_Inside == Inside::kNothing) m_IgnoreFrom = kElementDepth;
        break;
      default: {
        // An element or entry that is itself an array or object.
        nlohmann::json container(type);
        ReadElement(container);
        if (m_Inside == Inside::kMap) m_IgnoreFrom = kElementDepth + 1;
        break;
      }
    }
    ++m_Depth;
    return true;
  }

  // The member's array or text map starts; Inside::kNothing if the member
  // takes neither (reported as its problem).
  Inside BeginContainer(nlohmann::json::value_t type) {
    return std::visit(
        [&](auto* field) {
          using F = std::remove_pointer_t<decltype(field)>;
          if constexpr (kIsArray<F> || kIsOptionalArray<F>) {
            if (type == nlohmann::json::value_t::array) {
              if constexpr (kIsOptionalArray<F>) field->emplace();
              return Inside::kArray;
            }
          } else if constexpr (kIsTextMap<F>) {
            if (type == nlohmann::json::value_t::object) return Inside::kMap;
          }
          try {
            json_field_detail::ReadValue(nlohmann::json(type), MemberName(), *field);
          } catch (const std::exception& e) {
            FieldError(e);
          }
          return Inside::kNothing;
        },
        Field().field);
  }

  bool Close() {
    --m_Depth;
    if (m_Problem) return true;
    if (m_Depth >= m_IgnoreFrom) return true;
    m_IgnoreFrom = kNever;
    if (m_Depth == kArrayDepth) {
      EndRecord();
    } else if (m_Depth == kRecordDepth && m_Inside == Inside::kMap && !m_EntryErrors.empty()) {
      // Of the bad entries, the first in key order is reported.
      m_Errors.emplace_back(m_Field, m_EntryErrors.begin()->second);
      m_EntryErrors.clear();
    }
    return true;
  }

  Store& m_Store;
  TItem m_Item{};
  TItem m_Defaults{};
  ZRFieldList m_Fields;         // into m_Item
  ZRFieldList m_DefaultFields;  // into m_Defaults
  std::vector<char> m_Seen;     // per field of the current record
  // the current record's bad members: (field, problem)
  std::vector<std::pair<std::size_t, std::string>> m_Errors;
  std::map<std::string, std::string> m_EntryErrors;  // of the current text map, by key
  std::string m_EntryKey;
  std::optional<std::string> m_Problem;
  std::size_t m_Record = 0;
  std::size_t m_Field = kNoField;
  std::size_t m_NextField = 0;
  Inside m_Inside = Inside::kNothing;
  int m_Depth = 0;
  int m_IgnoreFrom = kNever;
};

// Reads the records of `text` in array order, handing each to
// `store(record, position)`. Bad content is logged and false returned, after
// which the caller throws away whatever it stored: a bad table leaves the
// table as empty as it was.
template <ZRListedRecord TItem, class Store>
bool ReadRecords(const std::string& text, std::string_view source, Store&& store) {
  TabRecordReader<TItem, std::remove_reference_t<Store>> reader(store);
  try {
    engine::SaxParseJsonText(text, reader);
  } catch (const engine::JsonTextError& e) {
    LogBadContent(source, e.what());
    return false;
  }
  if (reader.problem()) {
    LogBadContent(source, *reader.problem());
    return false;
  }
  return true;
}

// Every record, read before any is stored. Logs and returns nullopt on bad
// content.
template <class TItem>
std::optional<std::vector<TItem>> ParseRecords(const std::string& text, std::string_view source) {
  std::vector<TItem> records;
  if (!ReadRecords<TItem>(text, source, [&](TItem&& item, std::size_t) { records.push_back(std::move(item)); }))
    return std::nullopt;
  return records;
}

// The checks every table template's Init starts with: no text, or a table
// that is already loaded, is reported and refused.
inline bool CanInit(const std::optional<std::string>& text, std::string_view source, bool alreadyLoaded) {
  if (!text) {
    LogInit(source, "text is null");
    return false;
  }
  if (alreadyLoaded) {
    LogInit(source, "already inited");
    return false;
  }
  return true;
}

// CanInit, then every record.
template <class TItem>
std::optional<std::vector<TItem>> BeginInit(const std::optional<std::string>& text, std::string_view source,
                                            bool alreadyLoaded) {
  if (!CanInit(text, source, alreadyLoaded)) return std::nullopt;
  return ParseRecords<TItem>(*text, source);
}

}  // namespace Zarn::tab_detail
