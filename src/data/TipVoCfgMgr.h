#pragma once
// The table "Configs/TipCfg".

#include <cstdint>
#include <string_view>

#include "data/CCfg1KeyMgrTemplate.h"
#include "data/TipVo.h"

class TipVoCfgMgr : public Zarn::CCfg1KeyMgrTemplate<TipVoCfgMgr, std::int32_t, TipVo> {
 public:
  static constexpr std::string_view kResourcePath = "Configs/TipCfg";
};
