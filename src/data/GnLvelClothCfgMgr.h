#pragma once
// The table "Configs/GnLevel27ClothCfg".

#include <cstdint>
#include <string_view>

#include "data/CCfg1KeyMgrTemplate.h"
#include "data/GnLvelClothCfg.h"

class GnLvelClothCfgMgr : public Zarn::CCfg1KeyMgrTemplate<GnLvelClothCfgMgr, std::int32_t, GnLvelClothCfg> {
 public:
  static constexpr std::string_view kResourcePath = "Configs/GnLevel27ClothCfg";
};
