#include "game/bag/BagItemPanel.h"

#include "audio/EXAtlasManager.h"
#include "audio/ZRAudioManager.h"
#include "engine/core/log.h"
#include "game/actions/EXEvent.h"
#include "game/screens/ScreenEvents.h"
#include "game/screens/TipPanel.h"
#include "ui/EXUIConfig.h"
#include "ui/ZRUIEvent.h"

std::optional<BagItemVo> BagItemPanelCtrl::otherData() const {
  if (const auto* vo = std::any_cast<BagItemVo>(&UserData())) return *vo;
  return std::nullopt;
}

void BagItemPanelCtrl::created() {
  ZRUICtrlTemplate::created();
  if (Zarn::ZRButtonScale* ok = m_view.Get()->okBtn.Get()) ok->onClick.Add({this, &BagItemPanelCtrl::onClickBtn});
}

void BagItemPanelCtrl::showed() {
  BagItemPanel* view = m_view.Get();
  if (!view) return;
  if (Zarn::ZRAudioManager* audio = Zarn::ZRAudioManager::SP(); audio && view->audioClip)
    audio->PlaySound(view->audioClip, false);
  if (const std::optional<BagItemVo> vo = otherData()) {
    std::shared_ptr<engine::Sprite> sprite = EXAtlasManager::SP()->GetSprite(vo->IconUrl);
    if (!sprite) engine::Log::Errorf("Pick-up panel: the item atlas has no sprite '{}' for item {}", vo->IconUrl, vo->ID);
    if (engine::Image* image = view->itemImg.Get(); image && sprite) image->SetSprite(std::move(sprite));
  }
  PopIn(view->box.Get());
  SetUserData({});
}

void BagItemPanelCtrl::onClickBtn() {
  screens_detail::Raise(EXEvent::BagAddItem);
  screens_detail::Raise(Zarn::ZRUIEvent::UIHide, EXUIConfig::BagItemPanel);
}
