#pragma once

#include <cstdint>

// How levels are opened (the player progress store acts on it).
enum class EXLevelAddType : std::int32_t {
  NextLevel = 0,  // winning a level opens the next one
  FixedNum = 1,   // a fixed number of levels is open from the first start
};
