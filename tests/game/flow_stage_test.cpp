// Stages of a level: the transitions (camera, HUD stage buttons, the level
// scripts' global stage variable, the scripted variant waiting for its
// machine) and the level scene that drives them, shows the HUD and the guide
// once, and clears the scene after the game is over. And the stage select:
// both variants built from a level table whose rows are not in Order, and
// the page marks as the player sees them.

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "data/EXUserDataManager.h"
#include "engine/fsm/state_machine.h"
#include "engine/render/camera.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "flow_fixture.h"
#include "game/actions/EXEvent.h"
#include "game/flow/GnStageScene.h"
#include "game/flow/LevelScene.h"
#include "game/flow/StageScene.h"
#include "game/stage/EXStageTransitionDefault.h"
#include "game/stage/EXStageTransitionScripted.h"
#include "support/headless_frame.h"
#include "ui/ToggleGroupCtrl.h"

using namespace engine;
using flow_testing::FlowTest;

namespace {

class StageTest : public FlowTest {
 protected:
  void SetUp() override {
    Boot();
    EXUserDataManager::SP()->SetIsGuide(true);
  }
  float CameraX() { return Zarn::ZRDirector::SP()->MainCamera()->transform().position().x; }
  void Raise(const std::string& tag, std::vector<std::any> args) {
    Zarn::ZREventManager::SP()->ExecuteEvent(tag, args);
  }
  void DefineGlobalStage() {
    host.WriteAsset("Fsm/Globals.json", R"({"variables": {"EXGlobalCurStage": {"type": "int", "value": 0}}})");
    ASSERT_TRUE(FsmGlobals::Of().Load("Fsm/Globals"));
  }
  int GlobalStage() { return FsmGlobals::Of().Find("EXGlobalCurStage", FsmVarType::Int)->Get<int>(); }
};

TEST_F(StageTest, DefaultTransitionMovesTheCameraClampsAndReportsTheButtons) {
  DefineGlobalStage();
  WriteScene("Stages", R"({"name": "Level", "components": [{"type": "EXStageTransitionDefault"}]})");
  Open("Stages");
  auto* t = GameObject::Find("Level")->GetComponent<EXStageTransitionDefault>();
  Record({EXEvent::EXUI_GameUI_UpdateStageBtn, EXEvent::EXUI_GameUI_VisbleStageBtnBox});
  t->Init(1, 5);
  EXPECT_FLOAT_EQ(CameraX(), 0);
  EXPECT_FLOAT_EQ(Zarn::ZRDirector::SP()->MainCamera()->transform().position().y, 1);
  struct Case {
    int request, stage, buttons;
  };
  for (Case c : {Case{2, 2, 1}, Case{9, 5, 2}, Case{0, 1, 0}, Case{-3, 1, 0}, Case{4, 4, 1}}) {
    SCOPED_TRACE(c.request);
    events.clear();
    EXPECT_EQ(t->Transform(c.request), c.stage);
    EXPECT_NEAR(CameraX(), 8.55f * static_cast<float>(c.stage - 1), 1e-4);
    EXPECT_EQ(GlobalStage(), c.stage);
    // A request past either end is clamped and still moves, so the HUD gets its box back.
    EXPECT_EQ(events, (std::vector<std::string>{"EXUI_GameUI_VisbleStageBtnBox(true,1)",
                                                "EXUI_GameUI_UpdateStageBtn(" + std::to_string(c.buttons) + ")"}));
  }
}

TEST_F(StageTest, OneStageReportsNoButtonsAndWorksWithoutTheGlobalVariable) {
  WriteScene("Stages", R"({"name": "Level", "components": [{"type": "EXStageTransitionDefault"}]})");
  Open("Stages");
  ASSERT_EQ(FsmGlobals::Of().Find("EXGlobalCurStage", FsmVarType::Int), nullptr);
  auto* t = GameObject::Find("Level")->GetComponent<EXStageTransitionDefault>();
  Record({EXEvent::EXUI_GameUI_UpdateStageBtn});
  t->Init(1, 1);
  EXPECT_EQ(events, (std::vector<std::string>{"EXUI_GameUI_UpdateStageBtn(-1)"}));
  t->Init(3, 4);
  EXPECT_EQ(t->CurStage(), 3);
  EXPECT_NEAR(CameraX(), 2 * 8.55f, 1e-4);
}

TEST_F(StageTest, ScriptedTransitionWaitsForItsMachineToCallTransformMiddle) {
  WriteScene("Stages", R"({"name": "Level", "components": [
    {"type": "EXStageTransitionScripted"},
    {"type": "StateMachine", "name": "Fade", "startState": "Idle", "states": [
      {"name": "Idle"},
      {"name": "StartStageTransform", "actions": [{"type": "Wait", "time": 0.5}], "transitions": {"FINISHED": "Middle"}},
      {"name": "Middle", "actions": [
        {"type": "CallMethod", "component": "EXStageTransitionScripted", "method": "TransformMiddle"},
        {"type": "CallMethod", "component": "EXStageTransitionScripted", "method": "TransformEnd"}],
       "transitions": {"FINISHED": "Idle"}}]}]})");
  Open("Stages");
  GameObject* level = GameObject::Find("Level");
  auto* t = level->GetComponent<EXStageTransitionScripted>();
  t->Init(1, 3);
  Record({EXEvent::EXUI_GameUI_UpdateStageBtn});
  EXPECT_EQ(t->Transform(3), 3);
  EXPECT_EQ(StateMachine::Find(*level, "Fade")->activeStateName(), "StartStageTransform");
  Frames(10);
  EXPECT_FLOAT_EQ(CameraX(), 0);
  EXPECT_TRUE(events.empty());
  Frames(40);
  EXPECT_NEAR(CameraX(), 2 * 8.55f, 1e-4);
  EXPECT_EQ(events, (std::vector<std::string>{"EXUI_GameUI_UpdateStageBtn(2)"}));
  EXPECT_EQ(StateMachine::Find(*level, "Fade")->activeStateName(), "Idle");
}

