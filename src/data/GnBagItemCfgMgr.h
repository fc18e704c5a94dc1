#pragma once
// The table "Configs/GnBagItemCfg".

#include <cstdint>
#include <string_view>

#include "data/CCfg1KeyMgrTemplate.h"
#include "data/GnBagItem.h"

class GnBagItemCfgMgr : public Zarn::CCfg1KeyMgrTemplate<GnBagItemCfgMgr, std::int32_t, GnBagItem> {
 public:
  static constexpr std::string_view kResourcePath = "Configs/GnBagItemCfg";
};
