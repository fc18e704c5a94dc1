#include "game/ads/ZRAdsToEXAdsAdpater.h"

#include <memory>
#include <vector>

#include "game/actions/EXHelpUtils.h"
#include "game/ads/EXADSManager.h"
#include "sdk/ZRAdsManager.h"
#include "sdk/ZRBannerUnit.h"
#include "sdk/ZRInterstitialUnit.h"
#include "sdk/ZRRewardedvideoUnit.h"

using Zarn::ZRAdsCode;
using ZRPluginSDK::ZRAdsManager;

void ZRAdsToEXAdsAdpater::Init(const std::string& adsConfig, float scaleFactor, bool isZhAds) {
  if (m_Init) return;
  if (isZhAds && EXHelpUtils::SystemLanguage() == "zh-cn") {
    // Once per run: the names are read back from the facade from now on.
    for (std::string* id : {&EXADSManager::BannerAdsID, &EXADSManager::RectAdsID, &EXADSManager::InterstitialAdsID,
                            &EXADSManager::RewardedvideoAdsID})
      if (!id->ends_with("-zh")) *id += "-zh";
  }
  std::vector<std::unique_ptr<ZRPluginSDK::ZRAdsUnit>> list;
  list.push_back(std::make_unique<ZRPluginSDK::ZRBannerUnit>(EXADSManager::BannerAdsID));
  list.push_back(std::make_unique<ZRPluginSDK::ZRBannerUnit>(EXADSManager::RectAdsID));
  auto interstitial = std::make_unique<ZRPluginSDK::ZRInterstitialUnit>(EXADSManager::InterstitialAdsID);
  interstitial->Init(false, kInterstitialSeconds);
  list.push_back(std::move(interstitial));
  list.push_back(std::make_unique<ZRPluginSDK::ZRRewardedvideoUnit>(EXADSManager::RewardedvideoAdsID));
  for (auto& unit : list) unit->SetReLoadTime(kReloadSeconds);
  ZRAdsManager::SP()->Init(std::move(list), adsConfig, scaleFactor);
  m_Init = true;
}

void ZRAdsToEXAdsAdpater::ShowBanner(const std::string& adsID) {
  if (m_Init) ZRAdsManager::SP()->ShowAds(adsID);
}

void ZRAdsToEXAdsAdpater::ShowBanner(const std::string& adsID, engine::Vec2 pos, engine::Camera* camera) {
  if (m_Init) ZRAdsManager::SP()->ShowAds(adsID, pos, camera);
}

void ZRAdsToEXAdsAdpater::HideBanner(const std::string& adsID) {
  if (m_Init) ZRAdsManager::SP()->HideAds(adsID);
}

void ZRAdsToEXAdsAdpater::ForceUpdatePosition(const std::string& adsID, std::int32_t x, std::int32_t y) {
  if (m_Init) ZRAdsManager::SP()->ForceUpdatePosition(adsID, x, y);
}

ZRAdsCode ZRAdsToEXAdsAdpater::ShowInterstitial() {
  return m_Init ? ZRAdsManager::SP()->ShowAds(EXADSManager::InterstitialAdsID) : ZRAdsCode::Error;
}

ZRAdsCode ZRAdsToEXAdsAdpater::ShowRewardedVideo() {
  return m_Init ? ZRAdsManager::SP()->ShowAds(EXADSManager::RewardedvideoAdsID) : ZRAdsCode::Error;
}

bool ZRAdsToEXAdsAdpater::AdsIsPermission(const std::string& adsID) {
  return m_Init && ZRAdsManager::SP()->AdsIsPermission(adsID);
}

bool ZRAdsToEXAdsAdpater::AdsIsReady(const std::string& adsID) {
  return m_Init && ZRAdsManager::SP()->AdsIsReady(adsID);
}