TEST_F(StageTest, ChangeStageMovesAbsolutelyOrRelativelyWithinTheLevel) {
  struct Case {
    int total, start;
    std::vector<std::any> args;
    int expected;
  };
  const Case cases[] = {
      {5, 1, {std::int32_t{0}, std::int32_t{3}}, 3},
      {5, 5, {std::int32_t{1}}, 5},
      {5, 1, {std::int32_t{-1}}, 1},
      {5, 2, {std::int32_t{1}}, 3},
      {1, 1, {std::int32_t{1}}, 1},  // a one-stage level does not listen
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "total " << c.total << " start " << c.start);
    WriteScene("Stages", R"({"name": "Level", "components": [{"type": "LevelScene", "m_TotalStage": )" +
                             std::to_string(c.total) + R"(, "m_CurStage": )" + std::to_string(c.start) + "}]}");
    Open("Stages");
    auto* scene = GameObject::Find("Level")->GetComponent<LevelScene>();
    // The scene brought no transition: the default one was added and placed the camera.
    ASSERT_NE(GameObject::Find("Level")->GetComponent<EXStageTransitionDefault>(), nullptr);
    ASSERT_TRUE(scene->m_Transition);
    EXPECT_NEAR(CameraX(), 8.55f * static_cast<float>(c.start - 1), 1e-4);
    Raise(EXEvent::ChangeStage, c.args);
    EXPECT_EQ(scene->m_CurStage, c.expected);
    EXPECT_NEAR(CameraX(), 8.55f * static_cast<float>(c.expected - 1), 1e-4);
  }
}

TEST_F(StageTest, TheGuideIsShownInTheFirstLevelOnlyAcrossRestarts) {
  EXUserDataManager::SP()->Init();  // a fresh profile: the guide not yet seen
  ASSERT_FALSE(EXUserDataManager::SP()->IsGuide());
  WriteScene("Stages", R"({"name": "Level", "components": [{"type": "LevelScene"}]})");
  Record({"ZRUIShow"});
  // A first show loads the template and raises the show again; count each screen once.
  auto shown = [this] {
    std::vector<std::string> once = events;
    once.erase(std::unique(once.begin(), once.end()), once.end());
    return once;
  };
  Open("Stages");
  EXPECT_EQ(shown(), (std::vector<std::string>{"ZRUIShow(1)", "ZRUIShow(9)"}));
  Frames(2);                        // the save is written
  EXUserDataManager::SP()->Init();  // the next start of the game reads it back
  events.clear();
  Open("Stages");
  EXPECT_EQ(shown(), (std::vector<std::string>{"ZRUIShow(1)"}));
}

