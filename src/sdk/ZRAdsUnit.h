#pragma once
// One ad unit of the plug-in, known to it by its identifier. The base loads
// through the plug-in and, after a failed load, reloads on a repeating timer
// of the framework's scheduler until a load succeeds.
//
// Main thread only: the plug-in's callbacks reach a unit through the ads
// manager, which hands them to the main thread first.

#include <cstdint>
#include <string>

#include "game/ads/ZRAdsCode.h"

namespace ZRPluginSDK {

class ZRADSPlugin;

using Zarn::ZRAdsCode;

class ZRAdsUnit {
 public:
  ZRAdsUnit(std::string adsID, bool isRewardedvideo);
  // The scheduler keeps a unit's timers by address; they go with the unit.
  virtual ~ZRAdsUnit();
  ZRAdsUnit(const ZRAdsUnit&) = delete;
  ZRAdsUnit& operator=(const ZRAdsUnit&) = delete;

  virtual ZRAdsCode ShowAds();
  virtual void HideAds();
  virtual bool AdsIsReady();
  virtual void ForceUpdatePosition(std::int32_t x, std::int32_t y);
  virtual void Destory();
  virtual bool IsPermission();
  virtual void onAdLoaded();
  virtual void onAdFailedToLoad();
  virtual void onAdOpened() {}
  virtual void onAdClosed() {}
  virtual void onAdLeftApplication() {}
  virtual void onAdStarted() {}
  virtual void onAdRewarded(const std::string& /*type*/) {}
  virtual void onAdCompleted() {}

  // Takes the ads plug-in from the plug-in manager and creates the unit there.
  void Create();
  void Load();
  void SetReLoadTime(float time) { m_ReLoadTime = time; }

  bool IsRewardedVideoAds() const { return m_IsRewardedVideoAds; }
  const std::string& AdsID() const { return m_AdsID; }
  bool IsFailed() const { return m_IsFailed; }
  float reLoadTime() const { return m_ReLoadTime; }

 protected:
  void _timerLoadAds(float dlt);

  std::string m_AdsID;
  bool m_IsRewardedVideoAds;
  // Owned by the plug-in manager for the rest of the run; null before Create.
  ZRADSPlugin* m_ZRADSPlugin = nullptr;
  float m_ReLoadTime = 45;
  bool m_IsFailed = false;
};

}  // namespace ZRPluginSDK
