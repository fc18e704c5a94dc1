#pragma once
// The game's command tags for the dispatcher.

#include <cstdint>

struct EXExecuteTag {
  static constexpr std::int32_t SaveUserData = 0;  // write the player record
  static constexpr std::int32_t TagMaxNum = 1;     // number of tags
};
