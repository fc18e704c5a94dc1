#pragma once
// An ads adapter that needs no plug-in and answers as if every ad were there:
// a rewarded video ends at once with its reward.

#include "game/ads/IADSAdapter.h"

class AdsDebug : public IADSAdapter {
 public:
  void ShowBanner(const std::string& /*adsID*/) override {}
  void ShowBanner(const std::string& /*adsID*/, engine::Vec2 /*pos*/, engine::Camera* /*camera*/) override {}
  void HideBanner(const std::string& /*adsID*/) override {}
  void ForceUpdatePosition(const std::string& /*adsID*/, std::int32_t /*x*/, std::int32_t /*y*/) override {}
  void PreLoadInterstitial() override {}
  void PreLoadRewardedVideo() override {}
  Zarn::ZRAdsCode ShowInterstitial() override { return Zarn::ZRAdsCode::OK; }
  Zarn::ZRAdsCode ShowRewardedVideo() override;
  bool AdsIsPermission(const std::string& /*adsID*/) override { return true; }
  bool AdsIsReady(const std::string& /*adsID*/) override { return true; }
};
