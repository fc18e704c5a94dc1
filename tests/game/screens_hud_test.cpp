// The in-level HUD: stage buttons, the hide reasons of the stage-button box,
// the tip button's lit look, touch bans, the level's number and title, and
// adopting the in-level panels.

#include <gtest/gtest.h>

#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/actions/EXEvent.h"
#include "game/screens/GameUI.h"
#include "game/screens/TipPanel.h"
#include "screens_fixture.h"

using namespace screens_testing;

namespace {

class HudTest : public ScreensTest {
 protected:
  GameUI& view() {
    GameUI* v = CtrlOf<GameUICtrl>(EXUIConfig::GameUI).m_view.Get();
    EXPECT_NE(v, nullptr);
    return *v;
  }
  // Records the moves the HUD asks the level scene for.
  void RecordStageChanges() {
    Zarn::ZREventManager::SP()->AddEvent(
        EXEvent::ChangeStage,
        Zarn::ZREventHandler::FromCallable([this](const std::string&, std::span<const std::any> a) {
          stageMoves.push_back(engine::Unbox<int>(a[0]));
        }),
        &stageMoves);
  }
  bool Shown(const engine::WeakRef<Zarn::ZRButtonScale>& b) { return b.Get()->gameObject().activeInHierarchy(); }
  std::vector<int> stageMoves;
};

TEST_F(HudTest, StageButtonsFollowTheStageState) {
  EnterLevel("A");
  struct Case {
    int state;
    bool pre, next;
  };
  const Case cases[] = {{0, false, true}, {1, true, true}, {2, true, false}, {-1, false, false}, {3, false, false}};
  for (const Case& c : cases) {
    Raise(EXEvent::EXUI_GameUI_UpdateStageBtn, c.state);
    EXPECT_EQ(Shown(view().PreStageBtn), c.pre) << "state " << c.state;
    EXPECT_EQ(Shown(view().NextStageBtn), c.next) << "state " << c.state;
  }
}

TEST_F(HudTest, TheBoxReturnsOnlyWhenEveryReasonIsCleared) {
  EnterLevel("A");
  RecordStageChanges();
  Raise(EXEvent::EXUI_GameUI_UpdateStageBtn, 1);
  engine::GameObject* box = view().StageBtnBox.Get();
  Raise(EXEvent::EXUI_GameUI_VisbleStageBtnBox, false, EXHelpUtils::StageVisbleBox_Camera_Mask);
  EXPECT_FALSE(box->activeSelf());
  // Make the box tappable again to press the arrow while the camera bit stays.
  box->SetActive(true);
  Tap("NextStageBtn");
  EXPECT_EQ(stageMoves, std::vector<int>{1});
  auto& ctrl = CtrlOf<GameUICtrl>(EXUIConfig::GameUI);
  EXPECT_EQ(ctrl.m_VisbleTag, EXHelpUtils::StageVisbleBox_Switch_Mask | EXHelpUtils::StageVisbleBox_Camera_Mask);
  EXPECT_FALSE(box->activeSelf());
  // The stage change ends: only the switch bit goes.
  Raise(EXEvent::EXUI_GameUI_VisbleStageBtnBox, true, EXHelpUtils::StageVisbleBox_Switch_Mask);
  EXPECT_FALSE(box->activeSelf());
  Raise(EXEvent::EXUI_GameUI_VisbleStageBtnBox, true, EXHelpUtils::StageVisbleBox_Camera_Mask);
  EXPECT_TRUE(box->activeSelf());
  EXPECT_EQ(ctrl.m_VisbleTag, 0);
  Tap("PreStageBtn");
  EXPECT_EQ(stageMoves, (std::vector<int>{1, -1}));
}

TEST_F(HudTest, TipButtonIsLitWhenTheTipOrAnswerIsBought) {
  struct Case {
    const char* level;
    bool tip;
  };
  // On separate levels, so that the answer case has no tip bought.
  for (const Case& c : {Case{"A", true}, Case{"B", false}}) {
    SCOPED_TRACE(c.level);
    if (c.tip)
      EXUserDataManager::SP()->ChangeLevelDataTip(c.level);
    else
      EXUserDataManager::SP()->ChangeLevelDataAnswer(c.level);
    EnterLevel(c.level);
    engine::Image* image = view().TipBtn.Get()->gameObject().GetComponent<engine::Image>();
    EXPECT_EQ(image->sprite(), view().TipLight);
    Raise(Zarn::ZRUIEvent::UIDestory, EXUIConfig::GameUI);
    host.Step();
  }
}

TEST_F(HudTest, BuyingATipWhileTheHudIsShownLightsItAtOnce) {
  EnterLevel("B");
  engine::Image* image = view().TipBtn.Get()->gameObject().GetComponent<engine::Image>();
  ASSERT_NE(view().TipLight, nullptr);
  EXPECT_NE(image->sprite(), view().TipLight);
  // Another level's purchase changes nothing here.
  EXUserDataManager::SP()->ChangeLevelDataTip("A");
  EXPECT_NE(image->sprite(), view().TipLight);
  EXUserDataManager::SP()->ChangeLevelDataTip("B");
  EXPECT_EQ(image->sprite(), view().TipLight);
}

TEST_F(HudTest, TouchBanStopsOnlyTheStageButtons) {
  EnterLevel("A");
  RecordStageChanges();
  Raise(EXEvent::EXUI_GameUI_UpdateStageBtn, 1);
  Raise(EXEvent::GameTouchBan, false);
  Tap("NextStageBtn");
  Tap("PreStageBtn");
  EXPECT_TRUE(stageMoves.empty());
  Tap("MenuBtn");
  EXPECT_TRUE(Zarn::ZRUIMananger::SP()->GetUICtrl(EXUIConfig::SetUpPanel)->IsShow());
  Raise(Zarn::ZRUIEvent::UIHide, EXUIConfig::SetUpPanel);
  Tap("TipBtn");
  EXPECT_TRUE(Zarn::ZRUIMananger::SP()->GetUICtrl(EXUIConfig::TipPanel)->IsShow());
  Raise(Zarn::ZRUIEvent::UIHide, EXUIConfig::TipPanel);
  Raise(EXEvent::GameTouchBan, true);
  Tap("NextStageBtn");
  EXPECT_EQ(stageMoves, std::vector<int>{1});
}

// A level scene opened without going through the level manager (a level
// maker's direct run) has no title: the badge shows no blank box.
TEST_F(HudTest, WithoutACurrentLevelTheTitleImageIsOff) {
  ASSERT_EQ(LevelManager::SP()->CurLevelVo(), nullptr);
  Raise(Zarn::ZRUIEvent::UIShow, EXUIConfig::GameUI);
  host.Step();
  auto* title = engine::GameObject::Find("LevelTitle")->GetComponent<GameUILevelImg>();
  ASSERT_NE(title->mTitle_img.Get(), nullptr);
  EXPECT_FALSE(title->mTitle_img.Get()->enabled());
}

TEST_F(HudTest, LevelNumberAndTitleCountFromOne) {
  struct Case {
    const char* level;
    const char* number;
    const char* title;
  };
  for (const Case& c : {Case{"A", "1", "Level_1"}, Case{"C", "3", "Level_3"}}) {
    SCOPED_TRACE(c.level);
    EnterLevel(c.level);
    // The set-up panel carries the number, the HUD the title.
    Raise(Zarn::ZRUIEvent::UIShow, EXUIConfig::SetUpPanel);
    host.Step();
    auto* row = engine::GameObject::Find("LevelRow");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->GetComponent<GameUILevelTxt>()->m_LevelText.Get()->text(), c.number);
    auto* title = engine::GameObject::Find("LevelTitle")->GetComponent<GameUILevelImg>();
    engine::Image* img = title->mTitle_img.Get();
    ASSERT_NE(img, nullptr);
    auto sprite = EXAtlasManager::SP()->GetSprite(c.title);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(img->sprite(), sprite);
    auto* rt = dynamic_cast<engine::RectTransform*>(&img->transform());
    EXPECT_EQ(rt->sizeDelta().x, sprite->rect().width);
    Raise(Zarn::ZRUIEvent::UIDestory, EXUIConfig::GameUI);
    host.Step();
  }
}

TEST_F(HudTest, PanelsGoInsideTheHudAndDieWithIt) {
  EnterLevel("A");
  EXPECT_EQ(EXHelpUtils::ItemDragLayer(), &view().transform());
  Raise(Zarn::ZRUIEvent::UIShow, EXUIConfig::TipPanel);
  auto& tip = CtrlOf<TipPanelCtrl>(EXUIConfig::TipPanel);
  ASSERT_NE(tip.m_view.Get(), nullptr);
  engine::Transform& hud = view().transform();
  EXPECT_EQ(tip.m_view.Get()->transform().parent(), &hud);
  EXPECT_EQ(hud.GetChild(hud.childCount() - 1), &tip.m_view.Get()->transform());
  Raise(Zarn::ZRUIEvent::UIDestory, EXUIConfig::GameUI);
  host.Step();
  EXPECT_EQ(EXHelpUtils::ItemDragLayer(), nullptr);
  EXPECT_EQ(tip.m_view.Get(), nullptr);
  EXPECT_FALSE(tip.IsShow());
}

}  // namespace
