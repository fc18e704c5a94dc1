#include "sdk/ChannelInfoVo.h"

#include <nlohmann/json.hpp>

#include "data/ZRJsonField.h"

namespace ZRChannel {

void from_json(const nlohmann::json& j, ChannelInfoVo& r) {
  Zarn::ReadJsonField(j, "ID", r.ID);
  Zarn::ReadJsonField(j, "Type", r.Type);
  Zarn::ReadJsonField(j, "Info", r.Info);
  Zarn::ReadJsonField(j, "Others", r.Others);
}

}  // namespace ZRChannel
