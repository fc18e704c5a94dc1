#pragma once
// The listener handed to the plug-in's "InitAds": a proxy implementing the
// Java interface "com.zarn.zrpluginsdk.ZRADSListener". The plug-in calls its
// methods by name on a thread of its own; each is passed on, on that thread,
// to the method of the same name of ZRPluginSDKMgr::ADSListener(). A call
// that arrives while no listener is set is dropped.

#include "engine/bridge/java_bridge.h"

namespace ZRPluginSDK::Android {

class ZRADSListener : public engine::java::JavaProxy {
 public:
  ZRADSListener();
  // Throws JavaException for a method the interface does not have or
  // arguments that do not fit it.
  std::any Invoke(const std::string& method, engine::java::Args args) override;
};

}  // namespace ZRPluginSDK::Android
