#include "game/achievements/AchievementPanel.h"

#include <memory>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/sprite.h"
#include "engine/tween/tween.h"
#include "game/achievements/AchievementMgr.h"
#include "game/actions/EXGameEvents.h"
#include "ui/ZRUIEvent.h"

std::optional<AchievementVo> AchievementPanelCtrl::otherData() const {
  if (const auto* vo = std::any_cast<AchievementVo>(&m_userData)) return *vo;
  return std::nullopt;
}

void AchievementPanelCtrl::created() {
  ZRUICtrlTemplate::created();
  if (AchievementPanel* view = m_view.Get())
    if (ScaleAlphaButton* btn = view->exitBtn.Get()) btn->onClick.Add({this, &AchievementPanelCtrl::OnClickExitBtn});
}

void AchievementPanelCtrl::showed() {
  ZRUICtrlTemplate::showed();
  AchievementPanel* view = m_view.Get();
  if (!view) return;
  const std::optional<AchievementVo> vo = otherData();
  if (!vo) {
    engine::Log::Errorf("AchievementPanel: shown without an achievement to show");
  } else if (engine::Image* img = view->itemImg.Get()) {
    std::shared_ptr<engine::Sprite> sprite = engine::Engine::Current().resources().Load<engine::Sprite>(vo->Path);
    if (!sprite) engine::Log::Errorf("AchievementPanel: achievement {} has no picture at '{}'", vo->ID, vo->Path);
    img->SetSprite(std::move(sprite));
  }
  if (engine::Transform* body = view->box.Get()) {
    body->SetLocalScale({0, 0, 0});
    engine::Tweens::Of().ScaleTo(*body, {1, 1, 1}, 0.3f).SetEase(engine::Ease::OutBack);
  }
  m_userData.reset();
}

void AchievementPanelCtrl::OnClickExitBtn() { ex_detail::Raise(Zarn::ZRUIEvent::UIHide, AchievementMgr::kPanelId); }
