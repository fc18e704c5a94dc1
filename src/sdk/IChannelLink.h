#pragma once
// A behaviour that a channel table attaches and configures: it receives the
// row's settings ("Others") right after it is added.

#include <map>
#include <string>

namespace ZRChannel {

class IChannelLink {
 public:
  virtual ~IChannelLink() = default;
  virtual void ChannelLink(const std::map<std::string, std::string>& obj) = 0;
};

}  // namespace ZRChannel
