#pragma once
// The table "Configs/AnswerCfg".

#include <cstdint>
#include <string_view>

#include "data/AnswerVo.h"
#include "data/CCfg1GroupMgrTemplate.h"

class AnswerVoCfgMgr : public Zarn::CCfg1GroupMgrTemplate<AnswerVoCfgMgr, std::int32_t, AnswerVo> {
 public:
  static constexpr std::string_view kResourcePath = "Configs/AnswerCfg";
};
