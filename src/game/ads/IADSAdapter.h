#pragma once
// What the game's ads facade forwards to: the plug-in's ads, or a stand-in
// that needs no plug-in.

#include <cstdint>
#include <string>

#include "engine/core/math.h"
#include "game/ads/ZRAdsCode.h"

namespace engine {
class Camera;
}

class IADSAdapter {
 public:
  virtual ~IADSAdapter() = default;
  virtual void ShowBanner(const std::string& adsID) = 0;
  // `pos` is a world position when `camera` is set (it maps it to the
  // screen), a screen position otherwise.
  virtual void ShowBanner(const std::string& adsID, engine::Vec2 pos, engine::Camera* camera) = 0;
  virtual void HideBanner(const std::string& adsID) = 0;
  virtual void ForceUpdatePosition(const std::string& adsID, std::int32_t x, std::int32_t y) = 0;
  virtual void PreLoadInterstitial() = 0;
  virtual void PreLoadRewardedVideo() = 0;
  virtual Zarn::ZRAdsCode ShowInterstitial() = 0;
  virtual Zarn::ZRAdsCode ShowRewardedVideo() = 0;
  virtual bool AdsIsPermission(const std::string& adsID) = 0;
  virtual bool AdsIsReady(const std::string& adsID) = 0;
};
