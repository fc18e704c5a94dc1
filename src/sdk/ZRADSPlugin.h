#pragma once
// The ads plug-in as the game sees it: every operation names the unit by the
// identifier the plug-in knows it under; positions and sizes are screen
// pixels.

#include <cstdint>
#include <string>

namespace ZRPluginSDK {

class ZRADSPlugin {
 public:
  virtual ~ZRADSPlugin() = default;
  virtual void Create(const std::string& name) = 0;
  virtual void CreateCustom(const std::string& name, std::int32_t x, std::int32_t y, std::int32_t width,
                            std::int32_t height) = 0;
  virtual void LoadAds(const std::string& name) = 0;
  virtual void ShowAds(const std::string& name) = 0;
  virtual void HideAds(const std::string& name) = 0;
  virtual bool AdsIsReady(const std::string& name) = 0;
  // `x` from the left edge, `y` from the top edge of the screen.
  virtual void ForceUpdatePosition(const std::string& name, std::int32_t x, std::int32_t y) = 0;
  virtual void Destory(const std::string& name) = 0;
  virtual bool IsPermission(const std::string& name) = 0;
};

}  // namespace ZRPluginSDK
