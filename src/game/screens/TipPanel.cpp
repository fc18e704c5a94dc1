/*
 * Runs the tip and answer panels. A tap on a locked item starts a rewarded video, whose result
 * returns to a handler that records the unlock in the player's progress and then refreshes the
 * buttons. The tip has to be unlocked before the answer button reacts, and an unlocked answer
 * opens the answer panel in place of the tip panel. That panel copies the level's pages when shown
 * and steps through them with m_page, which is kept in range by updatePageBtn and updateTip
 * together.
 */
#include "game/screens/TipPanel.h"

#include <memory>

#include "data/AnswerVoCfgMgr.h"
#include "data/EXUserDataManager.h"
#include "data/TipVoCfgMgr.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/sprite.h"
#include "engine/tween/tween.h"
#include "game/actions/EXEvent.h"
#include "game/actions/EXHelpUtils.h"
#include "game/ads/AdsUtils.h"
#include "game/flow/LevelManager.h"
#include "game/screens/ScreenEvents.h"
#include "ui/EXUIConfig.h"
#include "ui/ZRImageGray.h"
#include "ui/ZRUIEvent.h"

using screens_detail::Arg;
using screens_detail::Raise;

// OutBack overshoots full size a little before settling. The scale is set to zero first so that a
// panel shown again starts from nothing, not from the size its last entry left. A null body is
// ignored.
void PopIn(engine::RectTransform* body) {
  if (!body) return;
  body->SetLocalScale({0, 0, 0});
  engine::Tweens::Of().ScaleTo(*body, {1, 1, 1}, 0.3f).SetEase(engine::Ease::OutBack);
}

namespace {

void SetActive(const engine::WeakRef<Zarn::ZRButtonScale>& btn, bool active) {
  if (Zarn::ZRButtonScale* b = btn.Get()) b->gameObject().SetActive(active);
}

}  // namespace

// The event goes out before the base class closes the view.
void TipPanel::CloseView() {
  Raise(EXEvent::ShowRectADS);
  ZRUIBaseView::CloseView();
}

void TipPanelCtrl::created() {
  ZRUICtrlTemplate::created();
  TipPanel* view = m_view.Get();
  Zarn::AddClick(view->getTipBtn, this, &TipPanelCtrl::onClickGetTip);
  Zarn::AddClick(view->getAnswerBtn, this, &TipPanelCtrl::onClickGetAnswer);
  Zarn::AddClick(view->showAnswerBtn, this, &TipPanelCtrl::onShowAnswer);
}

// Without a current level it stops before the entry animation, leaving the contents as they were.
// A level with no saved data is treated as a default record.
void TipPanelCtrl::showed() {
  TipPanel* view = m_view.Get();
  const LevelVo* level = LevelManager::SP()->CurLevelVo();
  if (!view) return;
  if (!level) {
    engine::Log::Errorf("TipPanel: there is no current level to show the tip of");
    return;
  }
  const UserLevelData data = EXUserDataManager::SP()->GetLevelData(level->ID).value_or(UserLevelData{});
  updateTip(data.IsTip, level->AnswerID);
  updateAnswer(data.IsAnswer);
  PopIn(view->box.Get());
}

// A missing table row is logged and shown as empty text, so the tip of an earlier level does not
// remain. The text is filled before its box is switched on.
void TipPanelCtrl::updateTip(bool isTip, std::int32_t answerID) {
  TipPanel* view = m_view.Get();
  if (!view) return;
  if (isTip) {
    const TipVo* tip = TipVoCfgMgr::SP()->GetConfig(answerID);
    if (!tip) engine::Log::Errorf("TipPanel: the tip table has no row for AnswerID {}", answerID);
    if (engine::Text* text = view->tipTxt.Get()) text->SetText(tip ? tip->GetLang(EXHelpUtils::SystemLanguage()) : "");
  }
  if (engine::GameObject* box = view->tipBox.Get()) box->SetActive(isTip);
  SetActive(view->getTipBtn, !isTip);
  banAnswerBtn(isTip);
}

// Despite the name, true enables the button: the answer can be asked for once the tip is unlocked.
// The grey images in its children are switched along with it, so that its look matches whether it
// reacts.
void TipPanelCtrl::banAnswerBtn(bool isTip) {
  TipPanel* view = m_view.Get();
  Zarn::ZRButtonScale* btn = view ? view->getAnswerBtn.Get() : nullptr;
  if (!btn) return;
  btn->SetInteractable(isTip);
  std::vector<Zarn::ZRImageGray*> greys;
  btn->gameObject().GetComponentsInChildren(greys);
  for (Zarn::ZRImageGray* grey : greys) grey->SetIsGray(!isTip);
}

// Exactly one of the two buttons is active: the one that unlocks the answer or the one that opens
// it.
void TipPanelCtrl::updateAnswer(bool isAnswer) {
  TipPanel* view = m_view.Get();
  if (!view) return;
  SetActive(view->getAnswerBtn, !isAnswer);
  SetActive(view->showAnswerBtn, isAnswer);
}

// Nothing is unlocked here; that waits for the result in onTipHandle.
void TipPanelCtrl::onClickGetTip() {
  AdsUtils::SP()->ShowRewardedVideo(Zarn::ZREventHandler(this, &TipPanelCtrl::onTipHandle));
}

void TipPanelCtrl::onClickGetAnswer() {
  AdsUtils::SP()->ShowRewardedVideo(Zarn::ZREventHandler(this, &TipPanelCtrl::onAnswerHandle));
}

