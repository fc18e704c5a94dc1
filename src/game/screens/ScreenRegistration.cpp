/*
 * Makes the game's screens known to the engine at start-up, in two separate steps.
 * RegisterScreenTypes describes the view and component classes under string names, with the fields
 * and methods that can be reached by those names. RegisterScreenControllers then gives the UI
 * manager one controller per screen id, each built from that screen's record in the UIConfig
 * table. Bag, achievement, button-call and language-text types have their own registration
 * functions, which are called from here.
 */
#include "game/screens/ScreenRegistration.h"

#include <memory>
#include <typeindex>

#include "engine/core/type_registry.h"
#include "game/achievements/AchievementTypes.h"
#include "framework/ZRDirector.h"
#include "game/flow/EXButtonCall.h"
#include "game/bag/BagItemPanel.h"
#include "game/bag/BagPanel.h"
#include "game/bag/BagTypes.h"
#include "game/flow/EXLangText.h"
#include "game/screens/GameResultPanels.h"
#include "game/screens/GameUI.h"
#include "game/screens/HostPlacedView.h"
#include "game/screens/MenuLinks.h"
#include "game/screens/SetUpPanel.h"
#include "game/screens/TipPanel.h"
#include "ui/EXUIConfig.h"
#include "ui/UIConfig.h"
#include "ui/ZRUIMananger.h"

// The strings are the names used from outside C++, so renaming a member here must leave its string
// alone unless the data that uses it changes too. A new field that a template should fill needs
// its own entry; a member left out of the list is not reachable by name.
void RegisterScreenTypes(engine::TypeRegistry& r) {
  using engine::Component;
  using Zarn::ZRUIBaseView;
  // The bases come from the framework; a caller that registers the game first still gets them.
  if (!r.Find(std::type_index(typeid(ZRUIBaseView)))) Zarn::RegisterFrameworkTypes(r);

  // Comes before the tip, answer and set-up panels, which name this type as their base.
  r.Register<EXHostPlacedView, ZRUIBaseView>("EXHostPlacedView");

  // TipLight goes through a setter because the scene gives a sprite reference while the member
  // holds the sprite's shared pointer; the other entries bind straight to their members.
  r.Register<GameUI, ZRUIBaseView>("GameUI")
      .Field("TipBtn", &GameUI::TipBtn)
      .Field("MenuBtn", &GameUI::MenuBtn)
      .Field("StageBtnBox", &GameUI::StageBtnBox)
      .Field("PreStageBtn", &GameUI::PreStageBtn)
      .Field("NextStageBtn", &GameUI::NextStageBtn)
      .Field("LevelTxt", &GameUI::LevelTxt)
      .Property("TipLight", &GameUI::SetTipLightRef);
  r.Register<GameUILevelTxt, Component>("GameUILevelTxt");
  // ReplaceImg is registered as a method so that it can be called by name; the child image it
  // fills is found in code and so has no field entry.
  r.Register<GameUILevelImg, Component>("GameUILevelImg").Method("ReplaceImg", &GameUILevelImg::ReplaceImg);

  // The win and lose panels are registered directly under ZRUIBaseView. The base given here has to
  // agree with the C++ base class, so a panel moved to EXHostPlacedView must change in both
  // places.
  r.Register<GameWinPanel, ZRUIBaseView>("GameWinPanel")
      .Field("HomeBtn", &GameWinPanel::HomeBtn)
      .Field("NextBtn", &GameWinPanel::NextBtn)
      .Field("ResetBtn", &GameWinPanel::ResetBtn)
      .Field("AdsBox", &GameWinPanel::AdsBox)
      .Field("TagImg", &GameWinPanel::TagImg)
      .Field("audioClip", &GameWinPanel::audioClip);
  r.Register<GameLosePanel, ZRUIBaseView>("GameLosePanel")
      .Field("HomeBtn", &GameLosePanel::HomeBtn)
      .Field("ResetBtn", &GameLosePanel::ResetBtn)
      .Field("TipBtn", &GameLosePanel::TipBtn)
      .Field("AdsBox", &GameLosePanel::AdsBox)
      .Field("TagImg", &GameLosePanel::TagImg)
      .Field("audioClip", &GameLosePanel::audioClip);

  // The three panels registered under EXHostPlacedView take their Show from it and so ask a host
  // to adopt them.
  r.Register<TipPanel, EXHostPlacedView>("TipPanel")
      .Field("box", &TipPanel::box)
      .Field("tipBox", &TipPanel::tipBox)
      .Field("tipTxt", &TipPanel::tipTxt)
      .Field("getTipBtn", &TipPanel::getTipBtn)
      .Field("getAnswerBtn", &TipPanel::getAnswerBtn)
      .Field("showAnswerBtn", &TipPanel::showAnswerBtn);
  r.Register<AnswerPanel, EXHostPlacedView>("AnswerPanel")
      .Field("Box", &AnswerPanel::Box)
      .Field("TipImg", &AnswerPanel::TipImg)
      .Field("TipText", &AnswerPanel::TipText)
      .Field("NextBtn", &AnswerPanel::NextBtn)
      .Field("PreBtn", &AnswerPanel::PreBtn);

  r.Register<SetUpPanel, EXHostPlacedView>("SetUpPanel")
      .Field("Box", &SetUpPanel::Box)
      .Field("SoundToggle", &SetUpPanel::SoundToggle)
      .Field("SoundSlider", &SetUpPanel::SoundSlider)
      .Field("ReplayBtn", &SetUpPanel::ReplayBtn)
      .Field("HomeBtn", &SetUpPanel::HomeBtn)
      .Field("HelpBtn", &SetUpPanel::HelpBtn)
      .Field("AnswerBtn", &SetUpPanel::AnswerBtn);
  // A static picture has nothing to bind, hence no fields.
  r.Register<GuidePanel, ZRUIBaseView>("GuidePanel");

  // m_URL is a field as well as the target of ChannelLink, so a template can supply a link that
  // holds until the channel table replaces it.
  r.Register<RateOpenUrlScript, Component>("RateOpenUrlScript")
      .Field("m_Btn", &RateOpenUrlScript::m_Btn)
      .Field("m_URL", &RateOpenUrlScript::m_URL)
      .Method("ChannelLink", &RateOpenUrlScript::ChannelLink)
      .Method("OnClick", &RateOpenUrlScript::OnClick);
  // ClickRate takes the link as its argument, which is why the box has no field of its own.
  r.Register<MoreGameBox, Component>("MoreGameBox").Method("ClickRate", &MoreGameBox::ClickRate);
  RegisterButtonCall(r);
  RegisterLangText(r);
  // The HUD's template holds the bag row, and the pick-up panel is a screen.
  RegisterBagTypes(r);
  RegisterAchievementTypes(r);
}

