#pragma once
// The scene names the flow screens move between, and the scene load they
// share (nothing happens before the director has booted).

#include <string_view>

#include "framework/ZRDirector.h"

namespace flow_detail {

inline constexpr std::string_view kWelcomeScene = "Welcome";
inline constexpr std::string_view kStartAnimScene = "StartAnim";
inline constexpr std::string_view kStageScene = "StageScene";
inline constexpr std::string_view kAchievementScene = "AchievementScene";

inline void LoadScene(std::string_view name) {
  if (Zarn::ZRDirector* director = Zarn::ZRDirector::SP()) director->LoadScene(name);
}

}  // namespace flow_detail
