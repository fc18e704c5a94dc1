/*
 * ListFields pairs each JSON name with the row member it fills, and from_json leaves the reading
 * to the shared field reader.
 */
#include "sdk/ChannelInfoVo.h"

#include <nlohmann/json.hpp>

#include "data/ZRJsonField.h"

namespace ZRChannel {

void ListFields(Zarn::ZRFieldList& fields, ChannelInfoVo& r) {
  fields("ID", r.ID);
  fields("Type", r.Type);
  fields("Info", r.Info);
  fields("Others", r.Others);
}

void from_json(const nlohmann::json& j, ChannelInfoVo& r) { Zarn::ReadJsonFields(j, r); }

}  // namespace ZRChannel
