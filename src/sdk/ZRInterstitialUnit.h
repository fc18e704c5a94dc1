#pragma once
// An interstitial unit with a minimum interval between shows. Without
// automatic showing (the game's setting) a request is answered None while the
// interval runs; once it has passed the unit is due, and the next request
// that finds an ad loaded shows it and starts the next interval from 0. A
// request that finds no ad loaded answers NoReady and leaves the unit due.
// With automatic showing the unit shows by itself whenever the interval has
// passed and an ad is loaded.

#include "sdk/ZRAdsUnit.h"

namespace ZRPluginSDK {

class ZRInterstitialUnit : public ZRAdsUnit {
 public:
  explicit ZRInterstitialUnit(std::string adsID) : ZRAdsUnit(std::move(adsID), false) {}

  // `time` in seconds; 0 or less means no interval.
  void Init(bool autoShow, float time);

  ZRAdsCode ShowAds() override;
  void onAdLoaded() override { ZRAdsUnit::onAdLoaded(); }
  void onAdFailedToLoad() override { ZRAdsUnit::onAdFailedToLoad(); }
  // Fetches the next interstitial.
  void onAdClosed() override { Load(); }
  void onAdOpened() override {}

  bool timing() const { return m_Timing; }
  bool timeFull() const { return m_TimeFull; }
  float curTime() const { return m_CurTime; }

 private:
  void _interstitialTime(float dlt);
  ZRAdsCode _showInterstitial();

  bool m_TimeFullAuto = false;
  float m_FullTime = 0;
  bool m_Timing = false;
  float m_CurTime = 0;
  bool m_TimeFull = false;
};

}  // namespace ZRPluginSDK
