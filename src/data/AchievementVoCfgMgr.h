#pragma once
// The table "Configs/AchievementCfg", with its records also as a sorted list.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/AchievementVo.h"
#include "data/CCfg1KeyMgrTemplate.h"

class AchievementVoCfgMgr : public Zarn::CCfg1KeyMgrTemplate<AchievementVoCfgMgr, std::int32_t, AchievementVo> {
 public:
  static constexpr std::string_view kResourcePath = "Configs/AchievementCfg";

  // every achievement, by ascending ID; filled by the first successful Init, empty before it.
  std::vector<AchievementVo> AchievementVoLists;

  bool Init(const std::optional<std::string>& text, std::string_view source = {}) override;

  // Integer comparison of the ID fields: negative, zero or positive.
  static int Comparer(const AchievementVo& x, const AchievementVo& y);
};
