#include "sdk/ZRRewardedvideoUnit.h"

#include <any>

#include "framework/ZREventManager.h"
#include "sdk/ZRADSPlugin.h"
#include "sdk/ZRAdsManager.h"

namespace ZRPluginSDK {

ZRAdsCode ZRRewardedvideoUnit::ShowAds() {
  if (!m_ZRADSPlugin || !m_ZRADSPlugin->IsPermission(m_AdsID)) return ZRAdsCode::NoPermission;
  if (!m_ZRADSPlugin->AdsIsReady(m_AdsID)) return ZRAdsCode::NoReady;
  m_ZRADSPlugin->ShowAds(m_AdsID);
  return ZRAdsCode::OK;
}

void ZRRewardedvideoUnit::onAdRewarded(const std::string& type) { _rewardedVideoOver(type == "complete"); }

void ZRRewardedvideoUnit::_rewardedVideoOver(bool isOK) {
  if (Zarn::ZREventManager* bus = Zarn::ZREventManager::SP()) {
    const std::any args[] = {isOK};
    bus->ExecuteEvent(ZRAdsManager::RewardedVideoOver_ADS, args);
  }
}

}  // namespace ZRPluginSDK
