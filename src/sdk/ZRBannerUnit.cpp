#include "sdk/ZRBannerUnit.h"

#include "sdk/ZRADSPlugin.h"

namespace ZRPluginSDK {

ZRAdsCode ZRBannerUnit::ShowAds() {
  if (m_ZRADSPlugin) m_ZRADSPlugin->ShowAds(m_AdsID);
  return ZRAdsCode::None;
}

}  // namespace ZRPluginSDK
