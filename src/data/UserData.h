#pragma once
// The saved player record. The JSON text keeps these member names in this
// order, compact, as the save file has always held them.

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

struct UserLevelData {
  std::string ID;
  std::int32_t Type = 1;  // 1 open, 2 won; no entry: locked
  bool IsTip = false;
  bool IsAnswer = false;

  UserLevelData Clone() const { return *this; }
};

struct UserData {
  bool IsFirst = true;
  bool IsGuide = false;
  std::int32_t SoundVolume = 60;
  bool IsSound = false;  // true: muted
  std::int32_t pageNum = 0;
  // Level ID to entry, in the order the levels were opened.
  nlohmann::ordered_map<std::string, UserLevelData> Levels;
  std::vector<std::int32_t> Achievements;
};

// Compact JSON in the record's member order.
std::string ToJsonText(const UserData& data);
// Throws std::runtime_error naming the member when the text is not a record.
UserData UserDataFromJsonText(const std::string& text);