void RegisterScreenControllers() {
  // Every controller below is built from a record of this table, so it has to be filled first. The
  // test for empty keeps a table that somebody else has already built.
  if (UIConfig::m_UIMaps.empty()) UIConfig::Init();
  Zarn::ZRUIMananger* ui = Zarn::ZRUIMananger::SP();
  // Each id appears twice, once as the key the controller is registered under and once to fetch
  // its record, and the two must match. With a mismatch, showing one screen would work with
  // another's record. Ownership of the controller passes to the manager.
  ui->RegisterUICtrl(EXUIConfig::GameUI, std::make_unique<GameUICtrl>(UIConfig::GetZRUIVo(EXUIConfig::GameUI)));
  ui->RegisterUICtrl(EXUIConfig::BagPanel, std::make_unique<BagPanelCtrl>(UIConfig::GetZRUIVo(EXUIConfig::BagPanel)));
  ui->RegisterUICtrl(EXUIConfig::GameWinPanel,
                     std::make_unique<GameWinPanelCtrl>(UIConfig::GetZRUIVo(EXUIConfig::GameWinPanel)));
  ui->RegisterUICtrl(EXUIConfig::GameLosePanel,
                     std::make_unique<GameLosePanelCtrl>(UIConfig::GetZRUIVo(EXUIConfig::GameLosePanel)));
  ui->RegisterUICtrl(EXUIConfig::BagItemPanel,
                     std::make_unique<BagItemPanelCtrl>(UIConfig::GetZRUIVo(EXUIConfig::BagItemPanel)));
  ui->RegisterUICtrl(EXUIConfig::TipPanel, std::make_unique<TipPanelCtrl>(UIConfig::GetZRUIVo(EXUIConfig::TipPanel)));
  ui->RegisterUICtrl(EXUIConfig::SetUpPanel,
                     std::make_unique<SetUpPanelCtrl>(UIConfig::GetZRUIVo(EXUIConfig::SetUpPanel)));
  ui->RegisterUICtrl(EXUIConfig::AnswerPanel,
                     std::make_unique<AnswerPanelCtrl>(UIConfig::GetZRUIVo(EXUIConfig::AnswerPanel)));
  // The guide has no behaviour of its own, yet it gets a controller like the others, since the
  // set-up panel opens it by id through the same UIShow event.
  ui->RegisterUICtrl(EXUIConfig::GuidePanel,
                     std::make_unique<GuidePanelCtrl>(UIConfig::GetZRUIVo(EXUIConfig::GuidePanel)));
  RegisterAchievementController();
}
