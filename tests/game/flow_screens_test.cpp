// The welcome screen, the opening animation and the stage-select screens on
// the shipped scenes: first start, sound toggle, level items by state and
// which of them react to taps, paging, levels whose scene cannot be entered,
// the generated variant, and the picture of the stage-select screen.
//
// The stored picture is tests/data/flow/stage_select.png; regenerate it with
// ZARN_UPDATE_UI_REFERENCE=1 when the screen changes on purpose, and look at
// it before keeping it.

#include <gtest/gtest.h>

#include "audio/ZRAudioManager.h"
#include "data/EXUserDataManager.h"
#include "data/ZRSaveData.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "flow_fixture.h"
#include "game/flow/GnStageScene.h"
#include "game/flow/StageScene.h"
#include "support/headless_frame.h"
#include "ui/ZRButtonToggle.h"
#include "ui/ZRImageGray.h"

using namespace engine;
using flow_testing::FlowTest;

namespace {

GnStageItem* Item(const char* name) {
  GameObject* go = ScriptedInput::FindObject(name);
  return go ? go->GetComponent<GnStageItem>() : nullptr;
}

// The index of the one page mark shown on, or -1.
int MarkedPage() {
  Transform& marks = ScriptedInput::FindObject("PageMarks")->transform();
  int on = -1;
  for (int i = 0; i < marks.childCount(); ++i)
    if (marks.GetChild(i)->gameObject().GetComponent<Toggle>()->isOn()) on = on < 0 ? i : -2;
  return on < 0 ? -1 : on;
}

class ScreensTest : public FlowTest {
 protected:
  void SetUp() override { Boot(); }
  void NotFirstStart() { EXUserDataManager::SP()->SetIsFrist(false); }
};

TEST_F(ScreensTest, TheFirstStartPlaysTheOpeningOnceAndItEndsOnStageSelect) {
  Open("Welcome");
  EXPECT_EQ(ActiveScene(), "StartAnim");
  Frames(2);                        // the cleared flag is saved
  EXUserDataManager::SP()->Init();  // the next start of the game
  Open("Welcome");
  EXPECT_EQ(ActiveScene(), "Welcome");
  Open("StartAnim");
  host.StepSeconds(4.5f);
  EXPECT_EQ(ActiveScene(), "StageScene");
  EXPECT_EQ(host.log().Count(LogLevel::Error), 0u);
}

TEST_F(ScreensTest, WelcomeButtonsAndTheOpeningsSkipLoadTheirScenes) {
  NotFirstStart();
  struct Case {
    const char* scene;
    const char* button;
    const char* expected;
  };
  for (Case c : {Case{"Welcome", "StartBtn", "StageScene"}, Case{"Welcome", "StartAnimBtn", "StartAnim"},
                 Case{"StartAnim", "SkipBtn", "StageScene"}}) {
    SCOPED_TRACE(c.button);
    Open(c.scene);
    ASSERT_EQ(ActiveScene(), c.scene);
    Tap(c.button);
    EXPECT_EQ(ActiveScene(), c.expected);
  }
}

TEST_F(ScreensTest, TheSoundToggleSetsBothVolumesAndSavesThem) {
  NotFirstStart();
  Zarn::ZRAudioManager::SP()->SetMusicVolume(35);
  Open("Welcome");
  Tap("SoundToggle");
  auto* audio = Zarn::ZRAudioManager::SP();
  EXPECT_EQ(audio->MusicVolume(), 0);
  EXPECT_EQ(audio->SoundVolume(), 0);
  EXPECT_TRUE(EXUserDataManager::SP()->IsSound());
  EXPECT_NE(Zarn::ZRSaveData::SP().ReadData("UserData.zarn").find("\"SoundVolume\":0"), std::string::npos);
  Tap("SoundToggle");
  EXPECT_EQ(audio->MusicVolume(), 60);
  EXPECT_EQ(audio->SoundVolume(), 60);
  EXPECT_EQ(EXUserDataManager::SP()->SoundVolume(), 60);
  EXPECT_FALSE(EXUserDataManager::SP()->IsSound());
  // The next visit shows the saved state.
  Tap("SoundToggle");
  Open("Welcome");
  EXPECT_TRUE(ScriptedInput::FindObject("SoundToggle")->GetComponent<Zarn::ZRButtonToggle>()->isDisable());
}

TEST_F(ScreensTest, LevelItemsShowTheirStateAndOnlyOpenOrWonOnesStartTheLevel) {
  EXUserDataManager::SP()->ChangeLevelDataType("1");  // level 1 won opens level 2
  WriteScene("Level1", "");
  WriteScene("Level2", "");
  Open("StageScene");
  struct Row {
    const char* item;
    std::int32_t state;
    bool grey, lock, star;
  };
  for (Row r : {Row{"Level1", 2, false, false, true}, Row{"Level2", 1, false, false, false},
                Row{"Level3", 0, true, true, false}}) {
    SCOPED_TRACE(r.item);
    GnStageItem* item = Item(r.item);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->m_lockType, r.state);
    ASSERT_TRUE(item->mZRImageGray);
    EXPECT_EQ(item->mZRImageGray->IsGray(), r.grey);
    EXPECT_EQ(item->m_LockIcon->activeSelf(), r.lock);
    EXPECT_EQ(item->m_WonIcon->activeSelf(), r.star);
  }
  Tap("Level3");
  EXPECT_EQ(ActiveScene(), "StageScene");
  Tap("Level1");
  EXPECT_EQ(ActiveScene(), "Level1");
  Open("StageScene");
  Tap("Level2");
  EXPECT_EQ(ActiveScene(), "Level2");
}

