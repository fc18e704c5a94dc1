#pragma once
// The table "Configs/BagItemCombineCfg".

#include <cstdint>
#include <string_view>

#include "data/BagItemCombineVo.h"
#include "data/CCfg1KeyMgrTemplate.h"

class BagItemCombineVoCfgMgr
    : public Zarn::CCfg1KeyMgrTemplate<BagItemCombineVoCfgMgr, std::int32_t, BagItemCombineVo> {
 public:
  static constexpr std::string_view kResourcePath = "Configs/BagItemCombineCfg";
};
