#include "sdk/ZRPluginSDKMgr.h"

#include "sdk/Android/Utils.h"
#include "sdk/Android/ZRADSPluginAndroid.h"
#include "sdk/Android/ZRAnalysisPluginAndroid.h"
#include "sdk/Android/ZROtherSDKPluginAndroid.h"

namespace ZRPluginSDK {

using engine::java::JavaClass;
using engine::java::JavaObject;

JavaClass& ZRPluginSDKMgr::sdk() {
  if (!m_ZRPluginSDKJavaClass)
    throw engine::java::JavaException("the plug-in SDK manager is not started (ZRPluginSDKMgr::Init)");
  return *m_ZRPluginSDKJavaClass;
}

void ZRPluginSDKMgr::Init() {
  JavaClass player(Android::Utils::ActivityClassName);
  m_Activity = player.GetStatic<JavaObject>("currentActivity");
  m_ZRPluginSDKJavaClass = std::make_unique<JavaClass>(Android::Utils::ZRPluginSDKClassName);
}

void ZRPluginSDKMgr::InitADS(const std::string& adsCfg, float scaleFactor) {
  JavaClass& cls = sdk();
  m_ZRADSListener = std::make_shared<Android::ZRADSListener>();
  std::shared_ptr<engine::java::JavaProxy> listener = m_ZRADSListener;
  JavaObject wrapper = cls.CallStatic<JavaObject>("InitAds", adsCfg, scaleFactor, listener);
  m_ZRADSPlugin = std::make_unique<Android::ZRADSPluginAndroid>(std::move(wrapper));
}

void ZRPluginSDKMgr::InitAnalysis(const std::string& analysisCfg) {
  JavaObject wrapper = sdk().CallStatic<JavaObject>("InitAnalysis", analysisCfg);
  m_ZRAnalysisPlugin = std::make_unique<Android::ZRAnalysisPluginAndroid>(std::move(wrapper));
}

void ZRPluginSDKMgr::InitOtherSDK(const std::string& otherSDKCfg) {
  JavaObject wrapper = sdk().CallStatic<JavaObject>("InitOtherSDK", otherSDKCfg);
  m_ZROtherSDKPlugin = std::make_unique<Android::ZROtherSDKPluginAndroid>(std::move(wrapper));
}

void ZRPluginSDKMgr::ExiteGame() { sdk().CallStatic("ExiteGame"); }

std::string ZRPluginSDKMgr::ChannelName() { return sdk().CallStatic<std::string>("GetChannelName"); }

}  // namespace ZRPluginSDK
