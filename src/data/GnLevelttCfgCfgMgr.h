#pragma once
// The table "Configs/GnLevelttCfg".

#include <cstdint>
#include <string_view>

#include "data/CCfg1KeyMgrTemplate.h"
#include "data/GnLevelttCfg.h"

class GnLevelttCfgCfgMgr : public Zarn::CCfg1KeyMgrTemplate<GnLevelttCfgCfgMgr, std::int32_t, GnLevelttCfg> {
 public:
  static constexpr std::string_view kResourcePath = "Configs/GnLevelttCfg";
};