TEST_F(StageTest, GameOverClearsTheSceneButTheCameraOneFrameLater) {
  WriteScene("Stages", R"({"name": "Level", "components": [{"type": "LevelScene"}]},
                          {"name": "Room", "children": [{"name": "Door"}]}, {"name": "Lamp"})");
  Open("Stages");
  Record({"ZRUIDestory"});
  Raise(EXEvent::GameOver, {});
  Frames(1);
  // One frame later the routine ran; the destructions happen at the end of that frame.
  Frames(1);
  std::vector<std::string> roots;
  for (GameObject* go : host.engine().activeScene().GetRootGameObjects()) roots.push_back(go->name());
  EXPECT_EQ(roots, (std::vector<std::string>{"Main Camera"}));
  EXPECT_EQ(events, (std::vector<std::string>{"ZRUIDestory(1)"}));
}

// The shipped stage select on a level table whose rows (and IDs) are in
// neither Order's order: Order 0 is level "2", then "3", then "1", "4", ...
class StageSelectTest : public FlowTest {
 protected:
  StageSelectTest() : FlowTest(flow_testing::FlowScreen(320, 568)), m_Frame(host.engine(), 320, 568) {
    host.WriteAsset("Configs/LevelCfg.json", R"([
      {"ID": "3", "Path": "Level3", "Order": 1, "AnswerID": 3, "NextID": "1", "LockType": 0, "Img": ""},
      {"ID": "1", "Path": "Level1", "Order": 2, "AnswerID": 1, "NextID": "4", "LockType": 0, "Img": ""},
      {"ID": "2", "Path": "Level2", "Order": 0, "AnswerID": 2, "NextID": "3", "LockType": 0, "Img": ""},
      {"ID": "6", "Path": "Level6", "Order": 5, "AnswerID": 6, "NextID": "7", "LockType": 0, "Img": ""},
      {"ID": "9", "Path": "Level9", "Order": 8, "AnswerID": 9, "NextID": "10", "LockType": 0, "Img": ""},
      {"ID": "7", "Path": "Level7", "Order": 6, "AnswerID": 7, "NextID": "8", "LockType": 0, "Img": ""},
      {"ID": "8", "Path": "Level8", "Order": 7, "AnswerID": 8, "NextID": "9", "LockType": 0, "Img": ""},
      {"ID": "4", "Path": "Level4", "Order": 3, "AnswerID": 4, "NextID": "5", "LockType": 0, "Img": ""},
      {"ID": "5", "Path": "Level5", "Order": 4, "AnswerID": 5, "NextID": "6", "LockType": 0, "Img": ""},
      {"ID": "10", "Path": "Level10", "Order": 9, "AnswerID": 10, "NextID": "11", "LockType": 0, "Img": ""},
      {"ID": "11", "Path": "Level11", "Order": 10, "AnswerID": 11, "NextID": "12", "LockType": 0, "Img": ""},
      {"ID": "12", "Path": "Level12", "Order": 11, "AnswerID": 12, "NextID": "13", "LockType": 0, "Img": ""},
      {"ID": "13", "Path": "Level13", "Order": 12, "AnswerID": 13, "NextID": "", "LockType": 0, "Img": ""}])");
    for (const char* level : {"Level1", "Level2", "Level3", "Level4", "Level5", "Level6", "Level7", "Level8", "Level9",
                              "Level10", "Level11", "Level12", "Level13"})
      WriteScene(level, "");
    Boot();
    EXUserDataManager::SP()->SetIsFrist(false);
  }
  // What is drawn at the centre of a named UI object (top-left origin).
  Color32 PixelAt(const std::string& name) {
    const auto p = ScriptedInput::ScreenPointOf(name);
    EXPECT_TRUE(p) << name;
    return p ? m_Frame.At(static_cast<int>(p->x), 568 - 1 - static_cast<int>(p->y)) : Color32{};
  }
  testing_support::HeadlessFrame m_Frame;
};

