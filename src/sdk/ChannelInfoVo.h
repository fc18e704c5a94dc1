#pragma once
// One row of a store channel's table: what a ChannelLink with this ID does
// to its object.

#include <cstdint>
#include <map>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "data/ITabItem.h"

namespace Zarn {
class ZRFieldList;
}

namespace ZRChannel {

class ChannelInfoVo : public Zarn::ITabItemWith1Key<std::int32_t> {
 public:
  static constexpr std::int32_t kAttach = 0;   // add the behaviour class named by Info
  static constexpr std::int32_t kReplace = 1;  // replace the object by the template at Info

  std::int32_t ID = 0;
  // kAttach, kReplace, or anything else for nothing
  std::int32_t Type = -1;
  std::string Info;
  // handed to an attached behaviour that takes channel settings
  std::map<std::string, std::string> Others;

  std::int32_t GetKey1() const override { return ID; }
};

// The members the table's text may hold, in the order they are checked.
void ListFields(Zarn::ZRFieldList& fields, ChannelInfoVo& r);
// Members absent or null keep their defaults; a member of the wrong form
// throws with its name.
void from_json(const nlohmann::json& j, ChannelInfoVo& r);

}  // namespace ZRChannel
