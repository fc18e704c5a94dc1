#include "data/UserData.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/core/json_text.h"

namespace {

using json = nlohmann::json;

// Where a value sits, put together only when there is something to report.
struct Where {
  std::string_view a, b, c, d;
  std::string Text() const { return std::string(a).append(b).append(c).append(d); }
};

[[noreturn]] void Refuse(const Where& where, const std::string& problem) {
  throw std::runtime_error("member '" + where.Text() + "' " + problem);
}

std::string Shown(const json& v) { return v.is_number() ? v.dump() : std::string(v.type_name()); }

bool ReadBool(const json& v, const Where& where) {
  if (!v.is_boolean()) Refuse(where, "should be true or false but is " + Shown(v));
  return v.get<bool>();
}

std::string ReadText(json& v, const Where& where) {
  if (!v.is_string()) Refuse(where, "should be a string but is " + Shown(v));
  return std::move(v.get_ref<std::string&>());
}

// A whole number within 32 bits; a number written with a fraction part of
// zero ("2.0") counts as whole.
std::int32_t ReadInt32(const json& v, const Where& where) {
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
std::int32_t ReadClamped(const json& v, const Where& where, std::int32_t lo, std::int32_t hi) {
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

// Builds the record straight from the parser's events, in one pass and
// without a tree: the time is linear in the text, and the levels keep the
// file's order. A repeated member replaces the earlier one, as it would in a
// tree (a repeated level keeps its first place). Unknown members are skipped.
class RecordReader final : public nlohmann::json_sax<json> {
 public:
  explicit RecordReader(UserData& d) : m_D(d) {}

  bool null() override { return Scalar(json()); }
  bool boolean(bool b) override { return Scalar(json(b)); }
  bool number_integer(number_integer_t i) override { return Scalar(json(i)); }
  bool number_unsigned(number_unsigned_t u) override { return Scalar(json(u)); }
  bool number_float(number_float_t x, const string_t&) override { return Scalar(json(x)); }
  bool string(string_t& s) override { return Scalar(json(std::move(s))); }
  bool binary(binary_t&) override { return Scalar(json()); }

  bool start_object(std::size_t) override { return Container(json::value_t::object); }
  bool start_array(std::size_t) override { return Container(json::value_t::array); }
  bool end_object() override { return End(); }
  bool end_array() override { return End(); }

  bool key(string_t& k) override {
    if (m_Skip > 0) return true;
    if (m_At == At::Levels)
      m_LevelId = std::move(k);
    else
      m_Key = std::move(k);
    return true;
  }

  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
    throw engine::JsonTextError(std::string("malformed JSON: ") + e.what());
  }

 private:
  enum class At { Start, Root, Achievements, Levels, Level, Done };

  Where RootMember() const { return {m_Key}; }
  Where LevelMember() const { return {"Levels.", m_LevelId, ".", m_Key}; }

  bool Scalar(json v) {
    if (m_Skip > 0) return true;
    switch (m_At) {
      case At::Start:
        throw std::runtime_error(std::string("the player record is not a JSON object but ") + v.type_name());
      case At::Root:
        RootValue(v);
        break;
      case At::Achievements: {
        const std::string index = "[" + std::to_string(m_D.Achievements.size()) + "]";
        m_D.Achievements.push_back(ReadInt32(v, {"Achievements", index}));
        break;
      }
      case At::Levels:
        Refuse({"Levels.", m_LevelId}, "should be an object but is " + Shown(v));
      case At::Level:
        LevelValue(v);
        break;
      case At::Done:
        break;
    }
    return true;
  }

  void RootValue(json& v) {
    if (m_Key == "IsFirst")
      m_D.IsFirst = v.is_null() ? UserData{}.IsFirst : ReadBool(v, RootMember());
    else if (m_Key == "IsGuide")
      m_D.IsGuide = v.is_null() ? UserData{}.IsGuide : ReadBool(v, RootMember());
    else if (m_Key == "IsSound")
      m_D.IsSound = v.is_null() ? UserData{}.IsSound : ReadBool(v, RootMember());
    else if (m_Key == "SoundVolume")
      m_D.SoundVolume =
          v.is_null() ? UserData{}.SoundVolume : ReadClamped(v, RootMember(), 0, UserData::kMaxSoundVolume);
    else if (m_Key == "pageNum")
      m_D.pageNum = v.is_null() ? UserData{}.pageNum : ReadClamped(v, RootMember(), 0, UserData::kLastPage);
    else if (m_Key == "Levels") {
      if (!v.is_null()) Refuse(RootMember(), "should be an object but is " + Shown(v));
      m_D.Levels = UserLevelMap();
    } else if (m_Key == "Achievements") {
      if (!v.is_null()) Refuse(RootMember(), "should be an array but is " + Shown(v));
      m_D.Achievements.clear();
    }
  }

  void LevelValue(json& v) {
    UserLevelData& l = *m_Level;
    if (m_Key == "ID")
      l.ID = v.is_null() ? std::string() : ReadText(v, LevelMember());
    else if (m_Key == "Type")
      l.Type = v.is_null() ? UserLevelData{}.Type : ReadInt32(v, LevelMember());
    else if (m_Key == "IsTip")
      l.IsTip = v.is_null() ? false : ReadBool(v, LevelMember());
    else if (m_Key == "IsAnswer")
      l.IsAnswer = v.is_null() ? false : ReadBool(v, LevelMember());
  }

  bool Container(json::value_t type) {
    json shape(type);
    if (m_Skip > 0) {
      ++m_Skip;
      return true;
    }
    switch (m_At) {
      case At::Start:
        if (type != json::value_t::object)
          throw std::runtime_error(std::string("the player record is not a JSON object but ") + shape.type_name());
        m_At = At::Root;
        break;
      case At::Root:
        if (m_Key == "Levels") {
          if (type != json::value_t::object) Refuse(RootMember(), "should be an object but is array");
          m_D.Levels = UserLevelMap();
          m_At = At::Levels;
        } else if (m_Key == "Achievements") {
          if (type != json::value_t::array) Refuse(RootMember(), "should be an array but is object");
          m_D.Achievements.clear();
          m_At = At::Achievements;
        } else if (m_Key == "IsFirst" || m_Key == "IsGuide" || m_Key == "IsSound" || m_Key == "SoundVolume" ||
                   m_Key == "pageNum") {
          RootValue(shape);  // refused: these take plain values
        } else {
          m_Skip = 1;
        }
        break;
      case At::Achievements:
        Scalar(shape);
        break;
      case At::Levels:
        if (type != json::value_t::object) Refuse({"Levels.", m_LevelId}, "should be an object but is array");
        m_Level = &m_D.Levels[m_LevelId];
        *m_Level = UserLevelData{};
        m_Key.clear();
        m_At = At::Level;
        break;
      case At::Level:
        if (m_Key == "ID" || m_Key == "Type" || m_Key == "IsTip" || m_Key == "IsAnswer") {
          LevelValue(shape);  // refused: these take plain values
        } else {
          m_Skip = 1;
        }
        break;
      case At::Done:
        break;
    }
    return true;
  }

  bool End() {
    if (m_Skip > 0) {
      --m_Skip;
      return true;
    }
    switch (m_At) {
      case At::Level:
        if (m_Level->ID.empty()) m_Level->ID = m_LevelId;
        m_At = At::Levels;
        break;
      case At::Levels:
      case At::Achievements:
        m_At = At::Root;
        break;
      case At::Root:
        m_At = At::Done;
        break;
      case At::Start:
      case At::Done:
        break;
    }
    return true;
  }

  UserData& m_D;
  At m_At = At::Start;
  int m_Skip = 0;         // depth inside a skipped member's value
  std::string m_Key;      // the current member of the record or of a level
  std::string m_LevelId;  // the current level's name
  UserLevelData* m_Level = nullptr;
};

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
  // The same nesting limit as every other file, checked before parsing.
  if (engine::JsonNestingDepth(text) > engine::kMaxJsonDepth)
    throw engine::JsonTextError("nesting deeper than " + std::to_string(engine::kMaxJsonDepth) + " levels");
  UserData d;
  RecordReader reader(d);
  json::sax_parse(text, &reader);  // throws on malformed text
  return d;
}
