#include "data/UserData.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/core/json_text.h"

namespace {

using json = nlohmann::json;

[[noreturn]] void Refuse(const std::string& where, const std::string& problem) {
  throw std::runtime_error("member '" + where + "' " + problem);
}

std::string Shown(const json& v) { return v.is_number() ? v.dump() : std::string(v.type_name()); }

// The member, or nullptr when it is absent or null (the field keeps its
// first-start value then).
const json* Member(const json& object, const char* key) {
  auto it = object.find(key);
  return it == object.end() || it->is_null() ? nullptr : &*it;
}

bool ReadBool(const json& v, const std::string& where) {
  if (!v.is_boolean()) Refuse(where, "should be true or false but is " + Shown(v));
  return v.get<bool>();
}

std::string ReadText(const json& v, const std::string& where) {
  if (!v.is_string()) Refuse(where, "should be a string but is " + Shown(v));
  return v.get<std::string>();
}

// A whole number within 32 bits; a number written with a fraction part of
// zero ("2.0") counts as whole.
std::int32_t ReadInt32(const json& v, const std::string& where) {
  constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
  constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
  const auto outside = [&] { Refuse(where, "is " + v.dump() + ", which does not fit a 32-bit integer"); };
  if (v.is_number_unsigned()) {
    if (v.get<std::uint64_t>() > static_cast<std::uint64_t>(kMax)) outside();
    return static_cast<std::int32_t>(v.get<std::uint64_t>());
  }
  if (v.is_number_integer()) {
    const auto i = v.get<std::int64_t>();
    if (i < kMin || i > kMax) outside();
    return static_cast<std::int32_t>(i);
  }
  if (v.is_number_float()) {
    const double x = v.get<double>();
    if (!std::isfinite(x) || x < static_cast<double>(kMin) || x > static_cast<double>(kMax)) outside();
    if (x != std::trunc(x)) Refuse(where, "is " + v.dump() + ", not a whole number");
    return static_cast<std::int32_t>(x);
  }
  Refuse(where, "should be an integer but is " + Shown(v));
}

// A number kept in [lo, hi]: a value outside is brought to the nearer end,
// and a fraction is dropped.
std::int32_t ReadClamped(const json& v, const std::string& where, std::int32_t lo, std::int32_t hi) {
  if (v.is_number_unsigned()) {
    const auto u = v.get<std::uint64_t>();
    return u > static_cast<std::uint64_t>(hi) ? hi : std::max(lo, static_cast<std::int32_t>(u));
  }
  if (v.is_number_integer()) {
    const auto i = v.get<std::int64_t>();
    return i < lo ? lo : i > hi ? hi : static_cast<std::int32_t>(i);
  }
  if (v.is_number_float()) {
    const double x = v.get<double>();
    if (!(x > lo)) return lo;  // also a NaN, should one ever get here
    if (x >= hi) return hi;
    return static_cast<std::int32_t>(x);  // within (lo, hi): exact
  }
  Refuse(where, "should be a number but is " + Shown(v));
}

// The member names of the top-level "Levels" object in the order the text
// lists them (the tree of the parsed text keeps its members sorted).
class LevelOrder final : public nlohmann::json_sax<json> {
 public:
  std::vector<std::string> ids;

  bool start_object(std::size_t) override {
    ++m_Depth;
    if (m_Depth == 2 && m_RootMemberIsLevels) m_InLevels = true;
    return true;
  }
  bool end_object() override {
    if (m_Depth == 2) m_InLevels = false;
    --m_Depth;
    return true;
  }
  bool start_array(std::size_t) override {
    ++m_Depth;
    return true;
  }
  bool end_array() override {
    --m_Depth;
    return true;
  }
  bool key(string_t& k) override {
    if (m_Depth == 1) m_RootMemberIsLevels = k == "Levels";
    else if (m_Depth == 2 && m_InLevels) ids.push_back(k);
    return true;
  }
  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

