#include "game/achievements/AchievementTypes.h"

#include <memory>

#include "engine/core/type_registry.h"
#include "engine/fsm/state_machine.h"
#include "game/achievements/AchievementCard.h"
#include "game/achievements/AchievementMgr.h"
#include "game/achievements/AchievementPanel.h"
#include "game/achievements/AchievementScene.h"
#include "game/achievements/GnAchievement.h"
#include "ui/UIConfig.h"
#include "ui/ZRUIMananger.h"

void RegisterAchievementTypes(engine::TypeRegistry& r) {
  using engine::Component;
  r.Register<GnAchievement, engine::FsmAction>("GnAchievement")
      .Field("achievementInt", &GnAchievement::achievementInt)
      .Field("achieventEvent", &GnAchievement::achieventEvent);
  r.Register<AchievementPanel, EXHostPlacedView>("AchievementPanel")
      .Field("exitBtn", &AchievementPanel::exitBtn)
      .Field("itemImg", &AchievementPanel::itemImg)
      .Field("box", &AchievementPanel::box);
  r.Register<AchievementItem, Component>("AchievementItem")
      .Field("m_DisableColor", &AchievementItem::m_DisableColor)
      .Field("m_Img", &AchievementItem::m_Img)
      .Field("m_Mask", &AchievementItem::m_Mask);
  r.Register<AchievementScene, Component>("AchievementScene")
      .Field("m_PageTemplate", &AchievementScene::m_PageTemplate)
      .Field("m_ItemTemplate", &AchievementScene::m_ItemTemplate)
      .Field("m_PageView", &AchievementScene::m_PageView)
      .Field("m_PreBtn", &AchievementScene::m_PreBtn)
      .Field("m_NextBtn", &AchievementScene::m_NextBtn)
      .Field("m_Num", &AchievementScene::m_Num)
      .Field("m_Columns", &AchievementScene::m_Columns)
      .Field("m_CellSize", &AchievementScene::m_CellSize)
      .Method("ClickBack", &AchievementScene::ClickBack);
  r.Register<GnAchievementItem, Component>("GnAchievementItem");
  r.Register<GnAchievementScene, Component>("GnAchievementScene")
      .Field("transRoot", &GnAchievementScene::transRoot)
      .Method("onClickHome", &GnAchievementScene::onClickHome);
  r.Register<AchievementCard, Component>("AchievementCard").Field("m_Img", &AchievementCard::m_Img);
}

void RegisterAchievementController() {
  if (UIConfig::m_UIMaps.empty()) UIConfig::Init();
  Zarn::ZRUIMananger::SP()->RegisterUICtrl(
      AchievementMgr::kPanelId, std::make_unique<AchievementPanelCtrl>(UIConfig::GetZRUIVo(AchievementMgr::kPanelId)));
}
