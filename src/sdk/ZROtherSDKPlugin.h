#pragma once
// The plug-in's other SDKs, reached by SDK and method name. The game itself
// calls none of them.

#include <string>

namespace ZRPluginSDK {

class ZROtherSDKPlugin {
 public:
  virtual ~ZROtherSDKPlugin() = default;
  virtual void CustomMethod(const std::string& /*sdkName*/, const std::string& /*methodName*/) {}
};

}  // namespace ZRPluginSDK
