#include "data/UserData.h"

#include <stdexcept>

namespace {

using ojson = nlohmann::ordered_json;

template <class T>
void Read(const nlohmann::json& j, const char* key, T& out, const std::string& where) {
  if (!j.contains(key) || j.at(key).is_null()) return;
  try {
    j.at(key).get_to(out);
  } catch (const nlohmann::json::exception&) {
    throw std::runtime_error(where + "member '" + key + "' has the wrong type");
  }
}

}  // namespace

std::string ToJsonText(const UserData& d) {
  ojson levels = ojson::object();
  for (const auto& [id, l] : d.Levels)
    levels[id] = ojson{{"ID", l.ID}, {"Type", l.Type}, {"IsTip", l.IsTip}, {"IsAnswer", l.IsAnswer}};
  ojson j{{"IsFirst", d.IsFirst}, {"IsGuide", d.IsGuide}, {"SoundVolume", d.SoundVolume}, {"IsSound", d.IsSound},
          {"pageNum", d.pageNum},  {"Levels", levels},     {"Achievements", d.Achievements}};
  return j.dump();
}

UserData UserDataFromJsonText(const std::string& text) {
  nlohmann::json j = nlohmann::json::parse(text);  // throws on malformed text
  if (!j.is_object()) throw std::runtime_error("the player record is not a JSON object");
  UserData d;
  Read(j, "IsFirst", d.IsFirst, "");
  Read(j, "IsGuide", d.IsGuide, "");
  Read(j, "SoundVolume", d.SoundVolume, "");
  Read(j, "IsSound", d.IsSound, "");
  Read(j, "pageNum", d.pageNum, "");
  Read(j, "Achievements", d.Achievements, "");
  if (j.contains("Levels") && !j["Levels"].is_null()) {
    // Member order of the file is kept: parse the object again preserving it.
    ojson ordered = ojson::parse(text);
    const ojson& levels = ordered["Levels"];
    if (!levels.is_object()) throw std::runtime_error("member 'Levels' is not an object");
    for (const auto& [id, lj] : levels.items()) {
      if (!lj.is_object()) throw std::runtime_error("level '" + id + "' is not an object");
      UserLevelData l;
      nlohmann::json plain = lj;
      std::string where = "level '" + id + "': ";
      Read(plain, "ID", l.ID, where);
      Read(plain, "Type", l.Type, where);
      Read(plain, "IsTip", l.IsTip, where);
      Read(plain, "IsAnswer", l.IsAnswer, where);
      if (l.ID.empty()) l.ID = id;
      d.Levels[id] = l;
    }
  }
  return d;
}
