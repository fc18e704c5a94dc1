#pragma once
// The plug-in SDK manager: starts the native plug-in's ads, analytics and
// other SDKs through the Java bridge, keeps the plug-ins it made, and asks
// the plug-in for its exit flow and its channel name.
//
// Init() runs first; every other operation needs it and throws
// engine::java::JavaException without it, as a failing Java call does. The
// plug-ins and the listener proxy live for the rest of the run.
//
// Main thread, except ADSListener(), which the plug-in's callback thread
// reads.

#include <atomic>
#include <memory>
#include <string>

#include "engine/bridge/java_bridge.h"
#include "sdk/Android/ZRADSListener.h"
#include "sdk/IZRADSListener.h"
#include "sdk/ZRADSPlugin.h"
#include "sdk/ZRAnalysisPlugin.h"
#include "sdk/ZROtherSDKPlugin.h"

namespace ZRPluginSDK {

class ZRPluginSDKMgr {
 public:
  ZRPluginSDKMgr() = delete;

  // Reads the activity and makes the proxy of the plug-in's Java class.
  static void Init();
  // Starts the ads with the listener proxy; the ads plug-in exists after it.
  static void InitADS(const std::string& adsCfg, float scaleFactor);
  static void InitAnalysis(const std::string& analysisCfg);
  static void InitOtherSDK(const std::string& otherSDKCfg);
  static void ExiteGame();
  static std::string ChannelName();

  // Null until the matching Init... has run.
  static ZRPluginSDK::ZRADSPlugin* ZRADSPlugin() { return m_ZRADSPlugin.get(); }
  static ZRPluginSDK::ZRAnalysisPlugin* ZRAnalysisPlugin() { return m_ZRAnalysisPlugin.get(); }
  static ZRPluginSDK::ZROtherSDKPlugin* ZROtherSDKPlugin() { return m_ZROtherSDKPlugin.get(); }

  static IZRADSListener* ADSListener() { return m_ADSListener.load(); }
  static void SetADSListener(IZRADSListener* listener) { m_ADSListener.store(listener); }

  static bool started() { return m_ZRPluginSDKJavaClass != nullptr; }
  static const engine::java::JavaObject& activity() { return m_Activity; }

 private:
  static engine::java::JavaClass& sdk();

  static inline std::unique_ptr<engine::java::JavaClass> m_ZRPluginSDKJavaClass;
  static inline std::shared_ptr<Android::ZRADSListener> m_ZRADSListener;
  static inline engine::java::JavaObject m_Activity;
  static inline std::unique_ptr<ZRPluginSDK::ZRADSPlugin> m_ZRADSPlugin;
  static inline std::unique_ptr<ZRPluginSDK::ZRAnalysisPlugin> m_ZRAnalysisPlugin;
  static inline std::unique_ptr<ZRPluginSDK::ZROtherSDKPlugin> m_ZROtherSDKPlugin;
  static inline std::atomic<IZRADSListener*> m_ADSListener{nullptr};
};

}  // namespace ZRPluginSDK
