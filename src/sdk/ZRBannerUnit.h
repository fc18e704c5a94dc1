#pragma once
// A banner or rect unit: shown without asking whether it is loaded (the
// plug-in shows it once it is), hidden only by HideAds, never reloaded after
// closing.

#include "sdk/ZRAdsUnit.h"

namespace ZRPluginSDK {

class ZRBannerUnit : public ZRAdsUnit {
 public:
  explicit ZRBannerUnit(std::string adsID) : ZRAdsUnit(std::move(adsID), false) {}
  // Always None: a banner show has nothing to report.
  ZRAdsCode ShowAds() override;
};

}  // namespace ZRPluginSDK