// The first argument says whether the reward was earned, and a missing or mistyped one counts as
// no. The level is looked up when the result arrives, not when the button was tapped. Progress is
// changed before the view, so the unlock holds even if the view is gone by then and updateTip does
// nothing.
void TipPanelCtrl::onTipHandle(const std::string& tag, std::span<const std::any> args) {
  if (!Arg<bool>(tag, args, 0, false)) return;
  const LevelVo* level = LevelManager::SP()->CurLevelVo();
  if (!level) return;
  EXUserDataManager::SP()->ChangeLevelDataTip(level->ID);
  updateTip(true, level->AnswerID);
}

void TipPanelCtrl::onAnswerHandle(const std::string& tag, std::span<const std::any> args) {
  if (!Arg<bool>(tag, args, 0, false)) return;
  const LevelVo* level = LevelManager::SP()->CurLevelVo();
  if (!level) return;
  EXUserDataManager::SP()->ChangeLevelDataAnswer(level->ID);
  updateAnswer(true);
  // Goes straight on to the answer, sparing the player a second tap.
  onShowAnswer();
}

void TipPanelCtrl::onShowAnswer() {
  Raise(Zarn::ZRUIEvent::UIShow, EXUIConfig::AnswerPanel);
  Raise(Zarn::ZRUIEvent::UIHide, EXUIConfig::TipPanel);
}

void AnswerPanelCtrl::created() {
  ZRUICtrlTemplate::created();
  // The page is reset here and not in showed, so a panel that is hidden and shown again returns to
  // the page it was on.
  m_page = 0;
  AnswerPanel* view = m_view.Get();
  Zarn::AddClick(view->NextBtn, this, &AnswerPanelCtrl::onClickNextBtn);
  Zarn::AddClick(view->PreBtn, this, &AnswerPanelCtrl::onClickPreBtn);
}

// The old pages are dropped first, so a level without answer rows shows none of the previous
// level's. The group is copied, which lets destoryed clear the list without touching the table.
void AnswerPanelCtrl::showed() {
  ZRUICtrlTemplate::showed();
  m_Lists.clear();
  if (const LevelVo* level = LevelManager::SP()->CurLevelVo()) {
    if (const auto* group = AnswerVoCfgMgr::SP()->GetGroup(level->AnswerID))
      m_Lists = *group;
    else
      engine::Log::Errorf("AnswerPanel: the answer table has no rows for AnswerID {}", level->AnswerID);
  }
  updatePageBtn();
  updateTip();
  if (AnswerPanel* view = m_view.Get()) PopIn(view->Box.Get());
}

void AnswerPanelCtrl::destoryed() {
  ZRUICtrlTemplate::destoryed();
  m_Lists.clear();
}

// Pulls m_page into range while choosing the buttons. With three pages, page 0 offers only next,
// page 1 both, and page 2 only previous; a page of 5 becomes 2. With fewer than two pages it hides
// both and returns without correcting m_page, which is left to updateTip.
void AnswerPanelCtrl::updatePageBtn() {
  AnswerPanel* view = m_view.Get();
  if (!view) return;
  const auto count = static_cast<std::int32_t>(m_Lists.size());
  if (count < 2) {
    SetActive(view->NextBtn, false);
    SetActive(view->PreBtn, false);
    return;
  }
  if (m_page <= 0) {
    m_page = 0;
    SetActive(view->NextBtn, true);
    SetActive(view->PreBtn, false);
  } else if (m_page < count - 1) {
    SetActive(view->NextBtn, true);
    SetActive(view->PreBtn, true);
  } else {
    m_page = count - 1;
    SetActive(view->NextBtn, false);
    SetActive(view->PreBtn, true);
  }
}

// With no pages the picture and text stay as they are, and the range checks below would have
// nothing to point at.
void AnswerPanelCtrl::updateTip() {
  AnswerPanel* view = m_view.Get();
  if (!view || m_Lists.empty()) return;
  // A page kept from a level with more pages points past this level's last one.
  if (m_page >= static_cast<std::int32_t>(m_Lists.size())) m_page = static_cast<std::int32_t>(m_Lists.size()) - 1;
  if (m_page < 0) m_page = 0;
  const AnswerVo& page = m_Lists[static_cast<std::size_t>(m_page)];
  const std::string lang = EXHelpUtils::SystemLanguage();
  if (engine::Image* image = view->TipImg.Get()) {
    const std::string path = page.GetTipImg(lang);
    engine::Resources& resources = engine::Engine::Current().resources();
    // A failed load is logged and the text is still set, so the page remains readable without its
    // picture.
    std::shared_ptr<engine::Sprite> sprite = resources.Load<engine::Sprite>(path);
    if (!sprite)
      engine::Log::Errorf("AnswerPanel: cannot load the answer picture '{}': {}", path, resources.lastError());
    image->SetSprite(std::move(sprite));
  }
  if (engine::Text* text = view->TipText.Get()) text->SetText(page.GetLang(lang));
}

// Steps without checking the range, so updatePageBtn has to run next to correct it before
// updateTip reads the page.
void AnswerPanelCtrl::onClickNextBtn() {
  m_page += 1;
  updatePageBtn();
  updateTip();
}

void AnswerPanelCtrl::onClickPreBtn() {
  m_page -= 1;
  updatePageBtn();
  updateTip();
}
