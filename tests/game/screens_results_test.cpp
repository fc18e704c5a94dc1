// The win and lose panels: the handed-over picture across shows, the banner
// and rectangle ad calls, the level buttons with the panel gone at the end of
// the frame, and the tip panel opened inside the lose panel.

#include <gtest/gtest.h>

#include "engine/core/scene.h"
#include "engine/render/sprite.h"
#include "game/screens/GameResultPanels.h"
#include "game/screens/TipPanel.h"
#include "screens_fixture.h"

using namespace screens_testing;

namespace {

class ResultsTest : public ScreensTest {
 protected:
  // A level ends as the win and lose actions end it; the HUD goes with the level.
  void EndLevel(int panel, std::shared_ptr<engine::Sprite> picture = nullptr) {
    if (picture) Raise(Zarn::ZRUIEvent::UIUserData, panel, picture);
    Raise(Zarn::ZRUIEvent::UIShow, panel);
    Raise(Zarn::ZRUIEvent::UIDestory, EXUIConfig::GameUI);
    host.Step();
  }
  std::shared_ptr<engine::Sprite> Picture() {
    return host.engine().resources().Load<engine::Sprite>("Sprites/UI/Home");
  }
  std::string ActiveScene() { return host.engine().activeScene().name(); }
};

TEST_F(ResultsTest, ThePictureShowsOnlyOnTheShowItWasHandedTo) {
  EnterLevel("A");
  auto& win = CtrlOf<GameWinPanelCtrl>(EXUIConfig::GameWinPanel);
  auto picture = Picture();
  ASSERT_NE(picture, nullptr);
  struct Step {
    bool handed;
    bool enabled;
  };
  for (const Step s : {Step{false, false}, Step{true, true}, Step{false, false}}) {
    ads->calls.clear();
    if (s.handed) Raise(Zarn::ZRUIEvent::UIUserData, EXUIConfig::GameWinPanel, picture);
    Raise(Zarn::ZRUIEvent::UIShow, EXUIConfig::GameWinPanel);
    engine::Image* tag = win.m_view.Get()->TagImg.Get();
    EXPECT_EQ(tag->enabled(), s.enabled);
    if (s.handed) {
      EXPECT_EQ(tag->sprite(), picture);
    }
    EXPECT_FALSE(win.UserData().has_value());
    EXPECT_EQ(ads->calls, (std::vector<std::string>{"hide banner", "show rect at box"}));
    EXPECT_EQ(ads->lastCamera, Zarn::ZRDirector::SP()->MainCamera());
    const engine::Vec3 box = win.m_view.Get()->AdsBox.Get()->position();
    EXPECT_EQ(ads->lastPos.x, box.x);
    EXPECT_EQ(ads->lastPos.y, box.y);
    Raise(Zarn::ZRUIEvent::UIHide, EXUIConfig::GameWinPanel);
  }
}

TEST_F(ResultsTest, LevelButtonsStartTheLevelOperationAndThePanelIsGoneByTheNextFrame) {
  struct Case {
    int panel;
    const char* button;
    const char* scene;
    const char* level;
  };
  const Case cases[] = {{EXUIConfig::GameWinPanel, "NextBtn", "TLevelB", "B"},
                        {EXUIConfig::GameWinPanel, "ResetBtn", "TLevelA", "A"},
                        {EXUIConfig::GameWinPanel, "HomeBtn", "StageScene", "A"},
                        {EXUIConfig::GameLosePanel, "ResetBtn", "TLevelA", "A"},
                        {EXUIConfig::GameLosePanel, "HomeBtn", "StageScene", "A"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.button) + " on panel " + std::to_string(c.panel));
    EnterLevel("A");
    EndLevel(c.panel);
    ads->calls.clear();
    script().Tap(engine::ScriptedInput::Named(c.button), engine::ScriptedInput::Device::Mouse);
    host.Step(2);  // press, then the release that clicks
    Zarn::ZRUIBaseCtrl* ctrl = Zarn::ZRUIMananger::SP()->GetUICtrl(c.panel);
    EXPECT_FALSE(ctrl->IsShow());
    EXPECT_EQ(engine::ScriptedInput::FindObject(c.button), nullptr) << "the panel's view is gone";
    EXPECT_EQ(ads->calls, std::vector<std::string>{"hide rect"});
    host.Step();
    EXPECT_EQ(ActiveScene(), c.scene);
    EXPECT_EQ(LevelManager::SP()->CurLevelVo()->ID, c.level);
  }
}

// Regression: the panel closed itself even when the next button led nowhere,
// leaving the cleared level on the screen. Here nothing follows the last
// level (no one handles the end of the chain).
TEST_F(ResultsTest, NextWithNowhereToGoKeepsTheWinPanel) {
  EnterLevel("C");
  EndLevel(EXUIConfig::GameWinPanel);
  Tap("NextBtn");
  host.Step();
  EXPECT_EQ(ActiveScene(), "TLevelC");
  EXPECT_TRUE(Zarn::ZRUIMananger::SP()->GetUICtrl(EXUIConfig::GameWinPanel)->IsShow());
  EXPECT_NE(engine::ScriptedInput::FindObject("GameWinPanel"), nullptr);
  // Its other ways out still work.
  Tap("HomeBtn");
  host.Step();
  EXPECT_EQ(ActiveScene(), "StageScene");
  EXPECT_EQ(engine::ScriptedInput::FindObject("GameWinPanel"), nullptr);
}

TEST_F(ResultsTest, TipFromTheLosePanelHidesTheRectUntilTheTipIsClosed) {
  EnterLevel("A");
  EndLevel(EXUIConfig::GameLosePanel);
  auto& lose = CtrlOf<GameLosePanelCtrl>(EXUIConfig::GameLosePanel);
  const engine::Vec2 boxAt = ads->lastPos;
  ads->calls.clear();
  Tap("TipBtn");
  EXPECT_EQ(ads->calls, std::vector<std::string>{"hide rect"});
  auto& tip = CtrlOf<TipPanelCtrl>(EXUIConfig::TipPanel);
  ASSERT_TRUE(tip.IsShow());
  EXPECT_EQ(tip.m_view.Get()->transform().parent(), &lose.m_view.Get()->transform());
  host.StepSeconds(0.4f);  // the panel has popped in
  Tap("CloseBtn");
  EXPECT_FALSE(tip.IsShow());
  EXPECT_EQ(ads->calls, (std::vector<std::string>{"hide rect", "show rect at box"}));
  EXPECT_EQ(ads->lastPos.x, boxAt.x);
  EXPECT_EQ(ads->lastPos.y, boxAt.y);
}

TEST_F(ResultsTest, DestroyingTheLosePanelDestroysTheTipPanelInsideIt) {
  EnterLevel("A");
  EndLevel(EXUIConfig::GameLosePanel);
  Tap("TipBtn");
  auto& tip = CtrlOf<TipPanelCtrl>(EXUIConfig::TipPanel);
  ASSERT_NE(tip.m_view.Get(), nullptr);
  Raise(Zarn::ZRUIEvent::UIDestory, EXUIConfig::GameLosePanel);
  host.Step();
  EXPECT_EQ(tip.m_view.Get(), nullptr);
  EXPECT_FALSE(tip.IsShow());
  // Unloaded, not stuck: the next show loads it afresh.
  EnterLevel("A");
  Raise(Zarn::ZRUIEvent::UIShow, EXUIConfig::TipPanel);
  EXPECT_NE(tip.m_view.Get(), nullptr);
}

}  // namespace
