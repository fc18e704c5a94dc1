#pragma once
// The table "Configs/LevelCfg", with its records also as a sorted list.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/CCfg1KeyMgrTemplate.h"
#include "data/LevelVo.h"

class LevelVoCfgMgr : public Zarn::CCfg1KeyMgrTemplate<LevelVoCfgMgr, std::string, LevelVo> {
 public:
  static constexpr std::string_view kResourcePath = "Configs/LevelCfg";

  // every level, by ascending Order (the order of equal Orders is not defined); filled by the first successful Init,
  // empty before it.
  std::vector<LevelVo> LevelVoLists;

  bool Init(const std::optional<std::string>& text, std::string_view source = {}) override;

  // Integer comparison of the Order fields: negative, zero or positive.
  static int Comparer(const LevelVo& x, const LevelVo& y);
};
