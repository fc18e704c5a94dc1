/*
 * Forwards ad operations to a Java object by method name, with the unit's name as the first
 * argument. The object sits in a static member that the constructor fills, so all instances work
 * through the one handed over last. Each operation tests that handle before it calls, and none of
 * them catches what a Java call throws.
 */
#include "sdk/Android/ZRADSPluginAndroid.h"

namespace ZRPluginSDK::Android {

ZRADSPluginAndroid::ZRADSPluginAndroid(engine::java::JavaObject wrapper) { m_ZRADSWarpper = std::move(wrapper); }

void ZRADSPluginAndroid::Create(const std::string& name) {
  if (m_ZRADSWarpper) m_ZRADSWarpper.Call("Create", name);
}

void ZRADSPluginAndroid::CreateCustom(const std::string& name, std::int32_t x, std::int32_t y, std::int32_t width,
                                      std::int32_t height) {
  if (m_ZRADSWarpper) m_ZRADSWarpper.Call("CreateCustom", name, x, y, width, height);
}

void ZRADSPluginAndroid::LoadAds(const std::string& name) {
  if (m_ZRADSWarpper) m_ZRADSWarpper.Call("LoadAds", name);
}

void ZRADSPluginAndroid::ShowAds(const std::string& name) {
  if (m_ZRADSWarpper) m_ZRADSWarpper.Call("ShowAds", name);
}

void ZRADSPluginAndroid::HideAds(const std::string& name) {
  if (m_ZRADSWarpper) m_ZRADSWarpper.Call("HideAds", name);
}

// The && tests the handle first, so without a wrapper no Java call is made.
bool ZRADSPluginAndroid::AdsIsReady(const std::string& name) {
  return m_ZRADSWarpper && m_ZRADSWarpper.Call<bool>("AdsIsReady", name);
}

void ZRADSPluginAndroid::ForceUpdatePosition(const std::string& name, std::int32_t x, std::int32_t y) {
  if (m_ZRADSWarpper) m_ZRADSWarpper.Call("ForceUpdatePosition", name, x, y);
}

// The string must match the Java method's name letter for letter, so renaming this method must not
// change it.
void ZRADSPluginAndroid::Destory(const std::string& name) {
  if (m_ZRADSWarpper) m_ZRADSWarpper.Call("Destory", name);
}

bool ZRADSPluginAndroid::IsPermission(const std::string& name) {
  return m_ZRADSWarpper && m_ZRADSWarpper.Call<bool>("IsPermission", name);
}

}  // namespace ZRPluginSDK::Android
