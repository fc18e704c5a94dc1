/*
 * Controls the win and lose panels from creation to removal. Their created methods bind the
 * buttons, and showed passes the view and the handed-over picture to the shared ShowResult. The
 * level buttons call LevelManager and then DelayedClose, which raises the destroy event at the end
 * of the frame. The lose panel also listens for events that add a child view or bring its ad back.
 */
#include "game/screens/GameResultPanels.h"

#include <cstdint>

#include "audio/ZRAudioManager.h"
#include "engine/core/routine.h"
#include "engine/render/sprite.h"
#include "framework/ZRDirector.h"
#include "game/actions/EXEvent.h"
#include "game/ads/EXADSManager.h"
#include "game/flow/LevelManager.h"
#include "game/screens/ScreenEvents.h"
#include "ui/EXUIConfig.h"
#include "ui/ZRUIEvent.h"

using screens_detail::Listen;
using screens_detail::Raise;

namespace {

// Takes the id by value, so the waiting routine needs neither the controller nor its view.
engine::Routine DestroyAtEndOfFrame(std::int32_t uiid) {
  co_await engine::WaitForEndOfFrame{};
  Raise(Zarn::ZRUIEvent::UIDestory, uiid);
}

// On the director, which outlives the scene change the button just started.
void DelayedClose(std::int32_t uiid) {
  if (Zarn::ZRDirector* director = Zarn::ZRDirector::SP()) director->StartRoutine(DestroyAtEndOfFrame(uiid));
}

// Does nothing without an ad box. Without a director the ad is still requested, with a null
// camera.
void ShowRectAds(const engine::WeakRef<engine::RectTransform>& adsBox) {
  engine::RectTransform* box = adsBox.Get();
  if (!box) return;
  const engine::Vec3 p = box->position();
  Zarn::ZRDirector* director = Zarn::ZRDirector::SP();
  EXADSManager::ShowBanner(EXADSManager::RectAdsID, engine::Vec2{p.x, p.y},
                           director ? director->MainCamera() : nullptr);
}

// A template because the two views share no base with these fields; a view type used here needs
// TagImg, AdsBox and audioClip.
template <class View>
void ShowResult(View& view, std::any& userData) {
  if (engine::Image* tag = view.TagImg.Get()) {
    // Without a picture the image is switched off, so it shows nothing left over.
    tag->SetEnabled(userData.has_value());
    if (userData.has_value()) {
      // The pointer form of any_cast gives null for another type instead of throwing, and the
      // image then gets no sprite.
      const auto* sprite = std::any_cast<std::shared_ptr<engine::Sprite>>(&userData);
      tag->SetSprite(sprite ? *sprite : nullptr);
    }
  }
  EXADSManager::HideBanner(EXADSManager::BannerAdsID);
  ShowRectAds(view.AdsBox);
  if (Zarn::ZRAudioManager* audio = Zarn::ZRAudioManager::SP(); audio && view.audioClip)
    audio->PlaySound(view.audioClip, false);
  // The picture of this level must not show on the next result.
  userData.reset();
}

}  // namespace

void GameWinPanelCtrl::created() {
  GameWinPanel* view = m_view.Get();
  Zarn::AddClick(view->HomeBtn, this, &GameWinPanelCtrl::onClickHome);
  Zarn::AddClick(view->NextBtn, this, &GameWinPanelCtrl::onClickNext);
  Zarn::AddClick(view->ResetBtn, this, &GameWinPanelCtrl::onClickReset);
}

void GameWinPanelCtrl::showed() {
  if (GameWinPanel* view = m_view.Get()) ShowResult(*view, m_userData);
}

void GameWinPanelCtrl::destoryed() { EXADSManager::HideBanner(EXADSManager::RectAdsID); }

void GameWinPanelCtrl::onClickHome() {
  LevelManager::SP()->BackLevelScene();
  DelayedClose(m_uivo.UIID);
}

void GameWinPanelCtrl::onClickNext() {
  // With nowhere to go the panel stays: closing it would leave the player on
  // the cleared level, an empty screen.
  if (LevelManager::SP()->NextLevel()) DelayedClose(m_uivo.UIID);
}

void GameWinPanelCtrl::onClickReset() {
  LevelManager::SP()->ResetLevel();
  DelayedClose(m_uivo.UIID);
}

void GameLosePanelCtrl::created() {
  // Both events are tied to this controller and dropped again in destoryed.
  Listen(EXEvent::EXUI_GameUI_AddChild, this, &GameLosePanelCtrl::onAddChild);
  Listen(EXEvent::ShowRectADS, this, &GameLosePanelCtrl::onShowRectADS);
  GameLosePanel* view = m_view.Get();
  Zarn::AddClick(view->HomeBtn, this, &GameLosePanelCtrl::onClickHome);
  Zarn::AddClick(view->ResetBtn, this, &GameLosePanelCtrl::onClickReset);
  if (engine::Button* b = view->TipBtn.Get()) b->onClick.Add({this, &GameLosePanelCtrl::onClickTip});
}

void GameLosePanelCtrl::showed() {
  if (GameLosePanel* view = m_view.Get()) ShowResult(*view, m_userData);
}

void GameLosePanelCtrl::destoryed() {
  EXADSManager::HideBanner(EXADSManager::RectAdsID);
  // Without this the events could still call a controller that is gone.
  screens_detail::StopListening(this);
  ZRUICtrlTemplate::destoryed();
}

void GameLosePanelCtrl::onAddChild(const std::string&, std::span<const std::any> args) {
  GameLosePanel* view = m_view.Get();
  Zarn::ZRUIBaseView* child = args.empty() ? nullptr : Zarn::ZRUIBaseView::FromBox(args[0]);
  // The view itself is refused because an object cannot become its own parent.
  if (!view || !child || child == view) return;
  child->transform().SetParent(&view->transform(), false);
  child->transform().SetAsLastSibling();
}

// Puts back the ad that onClickTip hides.
void GameLosePanelCtrl::onShowRectADS(const std::string&, std::span<const std::any>) {
  if (GameLosePanel* view = m_view.Get()) ShowRectAds(view->AdsBox);
}

void GameLosePanelCtrl::onClickHome() {
  LevelManager::SP()->BackLevelScene();
  DelayedClose(m_uivo.UIID);
}

void GameLosePanelCtrl::onClickReset() {
  LevelManager::SP()->ResetLevel();
  DelayedClose(m_uivo.UIID);
}

// The panel stays open beneath the tip, so only its ad is taken away; there is no DelayedClose
// here.
void GameLosePanelCtrl::onClickTip() {
  EXADSManager::HideBanner(EXADSManager::RectAdsID);
  Raise(Zarn::ZRUIEvent::UIShow, EXUIConfig::TipPanel);
}
