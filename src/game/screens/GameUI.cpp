/*
 * Drives the in-level HUD: other code steers it through bus events, and its own button taps go out
 * as events in turn. created subscribes the handlers and hooks the buttons, and destoryed undoes
 * the subscriptions and the shared drag layer. The stage-button box is hidden for as long as any
 * bit of m_VisbleTag is set, so independent callers can hide it without undoing one another. Two
 * small components show the current level's number and title picture, which they read from
 * LevelManager themselves.
 */
#include "game/screens/GameUI.h"

#include "audio/EXAtlasManager.h"
#include "data/EXUserDataManager.h"
#include "game/actions/EXEvent.h"
#include "game/actions/EXHelpUtils.h"
#include "game/flow/LevelManager.h"
#include "game/screens/ScreenEvents.h"
#include "ui/EXUIConfig.h"
#include "ui/ZRUIEvent.h"

using screens_detail::Arg;
using screens_detail::Listen;
using screens_detail::Raise;

namespace {

// Skips a reference that resolves to nothing, so a template may leave the button out.
void SetActive(const engine::WeakRef<Zarn::ZRButtonScale>& btn, bool active) {
  if (Zarn::ZRButtonScale* b = btn.Get()) b->gameObject().SetActive(active);
}

}  // namespace

// Starts with no reason to hide the box, then subscribes before touching the view. Each Listen
// names this controller as owner, which is what lets destoryed drop them all with one call.
void GameUICtrl::created() {
  m_VisbleTag = 0;
  Listen(EXEvent::EXUI_GameUI_UpdateStageBtn, this, &GameUICtrl::onUpdateStageBtn);
  Listen(EXEvent::EXUI_GameUI_UpdateTipBtn, this, &GameUICtrl::onUpdateTipBtn);
  // The name is overloaded, so the cast picks the event form; without it the handler type could
  // not be deduced.
  Listen(EXEvent::EXUI_GameUI_VisbleStageBtnBox, this,
         static_cast<void (GameUICtrl::*)(const std::string&, std::span<const std::any>)>(
             &GameUICtrl::onVisbleStageBtnBox));
  Listen(EXEvent::EXUI_GameUI_AddChild, this, &GameUICtrl::onAddChild);
  Listen(EXEvent::GameTouchBan, this, &GameUICtrl::onGameTouchBan);

  GameUI* view = m_view.Get();
  // If the view's transform is not a RectTransform the cast gives null, the same value that
  // destoryed passes to clear the layer.
  EXHelpUtils::SetItemDragLayer(dynamic_cast<engine::RectTransform*>(&view->transform()));
  if (auto* b = view->PreStageBtn.Get()) b->onClick.Add({this, &GameUICtrl::onClickPreStage});
  if (auto* b = view->NextStageBtn.Get()) b->onClick.Add({this, &GameUICtrl::onClickNextStage});
  if (auto* b = view->TipBtn.Get()) b->onClick.Add({this, &GameUICtrl::onClickTipBtn});
  if (auto* b = view->MenuBtn.Get()) b->onClick.Add({this, &GameUICtrl::onClickMenuBtn});
  // The handler ignores its arguments, so it can be called directly to light the tip button for a
  // level whose tip or answer is already unlocked.
  onUpdateTipBtn({}, {});
}

void GameUICtrl::destoryed() {
  EXHelpUtils::SetItemDragLayer(nullptr);
  screens_detail::StopListening(this);
}

// Only ever switches to the lit sprite. A level with no saved data, or with neither tip nor answer
// unlocked, leaves the button's picture as it is.
void GameUICtrl::onUpdateTipBtn(const std::string&, std::span<const std::any>) {
  GameUI* view = m_view.Get();
  const LevelVo* level = LevelManager::SP()->CurLevelVo();
  if (!view || !level) return;
  std::optional<UserLevelData> data = EXUserDataManager::SP()->GetLevelData(level->ID);
  if (!data || !(data->IsTip || data->IsAnswer)) return;
  Zarn::ZRButtonScale* tip = view->TipBtn.Get();
  if (!tip) return;
  if (auto* image = tip->gameObject().GetComponent<engine::Image>()) image->SetSprite(view->TipLight);
}

// The first argument is the position among the stages: 0 shows only the next button, 1 shows both,
// 2 shows only the previous one. Any other value hides both, and so does a missing argument, which
// reads as -1.
void GameUICtrl::onUpdateStageBtn(const std::string& tag, std::span<const std::any> args) {
  GameUI* view = m_view.Get();
  if (!view) return;
  const std::int32_t state = Arg<std::int32_t>(tag, args, 0, -1);
  bool pre = false;
  bool next = false;
  switch (state) {
    case 0:
      next = true;
      break;
    case 1:
      pre = next = true;
      break;
    case 2:
      pre = true;
      break;
    default:
      // -1 is sent for a level of one stage.
      break;
  }
  SetActive(view->PreStageBtn, pre);
  SetActive(view->NextStageBtn, next);
}

