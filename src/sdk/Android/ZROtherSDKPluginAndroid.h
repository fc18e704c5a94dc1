#pragma once
// The other-SDK plug-in over the Java wrapper that "InitOtherSDK" returned.

#include "engine/bridge/java_bridge.h"
#include "sdk/ZROtherSDKPlugin.h"

namespace ZRPluginSDK::Android {

class ZROtherSDKPluginAndroid : public ZROtherSDKPlugin {
 public:
  static inline engine::java::JavaObject m_ZROtherSDKWrapper;

  explicit ZROtherSDKPluginAndroid(engine::java::JavaObject wrapper);
  void CustomMethod(const std::string& sdkName, const std::string& methodName) override;
};

}  // namespace ZRPluginSDK::Android
