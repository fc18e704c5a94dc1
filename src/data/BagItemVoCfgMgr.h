#pragma once
// The table "Configs/BagItemCfg".

#include <cstdint>
#include <string_view>

#include "data/BagItemVo.h"
#include "data/CCfg1KeyMgrTemplate.h"

class BagItemVoCfgMgr : public Zarn::CCfg1KeyMgrTemplate<BagItemVoCfgMgr, std::int32_t, BagItemVo> {
 public:
  static constexpr std::string_view kResourcePath = "Configs/BagItemCfg";
};
