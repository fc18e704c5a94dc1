#pragma once
// The ads plug-in over the Java wrapper that "InitAds" returned: each
// operation is the Java call of the same name with the same arguments
// (integers as Java ints). Without a wrapper the operations do nothing and
// the queries answer false.

#include "engine/bridge/java_bridge.h"
#include "sdk/ZRADSPlugin.h"

namespace ZRPluginSDK::Android {

class ZRADSPluginAndroid : public ZRADSPlugin {
 public:
  static inline engine::java::JavaObject m_ZRADSWarpper;

  explicit ZRADSPluginAndroid(engine::java::JavaObject wrapper);

  void Create(const std::string& name) override;
  void CreateCustom(const std::string& name, std::int32_t x, std::int32_t y, std::int32_t width,
                    std::int32_t height) override;
  void LoadAds(const std::string& name) override;
  void ShowAds(const std::string& name) override;
  void HideAds(const std::string& name) override;
  bool AdsIsReady(const std::string& name) override;
  void ForceUpdatePosition(const std::string& name, std::int32_t x, std::int32_t y) override;
  void Destory(const std::string& name) override;
  bool IsPermission(const std::string& name) override;
};

}  // namespace ZRPluginSDK::Android
