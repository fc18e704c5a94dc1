#pragma once
// The store channel's table, keyed by row ID; loaded once at launch from the
// channel's resource (ChannelManager::TableFor).

#include <cstdint>

#include "data/CCfg1KeyMgrTemplate.h"
#include "sdk/ChannelInfoVo.h"

namespace ZRChannel {

class ChannelInfoVoCfgMgr : public Zarn::CCfg1KeyMgrTemplate<ChannelInfoVoCfgMgr, std::int32_t, ChannelInfoVo> {};

}  // namespace ZRChannel
