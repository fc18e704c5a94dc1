#include "game/ads/EXADSManager.h"

using Zarn::ZRAdsCode;

void EXADSManager::ShowBanner(const std::string& adsID) {
  if (m_ADSAdapter) m_ADSAdapter->ShowBanner(adsID);
}

void EXADSManager::ShowBanner(const std::string& adsID, engine::Vec2 pos, engine::Camera* camera) {
  if (m_ADSAdapter) m_ADSAdapter->ShowBanner(adsID, pos, camera);
}

void EXADSManager::HideBanner(const std::string& adsID) {
  if (m_ADSAdapter) m_ADSAdapter->HideBanner(adsID);
}

void EXADSManager::ForceUpdatePosition(const std::string& adsID, std::int32_t x, std::int32_t y) {
  if (m_ADSAdapter) m_ADSAdapter->ForceUpdatePosition(adsID, x, y);
}

bool EXADSManager::AdsIsPermission(const std::string& adsID) {
  return m_ADSAdapter && m_ADSAdapter->AdsIsPermission(adsID);
}

bool EXADSManager::AdsIsReady(const std::string& adsID) { return m_ADSAdapter && m_ADSAdapter->AdsIsReady(adsID); }

void EXADSManager::PreLoadInterstitial() {
  if (m_ADSAdapter) m_ADSAdapter->PreLoadInterstitial();
}

void EXADSManager::PreLoadRewardedVideo() {
  if (m_ADSAdapter) m_ADSAdapter->PreLoadRewardedVideo();
}

ZRAdsCode EXADSManager::ShowInterstitial() {
  return m_ADSAdapter ? m_ADSAdapter->ShowInterstitial() : ZRAdsCode::None;
}

ZRAdsCode EXADSManager::ShowRewardedVideo() {
  return m_ADSAdapter ? m_ADSAdapter->ShowRewardedVideo() : ZRAdsCode::None;
}