 private:
  int m_Depth = 0;
  bool m_RootMemberIsLevels = false;
  bool m_InLevels = false;
};

UserLevelData ReadLevel(const std::string& id, const json& v) {
  const std::string where = "Levels." + id;
  if (!v.is_object()) Refuse(where, "should be an object but is " + Shown(v));
  UserLevelData l;
  if (const json* m = Member(v, "ID")) l.ID = ReadText(*m, where + ".ID");
  if (const json* m = Member(v, "Type")) l.Type = ReadInt32(*m, where + ".Type");
  if (const json* m = Member(v, "IsTip")) l.IsTip = ReadBool(*m, where + ".IsTip");
  if (const json* m = Member(v, "IsAnswer")) l.IsAnswer = ReadBool(*m, where + ".IsAnswer");
  if (l.ID.empty()) l.ID = id;
  return l;
}

void AppendBool(std::string& out, bool b) { out += b ? "true" : "false"; }
void AppendText(std::string& out, const std::string& s) { out += json(s).dump(); }

}  // namespace

// Written by hand rather than through an ordered tree, whose member lookups
// are linear; the bytes are those the tree's compact dump gives.
std::string ToJsonText(const UserData& d) {
  std::string out;
  out.reserve(160 + 64 * d.Levels.size() + 12 * d.Achievements.size());
  out += "{\"IsFirst\":";
  AppendBool(out, d.IsFirst);
  out += ",\"IsGuide\":";
  AppendBool(out, d.IsGuide);
  out += ",\"SoundVolume\":" + std::to_string(d.SoundVolume);
  out += ",\"IsSound\":";
  AppendBool(out, d.IsSound);
  out += ",\"pageNum\":" + std::to_string(d.pageNum);
  out += ",\"Levels\":{";
  bool first = true;
  for (const auto& [id, l] : d.Levels) {
    if (!first) out += ',';
    first = false;
    AppendText(out, id);
    out += ":{\"ID\":";
    AppendText(out, l.ID);
    out += ",\"Type\":" + std::to_string(l.Type) + ",\"IsTip\":";
    AppendBool(out, l.IsTip);
    out += ",\"IsAnswer\":";
    AppendBool(out, l.IsAnswer);
    out += '}';
  }
  out += "},\"Achievements\":[";
  for (std::size_t i = 0; i < d.Achievements.size(); ++i) {
    if (i) out += ',';
    out += std::to_string(d.Achievements[i]);
  }
  out += "]}";
  return out;
}

UserData UserDataFromJsonText(std::string_view text) {
  json j;
  try {
    j = engine::ParseJsonText(text);  // refuses deep nesting before building anything
  } catch (const engine::JsonTextError&) {
    throw;
  } catch (const json::exception& e) {
    throw std::runtime_error(e.what());  // e.g. a number beyond a double's range
  }
  if (!j.is_object()) throw std::runtime_error(std::string("the player record is not a JSON object but ") + j.type_name());

  UserData d;
  if (const json* v = Member(j, "IsFirst")) d.IsFirst = ReadBool(*v, "IsFirst");
  if (const json* v = Member(j, "IsGuide")) d.IsGuide = ReadBool(*v, "IsGuide");
  if (const json* v = Member(j, "SoundVolume")) d.SoundVolume = ReadClamped(*v, "SoundVolume", 0, UserData::kMaxSoundVolume);
  if (const json* v = Member(j, "IsSound")) d.IsSound = ReadBool(*v, "IsSound");
  if (const json* v = Member(j, "pageNum")) d.pageNum = ReadClamped(*v, "pageNum", 0, UserData::kLastPage);
  if (const json* v = Member(j, "Achievements")) {
    if (!v->is_array()) Refuse("Achievements", "should be an array but is " + Shown(*v));
    d.Achievements.reserve(std::max<std::size_t>(64, v->size()));
    for (std::size_t i = 0; i < v->size(); ++i)
      d.Achievements.push_back(ReadInt32((*v)[i], "Achievements[" + std::to_string(i) + "]"));
  }
  if (const json* v = Member(j, "Levels")) {
    if (!v->is_object()) Refuse("Levels", "should be an object but is " + Shown(*v));
    if (!v->empty()) {
      // The order of the levels is the file's; a second pass over the text
      // finds it (the text is known to be sound by now).
      LevelOrder order;
      json::sax_parse(text, &order);
      for (const std::string& id : order.ids) {
        if (d.Levels.contains(id)) continue;  // a repeated name: one entry, the last value
        auto it = v->find(id);
        if (it == v->end()) continue;  // from an earlier "Levels" member that a later one replaced
        d.Levels[id] = ReadLevel(id, *it);
      }
    }
  }
  return d;
}
