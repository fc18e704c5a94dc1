/*
 * Passes an SDK name and a method name to one Java call on a wrapper shared by all instances, and
 * does nothing while that wrapper is unset.
 */
#include "sdk/Android/ZROtherSDKPluginAndroid.h"

namespace ZRPluginSDK::Android {

ZROtherSDKPluginAndroid::ZROtherSDKPluginAndroid(engine::java::JavaObject wrapper) {
  m_ZROtherSDKWrapper = std::move(wrapper);
}

void ZROtherSDKPluginAndroid::CustomMethod(const std::string& sdkName, const std::string& methodName) {
  if (m_ZROtherSDKWrapper) m_ZROtherSDKWrapper.Call("CustomMethod", sdkName, methodName);
}

}  // namespace ZRPluginSDK::Android
