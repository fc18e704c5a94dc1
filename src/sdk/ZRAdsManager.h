#pragma once
// The ads manager: owns the game's ad units by identifier, starts the
// plug-in's ads, and is the plug-in's listener. Every callback is handed to
// the main thread through the framework's main-thread queue (Loom) and looks
// its unit up only when it runs there, so the unit table, the units and the
// scheduler are touched by the main thread alone.
//
// On "RemoveADS" every unit but the rewarded videos is destroyed in the
// plug-in and dropped; units initialised later are skipped likewise.

#include <any>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"
#include "game/ads/ZRAdsCode.h"
#include "sdk/IZRADSListener.h"
#include "sdk/ZRAdsUnit.h"

namespace engine {
class Camera;
}

namespace ZRPluginSDK {

class ZRAdsManager : public IZRADSListener {
 public:
  static inline const std::string Remove_ADS = "RemoveADS";
  static inline const std::string RewardedVideoOver_ADS = "RewardedVideoOverADS";

  // Created on first use (on the main thread: it subscribes to the bus).
  static ZRAdsManager* SP();

  // Starts the plug-in's ads, becomes its listener, and creates and loads
  // each unit of `list` in order before adding it to the table.
  void Init(std::vector<std::unique_ptr<ZRAdsUnit>> list, const std::string& adsConfig, float scaleFactor);

  ZRAdsCode ShowAds(const std::string& adsID);
  // `pos` is converted to screen pixels from the top-left corner and the
  // unit moved there after it is shown.
  ZRAdsCode ShowAds(const std::string& adsID, engine::Vec2 pos, const engine::Camera* camera);
  void HideAds(const std::string& adsID);
  bool AdsIsReady(const std::string& adsID);
  bool AdsIsPermission(const std::string& adsID);
  void ForceUpdatePosition(const std::string& adsID, std::int32_t x, std::int32_t y);

  // Any thread: each is queued onto the main thread.
  void onAdLoaded(const std::string& adsID) override;
  void onAdFailedToLoad(const std::string& adsID, const std::string& errorReason) override;
  void onAdStarted(const std::string& adsID) override;
  void onAdOpened(const std::string& adsID) override;
  void onAdClosed(const std::string& adsID) override;
  void onAdLeftApplication(const std::string& adsID) override;
  void onAdRewarded(const std::string& adsID, const std::string& type, float amount) override;
  void onAdCompleted(const std::string& adsID) override;

  // Read access for diagnostics and tests.
  ZRAdsUnit* FindUnit(const std::string& adsID) const;
  std::size_t unitCount() const { return m_ADSUnits.size(); }
  bool removeAds() const { return m_removeAds; }

 private:
  ZRAdsManager();
  ZRAdsUnit* lookup(const std::string& adsID);
  void onRemoveADS(const std::string& tag, std::span<const std::any> args);
  // Runs `step` with the unit named `adsID` on the main thread, if the unit
  // is in the table by then.
  template <class Step>
  static void onMainThread(const std::string& adsID, Step step);

  std::unordered_map<std::string, std::unique_ptr<ZRAdsUnit>> m_ADSUnits;
  bool m_removeAds = false;
  ZRAdsUnit* m_ZRAdsUnit = nullptr;
};

}  // namespace ZRPluginSDK
