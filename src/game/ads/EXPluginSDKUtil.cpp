#include "game/ads/EXPluginSDKUtil.h"

#include <memory>

#include "data/ZREncrypt.h"
#include "engine/bridge/java_bridge.h"
#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "framework/ZRDirector.h"
#include "game/ads/EXADSManager.h"
#include "game/ads/ZRAdsToEXAdsAdpater.h"
#include "sdk/EXAnalysis.h"
#include "sdk/EXAnalysisAdpater.h"
#include "sdk/ZRPluginSDKMgr.h"

using ZRPluginSDK::ZRPluginSDKMgr;

std::optional<std::string> EXPluginSDKUtil::LoadConfig(std::string_view resource) {
  engine::Engine* eng = engine::Engine::TryCurrent();
  if (!eng) return std::nullopt;
  std::optional<std::string> bytes = eng->resources().LoadText(resource);
  if (!bytes) return std::nullopt;
  std::optional<std::string> text = Zarn::ZREncrypt::DecryptToString(
      Zarn::ZREncrypt::ByteView(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()),
      Zarn::ZREncrypt::ByteView(m_Key));
  if (!text)
    engine::Log::Errorf("plug-in configuration \"{}\" does not decipher with the plug-in key; its plug-in is not started",
                        resource);
  return text;
}

void EXPluginSDKUtil::Init(const std::string& key) {
  m_Key.assign(key.begin(), key.end());
  try {
    ZRPluginSDKMgr::Init();
  } catch (const engine::java::JavaException& e) {
    engine::Log::Errorf("the native plug-in is not there ({}); no plug-in SDK is started", e.what());
    return;
  }

  if (std::optional<std::string> cfg = LoadConfig(kOtherSDKCfg)) {
    try {
      ZRPluginSDKMgr::InitOtherSDK(*cfg);
      Zarn::ZRDirector::EscapeButtonMethod().Add(&EXPluginSDKUtil::onBackKey);
    } catch (const engine::java::JavaException& e) {
      engine::Log::Errorf("plug-in configuration \"{}\": the other-SDK plug-in did not start: {}", kOtherSDKCfg,
                          e.what());
    }
  }

  if (std::optional<std::string> cfg = LoadConfig(kAnalyticsCfg)) {
    try {
      ZRPluginSDKMgr::InitAnalysis(*cfg);
      EXAnalysis::Init(std::make_unique<EXAnalysisAdpater>());
    } catch (const engine::java::JavaException& e) {
      engine::Log::Errorf("plug-in configuration \"{}\": the analytics plug-in did not start: {}", kAnalyticsCfg,
                          e.what());
    }
  }

  if (Zarn::ZRDirector* director = Zarn::ZRDirector::SP()) director->StartRoutine(startAds());
}

engine::Routine EXPluginSDKUtil::startAds() {
  co_await engine::WaitForSeconds{kAdsDelay};
  if (!m_StartAds) co_return;
  std::optional<std::string> cfg = LoadConfig(kADSCfg);
  if (!cfg) co_return;
  Zarn::ZRDirector* director = Zarn::ZRDirector::SP();
  const float uiScale = director && director->UIScale() > 0 ? director->UIScale() : 1.0f;
  const bool isZhAds = engine::Application::platform() != engine::RuntimePlatform::Android;
  auto adapter = std::make_unique<ZRAdsToEXAdsAdpater>();
  try {
    adapter->Init(*cfg, 1.0f / uiScale, isZhAds);
  } catch (const engine::java::JavaException& e) {
    engine::Log::Errorf("plug-in configuration \"{}\": the ads plug-in did not start: {}", kADSCfg, e.what());
    co_return;
  }
  EXADSManager::Init(std::move(adapter));
}

// The back key asks the plug-in for its exit flow; a plug-in that fails at
// it is reported and the game goes on.
void EXPluginSDKUtil::onBackKey() {
  try {
    ZRPluginSDKMgr::ExiteGame();
  } catch (const engine::java::JavaException& e) {
    engine::Log::Errorf("the plug-in's exit flow failed: {}", e.what());
  }
}
