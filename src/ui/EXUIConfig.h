#pragma once
// The game's UI ids. The achievement panel has none: its id is the literal 10.

#include <cstdint>

class EXUIConfig {
 public:
  static constexpr std::int32_t GameUI = 1;
  static constexpr std::int32_t BagPanel = 2;
  static constexpr std::int32_t GameWinPanel = 3;
  static constexpr std::int32_t GameLosePanel = 4;
  static constexpr std::int32_t BagItemPanel = 5;
  static constexpr std::int32_t AnswerPanel = 6;
  static constexpr std::int32_t SetUpPanel = 7;
  static constexpr std::int32_t TipPanel = 8;
  static constexpr std::int32_t GuidePanel = 9;
};
