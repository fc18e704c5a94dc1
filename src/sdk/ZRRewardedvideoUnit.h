#pragma once
// A rewarded-video unit. The end of a video is reported only through the
// reward callback: "RewardedVideoOverADS" is raised with true for the reward
// type "complete" and with false for any other type; a video closed without
// a reward callback raises nothing.

#include "sdk/ZRAdsUnit.h"

namespace ZRPluginSDK {

class ZRRewardedvideoUnit : public ZRAdsUnit {
 public:
  explicit ZRRewardedvideoUnit(std::string adsID) : ZRAdsUnit(std::move(adsID), true) {}

  ZRAdsCode ShowAds() override;
  void onAdLoaded() override { ZRAdsUnit::onAdLoaded(); }
  void onAdFailedToLoad() override { ZRAdsUnit::onAdFailedToLoad(); }
  // Fetches the next video.
  void onAdClosed() override { Load(); }
  void onAdStarted() override {}
  void onAdRewarded(const std::string& type) override;

 private:
  void _rewardedVideoOver(bool isOK);
};

}  // namespace ZRPluginSDK
