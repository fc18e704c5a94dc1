#include "sdk/EXAnalysisAdpater.h"

#include "engine/bridge/java_bridge.h"
#include "engine/core/log.h"
#include "sdk/ZRPluginSDKMgr.h"

void EXAnalysisAdpater::CustomEvent(const std::string& eventID, const std::map<std::string, std::any>* parameters) {
  ZRPluginSDK::ZRAnalysisPlugin* plugin = ZRPluginSDK::ZRPluginSDKMgr::ZRAnalysisPlugin();
  if (!plugin) return;
  // An event the plug-in fails on is lost, not the frame that sent it.
  try {
    plugin->CustomEvent(eventID, parameters);
  } catch (const engine::java::JavaException& e) {
    engine::Log::Errorf("analytics event \"{}\" was not sent: {}", eventID, e.what());
  }
}
