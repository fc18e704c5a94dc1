#pragma once
// Shared steps of the table templates' Init: the log lines, and the reading
// of a table's text into its records.

#include <fmt/format.h>

#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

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

// Reads one record out of its element of the parsed table. A record type
// with a from_json for a mutable tree (the game's records) takes its texts
// and arrays out of the element instead of copying them; other types are
// read through nlohmann's get_to.
template <class TItem>
void ReadRecord(nlohmann::json& element, TItem& item) {
  if constexpr (requires { from_json(std::move(element), item); }) {
    from_json(std::move(element), item);
  } else {
    element.get_to(item);
  }
}

// Reads the records of `text` in array order, handing each to
// `store(record, position)`. Bad content is logged and false returned, after
// which the caller throws away whatever it stored: a bad table leaves the
// table as empty as it was.
template <class TItem, class Store>
bool ReadRecords(const std::string& text, std::string_view source, Store&& store) {
  nlohmann::json doc;
  try {
    doc = engine::ParseJsonText(text);
  } catch (const engine::JsonTextError& e) {
    LogBadContent(source, e.what());
    return false;
  } catch (const nlohmann::json::exception& e) {
    LogBadContent(source, e.what());  // a number beyond a double's range
    return false;
  }
  if (!doc.is_array()) {
    LogBadContent(source, std::string("the text is not a JSON array of records but ") + doc.type_name());
    return false;
  }
  auto& elements = doc.get_ref<nlohmann::json::array_t&>();
  for (std::size_t i = 0; i < elements.size(); ++i) {
    nlohmann::json& element = elements[i];
    if (!element.is_object()) {
      LogBadContent(source, fmt::format("record {} is not a JSON object but {}", i, element.type_name()));
      return false;
    }
    TItem item{};
    try {
      ReadRecord(element, item);
    } catch (const std::exception& e) {
      LogBadContent(source, fmt::format("record {}: {}", i, e.what()));
      return false;
    }
    store(std::move(item), i);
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