TEST_F(ScreensTest, PagingWrapsBothWaysAndTheSavedPageIsShownNextTime) {
  Open("StageScene");
  EXPECT_EQ(ScriptedInput::FindObject("PageMarks")->transform().childCount(), 6);
  EXPECT_NE(ScriptedInput::FindObject("Page1"), nullptr);
  Tap("LastBtn");
  EXPECT_EQ(ScriptedInput::FindObject("Page1"), nullptr);
  EXPECT_NE(ScriptedInput::FindObject("Page6"), nullptr);
  EXPECT_EQ(EXUserDataManager::SP()->GetPageNum(), 5);
  EXPECT_EQ(MarkedPage(), 5);
  Tap("NextBtn");
  EXPECT_NE(ScriptedInput::FindObject("Page1"), nullptr);
  EXPECT_EQ(EXUserDataManager::SP()->GetPageNum(), 0);
  Tap("NextBtn");
  Tap("NextBtn");
  Open("StageScene");
  EXPECT_NE(ScriptedInput::FindObject("Page3"), nullptr);
  EXPECT_EQ(ScriptedInput::FindObject("Page1"), nullptr);
  EXPECT_EQ(MarkedPage(), 2);
}

TEST_F(ScreensTest, HomeReturnsToWelcomeAndAMissingAchievementSceneIsOnlyLogged) {
  NotFirstStart();
  flow_testing::fs::remove(host.assetRoot() / "Scenes/AchievementScene.scene.json");
  Open("StageScene");
  Tap("AchievementBtn");
  EXPECT_EQ(ActiveScene(), "StageScene");
  EXPECT_TRUE(host.log().Contains(LogLevel::Error, "AchievementScene"));
  Tap("HomeBtn");
  EXPECT_EQ(ActiveScene(), "Welcome");
}

TEST_F(ScreensTest, ALevelWhoseSceneCannotBeEnteredIsLoggedAndStageSelectStays) {
  struct Case {
    const char* what;
    const char* scene;  // null: no file
    const char* logged;
  };
  const Case cases[] = {
      {"missing file", nullptr, "Scenes/Level1.scene.json"},
      {"unknown action", R"({"name": "Room", "components": [{"type": "StateMachine", "states": [
          {"name": "Idle", "actions": [{"type": "NoSuchAction"}]}]}]})",
       "NoSuchAction"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.scene)
      WriteScene("Level1", c.scene);
    else
      std::filesystem::remove(host.assetRoot() / "Scenes/Level1.scene.json");
    Open("StageScene");
    host.log().Clear();
    Tap("Level1");
    EXPECT_EQ(ActiveScene(), "StageScene");
    EXPECT_TRUE(host.log().Contains(LogLevel::Error, "Level '1'"));
    EXPECT_TRUE(host.log().Contains(LogLevel::Error, "Level1.scene.json"));
    EXPECT_TRUE(host.log().Contains(LogLevel::Error, c.logged));
  }
}