TEST_F(StageSelectTest, LevelsOutOfOrderInTheTableAreShownAndStartedByTheirOrder) {
  Open("StageScene");
  EXPECT_EQ(host.log().Count(LogLevel::Error), 0u);
  struct Row {
    const char* item;
    const char* id;
    std::int32_t state;  // a fresh profile opens the first level by Order
    const char* label;
  };
  for (Row r : {Row{"Level1", "2", 1, "Level 1"}, Row{"Level2", "3", 0, "Level 2"}, Row{"Level3", "1", 0, "Level 3"}}) {
    SCOPED_TRACE(r.item);
    auto* item = ScriptedInput::FindObject(r.item)->GetComponent<GnStageItem>();
    EXPECT_EQ(item->m_levelID, r.id);
    EXPECT_EQ(item->m_lockType, r.state);
    EXPECT_EQ(ScriptedInput::FindObject(std::string(r.item) + "/Name")->GetComponent<Text>()->text(), r.label);
  }
  Tap("Level2");  // locked
  EXPECT_EQ(ActiveScene(), "StageScene");
  Tap("Level1");
  EXPECT_EQ(ActiveScene(), "Level2");
}

TEST_F(StageSelectTest, TheGeneratedVariantNumbersLevelsOutOfOrderByTheirOrder) {
  host.WriteAsset("Prefabs/NumItem.tpl.json", R"({"root": {"name": "NumItem", "rect": {"sizeDelta": [80, 80]},
    "components": [{"type": "Image"}, {"type": "NumStageItem", "m_NumTxt": {"ref": "num"}}],
    "children": [{"name": "Num", "id": "num", "rect": {"sizeDelta": [60, 60]}, "components": [{"type": "Text", "raycastTarget": false}]}]}})");
  WriteScene(
      "Generated",
      R"({"name": "Select", "components": [{"type": "StageScene", "m_ItemTemplate": "Prefabs/NumItem", "m_Box": {"ref": "box"}}]},
    {"name": "Canvas", "rect": {}, "components": [{"type": "Canvas"}, {"type": "GraphicRaycaster"}], "children": [
      {"name": "Box", "id": "box", "rect": {"sizeDelta": [300, 300]}}]})");
  Open("Generated");
  Transform& box = ScriptedInput::FindObject("Box")->transform();
  const char* ids[] = {"2", "3", "1", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13"};
  ASSERT_EQ(box.childCount(), static_cast<int>(std::size(ids)));
  for (int i = 0; i < box.childCount(); ++i) {
    SCOPED_TRACE(i);
    auto* item = box.GetChild(i)->gameObject().GetComponent<NumStageItem>();
    EXPECT_EQ(item->LevelID(), ids[i]);
    EXPECT_EQ(item->m_NumTxt->text(), std::to_string(i + 1));
    EXPECT_EQ(item->m_lockType, i == 0 ? 1 : 0);
  }
}

// The marks are the toggles of a ToggleGroupCtrl that follows the page
// broadcast: exactly the current page's mark is lit, on screen too, and the
// marks themselves ignore taps.
TEST_F(StageSelectTest, PageMarksLightTheCurrentPageAndIgnoreTaps) {
  Open("StageScene");
  GameObject* marks = ScriptedInput::FindObject("PageMarks");
  ASSERT_NE(marks->GetComponent<ToggleGroupCtrl>(), nullptr);
  ASSERT_EQ(marks->GetComponent<ToggleGroupCtrl>()->toggleList.size(), 6u);
  const Color32 gold{0xff, 0xd3, 0x6e, 0xff};  // the lit mark's fill
  auto expectLit = [&](int page) {
    Frames(1);
    for (int i = 0; i < 6; ++i) {
      const std::string name = "Mark" + std::to_string(i + 1);
      SCOPED_TRACE(name);
      Toggle* toggle = ScriptedInput::FindObject(name)->GetComponent<Toggle>();
      EXPECT_EQ(toggle->isOn(), i == page);
      EXPECT_EQ(toggle->graphic()->enabled(), i == page);
      EXPECT_EQ(testing_support::HeadlessFrame::Near(PixelAt(name), gold, 24), i == page);
    }
  };
  expectLit(0);
  Tap("NextBtn");
  expectLit(1);
  Tap("Mark5");
  expectLit(1);
  Tap("LastBtn");
  Tap("LastBtn");
  expectLit(5);
}

}  // namespace