// Without arguments this reads as visible with mask 0, which changes no bit and just applies the
// current state again.
void GameUICtrl::onVisbleStageBtnBox(const std::string& tag, std::span<const std::any> args) {
  onVisbleStageBtnBox(Arg<bool>(tag, args, 0, true), Arg<std::int32_t>(tag, args, 1, 0));
}

// Each mask bit is one reason to hide the box. With masks 1 and 2: hiding by both makes the tag 3,
// showing by 1 leaves 2 and the box stays hidden, and showing by 2 gives 0 and the box appears. A
// caller must therefore show with the same mask it hid with.
void GameUICtrl::onVisbleStageBtnBox(bool visible, std::int32_t mask) {
  if (visible)
    m_VisbleTag &= ~mask;
  else
    m_VisbleTag |= mask;
  GameUI* view = m_view.Get();
  if (engine::GameObject* box = view ? view->StageBtnBox.Get() : nullptr) box->SetActive(m_VisbleTag == 0);
}

// The host side of EXHostPlacedView::Show. The view itself is refused as a child, since it cannot
// be its own parent; the newest child becomes the last sibling.
void GameUICtrl::onAddChild(const std::string&, std::span<const std::any> args) {
  GameUI* view = m_view.Get();
  Zarn::ZRUIBaseView* child = args.empty() ? nullptr : Zarn::ZRUIBaseView::FromBox(args[0]);
  if (!view || !child || child == view) return;
  child->transform().SetParent(&view->transform(), false);
  child->transform().SetAsLastSibling();
}

// The argument means that touch is allowed, the reverse of what the event's name suggests, and a
// missing one allows it. Only the two stage buttons are affected, and whether they are shown stays
// up to onUpdateStageBtn.
void GameUICtrl::onGameTouchBan(const std::string& tag, std::span<const std::any> args) {
  GameUI* view = m_view.Get();
  if (!view) return;
  const bool allowed = Arg<bool>(tag, args, 0, true);
  if (auto* b = view->NextStageBtn.Get()) b->SetEnabled(allowed);
  if (auto* b = view->PreStageBtn.Get()) b->SetEnabled(allowed);
}

// Hides the box before asking for the stage change, so a listener that shows it again in response
// has the last word. Nothing in this controller clears the switch bit by itself; that takes a
// visible event with the same mask.
void GameUICtrl::onClickPreStage() {
  onVisbleStageBtnBox(false, EXHelpUtils::StageVisbleBox_Switch_Mask);
  Raise(EXEvent::ChangeStage, std::int32_t{-1});
}

void GameUICtrl::onClickNextStage() {
  onVisbleStageBtnBox(false, EXHelpUtils::StageVisbleBox_Switch_Mask);
  Raise(EXEvent::ChangeStage, std::int32_t{1});
}

void GameUICtrl::onClickTipBtn() { Raise(Zarn::ZRUIEvent::UIShow, EXUIConfig::TipPanel); }

void GameUICtrl::onClickMenuBtn() { Raise(Zarn::ZRUIEvent::UIShow, EXUIConfig::SetUpPanel); }

// Order counts from zero, so the first level reads "1". Without a level or a text child the
// template's own text stays.
void GameUILevelTxt::OnStart() {
  engine::Transform* child = transform().Find("Text");
  m_LevelText = child ? child->gameObject().GetComponent<engine::Text>() : nullptr;
  const LevelVo* level = LevelManager::SP()->CurLevelVo();
  engine::Text* text = m_LevelText.Get();
  if (!text || !level) return;
  text->SetText(std::to_string(level->Order + 1));
}

void GameUILevelImg::OnCreate() {
  engine::Transform* child = transform().Find("name_img");
  mTitle_img = child ? child->gameObject().GetComponent<engine::Image>() : nullptr;
  ReplaceImg();
}

// Order 4 looks up "Level_5". It is also registered by name, so it can run again after OnCreate to
// pick up the current level.
void GameUILevelImg::ReplaceImg() {
  engine::Image* image = mTitle_img.Get();
  const LevelVo* level = LevelManager::SP()->CurLevelVo();
  if (!image) return;
  std::shared_ptr<engine::Sprite> sprite;
  if (level) {
    const std::string name = "Level_" + std::to_string(level->Order + 1);
    sprite = EXAtlasManager::SP()->GetSprite(name);
    if (!sprite) engine::Log::Warningf("GameUILevelImg: the item atlas has no title sprite '{}'", name);
  }
  // Without a title (a level scene opened directly, or a missing sprite) the
  // badge shows no picture rather than a blank box.
  image->SetEnabled(sprite != nullptr);
  if (!sprite) return;
  image->SetSprite(std::move(sprite));
  // Must follow SetSprite, because the size is taken from the picture just set.
  image->SetNativeSize();
}
