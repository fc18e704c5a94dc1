#pragma once
// The table reader takes the parser's events straight into the records. The
// way the tables were read before (parse the whole text, then read each
// record's members out of the tree) is kept here as the reference it must
// agree with: the table tests compare the two on chosen texts, and the table
// fuzzer on every input it makes.

#include <nlohmann/json.hpp>

#include <cstddef>
#include <exception>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

#include "data/ITabItem.h"
#include "data/ZRJsonField.h"
#include "engine/core/json_text.h"

namespace zarn_fuzz {

// A record with every kind of field a table may hold; Rank's default is not
// a zero, so that a member reset to its default shows.
class EveryFieldRecord : public Zarn::ITabItem {
 public:
  int ID = 0;
  bool Flag = false;
  double Ratio = 0;
  float Small = 0;
  std::string Name;
  int Rank = -1;
  std::vector<int> Nums;
  std::vector<double> Steps;
  std::vector<std::string> Tags;
  std::optional<std::vector<std::string>> Opt;
  std::unordered_map<std::string, std::string> Texts;
  std::map<std::string, std::string> Sorted;
};

inline void ListFields(Zarn::ZRFieldList& fields, EveryFieldRecord& r) {
  fields("ID", r.ID);
  fields("Flag", r.Flag);
  fields("Ratio", r.Ratio);
  fields("Small", r.Small);
  fields("Name", r.Name);
  fields("Rank", r.Rank);
  fields("Nums", r.Nums);
  fields("Steps", r.Steps);
  fields("Tags", r.Tags);
  fields("Opt", r.Opt);
  fields("Texts", r.Texts);
  fields("Sorted", r.Sorted);
}

// What reading each record out of the parsed tree gives: the records, or the
// problem that refuses the text (and no records).
template <Zarn::ZRListedRecord T>
struct TreeTable {
  std::vector<T> records;
  std::string problem;
};

template <Zarn::ZRListedRecord T>
TreeTable<T> ReadTableThroughTree(const std::string& text) {
  TreeTable<T> out;
  nlohmann::json doc;
  try {
    doc = engine::ParseJsonText(text);
  } catch (const engine::JsonTextError& e) {
    out.problem = e.what();
    return out;
  }
  if (!doc.is_array()) {
    out.problem = std::string("the text is not a JSON array of records but ") + doc.type_name();
    return out;
  }
  for (std::size_t i = 0; i < doc.size(); ++i) {
    if (!doc[i].is_object()) {
      out.problem = "record " + std::to_string(i) + " is not a JSON object but " + doc[i].type_name();
      break;
    }
    T record;
    try {
      Zarn::ReadJsonFields(doc[i], record);
    } catch (const std::exception& e) {
      out.problem = "record " + std::to_string(i) + ": " + e.what();
      break;
    }
    out.records.push_back(record);
  }
  if (!out.problem.empty()) out.records.clear();
  return out;
}

// Whether two records of one type hold the same value in every listed field.
template <Zarn::ZRListedRecord T>
bool SameListedFields(T a, T b) {
  Zarn::ZRFieldList fa, fb;
  ListFields(fa, a);
  ListFields(fb, b);
  bool same = true;
  for (std::size_t i = 0; i < fa.fields().size(); ++i)
    std::visit([&](auto* x) { same = same && *x == *std::get<decltype(x)>(fb.fields()[i].field); },
               fa.fields()[i].field);
  return same;
}

}  // namespace zarn_fuzz