TEST_F(ScreensTest, ItemsThatDoNotMatchTheLevelTableLeaveTheScreenAsAuthored) {
  // Two items for three levels; the second page is authored visible.
  WriteScene("Select", R"({"name": "Select", "components": [{"type": "GnStageScene", "m_Box": {"ref": "box"}}]},
    {"name": "Box", "id": "box", "children": [
      {"name": "P1", "children": [{"name": "A", "components": [{"type": "GnStageItem", "m_lockType": 7}]}]},
      {"name": "P2", "children": [{"name": "B", "components": [{"type": "GnStageItem"}]}]}]})");
  Open("Select");
  EXPECT_TRUE(host.log().Contains(LogLevel::Error, "与表中数据不相等。"));
  EXPECT_EQ(Item("A")->m_lockType, 7);
  EXPECT_FALSE(Item("A")->OnSelectedHanld);
  EXPECT_NE(GameObject::Find("P2"), nullptr);
}

TEST_F(ScreensTest, GeneratedItemsAreNumberedColouredByStateAndOnlyOpenOnesReact) {
  host.WriteAsset("Prefabs/NumItem.tpl.json", R"({"root": {"name": "NumItem", "rect": {"sizeDelta": [120, 120]},
    "components": [{"type": "Image"},
      {"type": "NumStageItem", "m_NumTxt": {"ref": "num"}, "m_SelectedImg": {"ref": "mark"},
       "m_NormaledColor": "#112233", "m_SelectedColor": "#445566", "m_DisableColor": "#778899"}],
    "children": [{"name": "Num", "id": "num", "rect": {"sizeDelta": [100, 100]}, "components": [{"type": "Text", "raycastTarget": false}]},
                 {"name": "Mark", "id": "mark", "rect": {"sizeDelta": [20, 20]}, "components": [{"type": "Image", "raycastTarget": false}]}]}})");
  WriteScene(
      "Generated",
      R"({"name": "Select", "components": [{"type": "StageScene", "m_ItemTemplate": "Prefabs/NumItem", "m_Box": {"ref": "box"}}]},
    {"name": "Canvas", "rect": {}, "components": [{"type": "Canvas"}, {"type": "GraphicRaycaster"}], "children": [
      {"name": "Box", "id": "box", "rect": {"sizeDelta": [600, 600]}}]})");
  WriteScene("Level1", "");
  Open("Generated");
  Transform* box = &ScriptedInput::FindObject("Box")->transform();
  // One item per level of the shipped table.
  ASSERT_EQ(box->childCount(), static_cast<int>(SortedLevels().size()));
  for (int i = 0; i < 3; ++i) {
    auto* item = box->GetChild(i)->gameObject().GetComponent<NumStageItem>();
    SCOPED_TRACE(i);
    EXPECT_EQ(item->LevelID(), std::to_string(i + 1));
    EXPECT_EQ(item->m_NumTxt->text(), std::to_string(i + 1));
    EXPECT_EQ(Color32::From(item->m_NumTxt->color()),
              Color32::From(i == 0 ? item->m_NormaledColor : item->m_DisableColor));
    EXPECT_FALSE(item->m_SelectedImg->enabled());
  }
  auto* first = box->GetChild(0)->gameObject().GetComponent<NumStageItem>();
  first->SetSelectType(1);
  EXPECT_TRUE(first->m_SelectedImg->enabled());
  EXPECT_EQ(Color32::From(first->m_NumTxt->color()), Color32::From(first->m_SelectedColor));
  PointerEventData click(nullptr);
  box->GetChild(2)->gameObject().GetComponent<NumStageItem>()->OnPointerClick(click);
  Frames(2);
  EXPECT_EQ(ActiveScene(), "Generated");
  first->OnPointerClick(click);
  Frames(2);
  EXPECT_EQ(ActiveScene(), "Level1");
}

class StageSelectPicture : public FlowTest {
 protected:
  StageSelectPicture() : FlowTest(flow_testing::FlowScreen(320, 568)), m_Frame(host.engine(), 320, 568) {}
  testing_support::HeadlessFrame m_Frame;
};

TEST_F(StageSelectPicture, AFreshProfileMatchesTheStoredPicture) {
  Boot();
  Open("StageScene", 30);
  const auto reference = flow_testing::fs::path(ZARN_SOURCE_DIR) / "tests/data/flow/stage_select.png";
  auto cmp = m_Frame.CompareWithReference(reference, 24);
  if (cmp.written) GTEST_SKIP() << "reference written to " << reference;
  ASSERT_TRUE(cmp.error.empty()) << cmp.error;
  // Glyph edges may differ by a few pixels between font builds.
  EXPECT_LT(cmp.different, cmp.total / 200) << cmp.different << " pixels differ";
}

}  // namespace
