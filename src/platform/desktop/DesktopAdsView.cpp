/*
 * Mirrors the state of a DesktopAds object in UI objects, once per Update. The ad countdown
 * advances first, then the banner boxes are matched to VisibleBanners and the overlay to Showing:
 * missing objects are built, stale ones destroyed and kept ones updated. Objects are held through
 * weak references, so one destroyed elsewhere is noticed and rebuilt. User input flows back only
 * through the Close button, which calls EndFullScreen.
 */
#include "platform/desktop/DesktopAdsView.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/application.h"
#include "engine/render/sorting_layers.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/raycaster.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "framework/ZREngineConfig.h"
#include "platform/desktop/DesktopAds.h"
#include "ui/ZROverlayCanvas.h"

namespace Zarn {

namespace {

using engine::Vec2;

// Equal anchors give a box of its own size at a point of the parent; anchors {0, 0} and {1, 1} tie
// it to the parent's full area, and callers then leave the size at zero.
engine::RectTransform& Rect(const std::string& name, engine::Transform& parent, Vec2 anchorMin, Vec2 anchorMax,
                            Vec2 pos, Vec2 size) {
  engine::RectTransform& rt = engine::CreateUiObject(name, &parent);
  rt.SetAnchorMin(anchorMin);
  rt.SetAnchorMax(anchorMax);
  rt.SetSizeDelta(size);
  rt.SetAnchoredPosition(pos);
  return rt;
}

// The floor of 10 keeps labels legible at small scales: 24 at a scale of 0.3 rounds to 7 and
// becomes 10.
int FontSize(float designSize, float scale) { return std::max(10, static_cast<int>(std::lround(designSize * scale))); }

std::string CountdownText(const DesktopAds::FullScreen& ad) {
  // Rounds up, so 4.2 seconds left reads 5 and 0.3 reads 1; the text does not show 0 while the ad
  // is still running.
  const int seconds = std::max(1, static_cast<int>(std::ceil(ad.remaining)));
  return (ad.rewarded ? "Reward in " : "Closes in ") + std::to_string(seconds) + " s";
}

}  // namespace

// The view stores ads as a weak_ptr, so the caller has to keep a shared_ptr of its own for as long
// as the ads should be drawn.
DesktopAdsView* DesktopAdsView::Create(std::shared_ptr<DesktopAds> ads) {
  engine::RectTransform& root = engine::CreateUiObject("DesktopAds");
  engine::DontDestroyOnLoad(&root.gameObject());
  AddOverlayCanvas(root, kSortingOrder);
  root.gameObject().AddComponent<engine::GraphicRaycaster>();
  auto& view = root.gameObject().AddComponent<DesktopAdsView>();
  view.m_Ads = std::move(ads);
  return &view;
}

void DesktopAdsView::Update(float dt) {
  std::shared_ptr<DesktopAds> ads = m_Ads.lock();
  if (!ads) return;
  // Runs before the syncs, so an ad whose time ends in this frame loses its overlay in the same
  // frame.
  ads->Advance(dt);
  syncBanners(*ads);
  syncFullScreen(*ads);
}

void DesktopAdsView::syncBanners(DesktopAds& ads) {
  const float screenW = static_cast<float>(engine::Screen::width());
  const float screenH = static_cast<float>(engine::Screen::height());
  const std::vector<DesktopAds::Banner> banners = ads.VisibleBanners();
  // Drops entries whose banner is hidden, not loaded or removed, and entries whose object is
  // already gone. erase returns the next iterator, so only kept entries advance it by hand.
  for (auto it = m_Banners.begin(); it != m_Banners.end();) {
    const bool keep = std::any_of(banners.begin(), banners.end(), [&](const auto& b) { return b.name == it->first; });
    if (keep && it->second.Get()) {
      ++it;
      continue;
    }
    if (engine::GameObject* go = it->second.Get()) engine::Destroy(go);
    it = m_Banners.erase(it);
  }
  for (const DesktopAds::Banner& b : banners) {
    engine::GameObject* go = m_Banners[b.name].Get();
    if (!go) {
      engine::RectTransform& box = Rect("DesktopAd " + b.name, transform(), {0, 0}, {0, 0}, {}, b.sizePx);
      auto& image = box.gameObject().AddComponent<engine::Image>();
      image.SetColor({0.98f, 0.78f, 0.25f, 0.92f});
      // Taps pass through the placeholder to the game beneath it.
      image.SetRaycastTarget(false);
      engine::RectTransform& text = Rect("Label", box, {0, 0}, {1, 1}, {}, {});
      text.SetOffsetMin({4, 2});
      text.SetOffsetMax({-4, -2});
      AddOverlayLabel(text, "AD · " + b.name + " (placeholder)", FontSize(24, ads.scaleFactor()), {0.25f, 0.16f, 0.02f, 1});
      go = &box.gameObject();
      m_Banners[b.name] = go;
    }
    // Size and position are set again on each sync, so a moved unit or a resized window takes
    // effect without rebuilding. The cast relies on the object having been made by Rect.
    auto* rt = static_cast<engine::RectTransform*>(&go->transform());
    rt->SetSizeDelta(b.sizePx);
    // Placed coordinates count down from the top, while the UI counts up from the bottom-left: y =
    // 50 on a 1080-pixel screen becomes 1030. A default banner 150 pixels high is centred at 75,
    // which rests it on the bottom edge.
    Vec2 centre;
    if (b.placed)
      centre = {static_cast<float>(b.x), screenH - static_cast<float>(b.y)};
    else
      centre = b.rect ? Vec2{screenW / 2, screenH / 2} : Vec2{screenW / 2, b.sizePx.y / 2};
    rt->SetAnchoredPosition(centre);
  }
}

void DesktopAdsView::syncFullScreen(DesktopAds& ads) {
  const std::optional<DesktopAds::FullScreen> showing = ads.Showing();
  engine::GameObject* overlay = m_Overlay.Get();
  // A different unit needs a new overlay, since the title and name are written only when it is
  // built; for the same unit just the countdown changes.
  if (overlay && (!showing || showing->name != m_OverlayName)) {
    engine::Destroy(overlay);
    m_Overlay = nullptr;
    overlay = nullptr;
  }
  if (!showing) return;
  const float s = ads.scaleFactor();
  if (!overlay) {
    engine::RectTransform& root = Rect("DesktopAd " + showing->name, transform(), {0, 0}, {1, 1}, {}, {});
    root.SetOffsetMin({0, 0});
    root.SetOffsetMax({0, 0});
    // Takes every tap: nothing under a full-screen ad can be touched.
    root.gameObject().AddComponent<engine::Image>().SetColor({0.05f, 0.06f, 0.1f, 1});
    AddOverlayLabel(Rect("Kind", root, {0.5f, 1}, {0.5f, 1}, {0, -160 * s}, {600 * s, 60 * s}),
          showing->rewarded ? "Rewarded video (simulated)" : "Interstitial ad (simulated)", FontSize(34, s),
          engine::Color::White());
    engine::RectTransform& screen = Rect("Screen", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 40 * s}, {520 * s, 300 * s});
    auto& picture = screen.gameObject().AddComponent<engine::Image>();
    picture.SetColor({0.25f, 0.36f, 0.62f, 1});
    picture.SetRaycastTarget(false);
    AddOverlayLabel(Rect("Label", screen, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {500 * s, 80 * s}), showing->name, FontSize(30, s),
          engine::Color::White());
    engine::Text& countdown = AddOverlayLabel(Rect("Countdown", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -170 * s}, {520 * s, 60 * s}),
                                    CountdownText(*showing), FontSize(32, s), {1, 0.9f, 0.55f, 1});
    // Anchored to the top-right corner, so negative offsets move it inwards: at s = 1 its centre
    // is 110 pixels from the right edge and 70 from the top.
    engine::RectTransform& close = Rect("CloseButton", root, {1, 1}, {1, 1}, {-110 * s, -70 * s}, {170 * s, 76 * s});
    close.gameObject().AddComponent<engine::Image>().SetColor({0.9f, 0.9f, 0.92f, 1});
    auto& button = close.gameObject().AddComponent<engine::Button>();
    button.SetTransition(engine::SelectableTransition::None);
    // A weak pointer keeps the button from extending the life of the ads. The handler only ends
    // the ad; a later sync destroys the overlay, so the button is not destroyed inside its own
    // click.
    std::weak_ptr<DesktopAds> weak = m_Ads;
    button.onClick.Add(engine::Event<>::Handler::FromCallable([weak] {
      if (auto a = weak.lock()) a->EndFullScreen(false);
    }));
    AddOverlayLabel(Rect("Label", close, {0, 0}, {1, 1}, {}, {}), "Close", FontSize(28, s), {0.12f, 0.12f, 0.15f, 1});
    m_Overlay = &root.gameObject();
    m_OverlayName = showing->name;
    m_Countdown = &countdown;
    overlay = &root.gameObject();
  }
  if (auto* text = dynamic_cast<engine::Text*>(m_Countdown.Get())) text->SetText(CountdownText(*showing));
}

}  // namespace Zarn
