#pragma once
// The one door through which the game's screens reach advertising. Every call
// goes to the installed adapter; without one the calls do nothing and the
// queries answer false / None, so screens may call at any time.
//
// The unit names may gain a "-zh" suffix when the ads start, so callers read
// them at the time of the call and never keep a copy.

#include <cstdint>
#include <memory>
#include <string>

#include "game/ads/IADSAdapter.h"

class EXADSManager {
 public:
  static inline std::string RewardedVideoOver_ADS = "RewardedVideoOverADS";
  static inline std::string BannerAdsID = "banner";
  static inline std::string RectAdsID = "rect";
  static inline std::string InterstitialAdsID = "interstitial";
  static inline std::string RewardedvideoAdsID = "rewardedvideo";

  static void Init(std::unique_ptr<IADSAdapter> adapter) { m_ADSAdapter = std::move(adapter); }
  static IADSAdapter* adapter() { return m_ADSAdapter.get(); }

  static void ShowBanner(const std::string& adsID);
  static void ShowBanner(const std::string& adsID, engine::Vec2 pos, engine::Camera* camera);
  static void HideBanner(const std::string& adsID);
  static void ForceUpdatePosition(const std::string& adsID, std::int32_t x, std::int32_t y);
  static bool AdsIsPermission(const std::string& adsID);
  static bool AdsIsReady(const std::string& adsID);
  static void PreLoadInterstitial();
  static void PreLoadRewardedVideo();
  static Zarn::ZRAdsCode ShowInterstitial();
  static Zarn::ZRAdsCode ShowRewardedVideo();

 private:
  static inline std::unique_ptr<IADSAdapter> m_ADSAdapter;
};
