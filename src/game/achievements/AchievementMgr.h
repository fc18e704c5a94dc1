#pragma once
// Records achievements that arrive as the bus event "Achievement" (one boxed
// 32-bit id) and holds the record that the stage select's card announces
// next. Earned ids live in the player's progress only.

#include <any>
#include <optional>
#include <span>
#include <string>

#include "data/AchievementVo.h"
#include "framework/ZRSingleton.h"

class AchievementMgr : public Zarn::ZRSingleton<AchievementMgr> {
 public:
  // The pop-up's screen id.
  static constexpr std::int32_t kPanelId = 10;

  // Subscribes onAchievement to "Achievement"; a second call does not add a second subscription.
  void Init();
  // The record to announce, cleared by the reading.
  std::optional<AchievementVo> GetAchievementVo();
  void ResetAchievementVo() { m_CurAchievementVo.reset(); }

  void onAchievement(const std::string& tag, std::span<const std::any> args);

  std::optional<AchievementVo> m_CurAchievementVo;
};
