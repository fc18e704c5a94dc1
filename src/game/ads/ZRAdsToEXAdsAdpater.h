#pragma once
// The game's ads facade on the plug-in's ads manager. Until Init has run the
// queries answer false and the two shows Error.

#include "game/ads/IADSAdapter.h"

class ZRAdsToEXAdsAdpater : public IADSAdapter {
 public:
  // Once: renames the units for a non-Android build on a "zh-cn" system
  // (`isZhAds`), builds the game's four units and starts the ads manager
  // with them. A failing start (the plug-in refuses) throws
  // engine::java::JavaException and leaves the adapter uninitialised.
  void Init(const std::string& adsConfig, float scaleFactor, bool isZhAds);

  void ShowBanner(const std::string& adsID) override;
  void ShowBanner(const std::string& adsID, engine::Vec2 pos, engine::Camera* camera) override;
  void HideBanner(const std::string& adsID) override;
  void ForceUpdatePosition(const std::string& adsID, std::int32_t x, std::int32_t y) override;
  // The units load themselves.
  void PreLoadInterstitial() override {}
  void PreLoadRewardedVideo() override {}
  Zarn::ZRAdsCode ShowInterstitial() override;
  Zarn::ZRAdsCode ShowRewardedVideo() override;
  bool AdsIsPermission(const std::string& adsID) override;
  bool AdsIsReady(const std::string& adsID) override;

  bool initialised() const { return m_Init; }

  // Seconds after a failed load before a unit tries again, and the least
  // time between two interstitials.
  static constexpr float kReloadSeconds = 45;
  static constexpr float kInterstitialSeconds = 180;

 private:
  bool m_Init = false;
};
