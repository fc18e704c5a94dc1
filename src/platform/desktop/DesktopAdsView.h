#pragma once
// Draws the desktop plug-in's ads in the game, on a canvas of its own above
// the game's canvases and below the native dialogs: a visible, loaded banner
// or rect unit as a labelled placeholder box centred on the point it was
// placed at (by default banners at the bottom, rects in the middle), and a
// showing interstitial or rewarded video as a full-screen overlay with its
// countdown and a close button. Objects are named "DesktopAd <unit>"; the
// overlay's button is "CloseButton" and its countdown "Countdown".

#include <map>
#include <memory>
#include <string>

#include "engine/core/game_object.h"

namespace Zarn {

class DesktopAds;

class DesktopAdsView : public engine::Component {
 public:
  static constexpr int kSortingOrder = 32000;

  // Makes the (kept across scene loads) view object for `ads`.
  static DesktopAdsView* Create(std::shared_ptr<DesktopAds> ads);

  void Update(float dt) override;

 private:
  void syncBanners(DesktopAds& ads);
  void syncFullScreen(DesktopAds& ads);

  std::weak_ptr<DesktopAds> m_Ads;
  std::map<std::string, engine::WeakRef<engine::GameObject>> m_Banners;
  engine::WeakRef<engine::GameObject> m_Overlay;
  std::string m_OverlayName;
  engine::WeakRef<engine::Component> m_Countdown;
};

}  // namespace Zarn
