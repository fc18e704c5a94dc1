#pragma once
// The Java class names of the plug-in contract.

#include <string>

namespace ZRPluginSDK::Android {

struct Utils {
  // The engine's Android player class; its static field "currentActivity"
  // holds the running activity.
  static inline const std::string ActivityClassName = "com.zarn.engine.ZarnPlayer";
  static inline const std::string ZRPluginSDKClassName = "com.zarn.zrpluginsdk.ZRPluginSDK";
  static inline const std::string ZRADSListenerClassName = "com.zarn.zrpluginsdk.ZRADSListener";
};

}  // namespace ZRPluginSDK::Android
