#pragma once
// The game-side receiver of the ads plug-in's callbacks. The plug-in calls
// them on a thread of its own; a receiver moves their effects onto the main
// thread itself.

#include <string>

namespace ZRPluginSDK {

class IZRADSListener {
 public:
  virtual ~IZRADSListener() = default;
  virtual void onAdLoaded(const std::string& adsID) = 0;
  virtual void onAdFailedToLoad(const std::string& adsID, const std::string& errorReason) = 0;
  virtual void onAdStarted(const std::string& adsID) = 0;
  virtual void onAdOpened(const std::string& adsID) = 0;
  virtual void onAdClosed(const std::string& adsID) = 0;
  virtual void onAdLeftApplication(const std::string& adsID) = 0;
  virtual void onAdRewarded(const std::string& adsID, const std::string& type, float amount) = 0;
  virtual void onAdCompleted(const std::string& adsID) = 0;
};

}  // namespace ZRPluginSDK
