// Achievements on the booted game: collectibles tapped through the input
// path (earned once, hidden once earned, a missing table row), the pop-up,
// the paged list and the grid, the stage select's card, the manager's event,
// and earned ids read back from the save file.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/AchievementVoCfgMgr.h"
#include "data/EXUserDataManager.h"
#include "data/ZRSaveData.h"
#include "engine/core/box.h"
#include "engine/core/engine.h"
#include "engine/fsm/state_machine.h"
#include "engine/render/sprite.h"
#include "engine/ui/image.h"
#include "flow_fixture.h"
#include "game/achievements/AchievementCard.h"
#include "game/achievements/AchievementMgr.h"
#include "game/achievements/AchievementPanel.h"
#include "game/achievements/AchievementScene.h"
#include "game/actions/EXGameEvents.h"
#include "game/ads/AdsDebug.h"
#include "game/ads/EXADSManager.h"
#include "game/ads/EXPluginSDKUtil.h"
#include "ui/ZRPageView.h"

using namespace engine;
using flow_testing::FlowTest;

namespace {

// A level (its HUD holds the pop-up) of one collectible ("Charm",
// achievement `id`) whose machine goes to "Found" on the first earning event
// and to "Twice" on a second one.
std::string Collectible(int id) {
  // The state name counts the earning events: Hidden for none, Found for one, Twice for two or
  // more. The action's event and the transition keys must be the same word, or the machine would
  // stay in Hidden. The collider gives Tap something to hit.
  return R"({"name": "Level", "components": [{"type": "LevelScene", "m_TotalStage": 1}]},
    {"name": "Charm", "transform": {"position": [0, 1]},
     "components": [
       {"type": "SpriteRenderer", "sprite": "Sprites/Achievements/NightMoth"},
       {"type": "BoxCollider2D", "size": [1, 1]},
       {"type": "StateMachine", "name": "Collectible", "startState": "Hidden",
        "states": [
          {"name": "Hidden", "actions": [{"type": "GnAchievement", "achievementInt": )" +
         std::to_string(id) + R"(, "achieventEvent": "FOUND"}], "transitions": {"FOUND": "Found"}},
          {"name": "Found", "transitions": {"FOUND": "Twice"}},
          {"name": "Twice"}
        ]}
     ]})";
}

std::string StateOf(const char* object) {
  GameObject* go = ScriptedInput::FindObject(object);
  StateMachine* fsm = go ? StateMachine::Find(*go, "Collectible") : nullptr;
  return fsm ? fsm->activeStateName() : "<none>";
}

// The pop-up is located through its exit button: the search starts at the button and climbs the
// parents until one carries the panel component. Null means that the button or the panel is not
// there.
AchievementPanel* Panel() {
  GameObject* btn = ScriptedInput::FindObject("AchievementExitBtn");
  if (!btn) return nullptr;
  for (Transform* t = &btn->transform(); t; t = t->parent())
    if (auto* panel = t->gameObject().GetComponent<AchievementPanel>()) return panel;
  return nullptr;
}

// A missing panel counts as not shown, just like an inactive one, so a false result does not prove
// that the scene holds a panel.
bool PanelShown() {
  AchievementPanel* panel = Panel();
  return panel && panel->gameObject().activeInHierarchy();
}

// Tests compare this pointer with the sprite on an image, which relies on the resource loader
// handing out one shared sprite per path.
std::shared_ptr<Sprite> SpriteAt(const std::string& path) { return Engine::Current().resources().Load<Sprite>(path); }

// Reads through the save layer instead of asking EXUserDataManager, so the checks see what was
// stored and not what the manager remembers.
std::string SavedText() { return Zarn::ZRSaveData::SP().ReadData("UserData.zarn"); }

// The earned ids as the save file holds them.
std::vector<int> SavedIds() {
  const std::string text = SavedText();
  // The key is matched as compact JSON. With a space after the colon nothing would be found, and
  // the result would look like a save without achievements.
  const auto at = text.find("\"Achievements\":[");
  if (at == std::string::npos) return {};
  std::vector<int> ids;
  const auto end = text.find(']', at);
  // The searched key is 16 characters long, so the list starts right after its bracket: for
  // "Achievements":[4,13] this cuts out 4,13.
  std::string list = text.substr(at + 16, end - at - 16);
  // For 4,13 the first round reads 4 and moves past the comma; the second finds no comma, takes
  // the rest and stops. An empty list skips the loop.
  for (std::size_t p = 0; p < list.size();) {
    const auto comma = list.find(',', p);
    ids.push_back(std::stoi(list.substr(p, comma - p)));
    if (comma == std::string::npos) break;
    p = comma + 1;
  }
  return ids;
}

// Counts instead of testing for presence, so an id stored twice shows up as 2.
int Earned(int id) {
  const std::vector<int> all = SavedIds();
  return static_cast<int>(std::count(all.begin(), all.end(), id));
}

// Records the banner requests, answering as the desktop's debug adapter does.
class RecordingAds : public AdsDebug {
 public:
  void ShowBanner(const std::string& adsID) override { calls.push_back("show " + adsID); }
  void HideBanner(const std::string& adsID) override { calls.push_back("hide " + adsID); }
  std::vector<std::string> calls;
};

// Tests boot the game themselves by calling Start, on a 320 by 568 screen. Whatever the boot
// should find, such as a replacement table or an ads adapter, has to be in place before that call.
class AchievementTest : public FlowTest {
 protected:
  AchievementTest() : FlowTest(flow_testing::FlowScreen(320, 568)) {}
  // Left empty so that nothing boots before the test body has prepared its assets.
  void SetUp() override {}
  void Start() {
    Boot();
    EXUserDataManager::SP()->SetIsFrist(false);
    EXUserDataManager::SP()->SetIsGuide(true);
  }
  // Writes rows with ids from 1 up. The picture is chosen by i % 4, so row 1 gets KeyMaster and
  // row 4 FirstLight; neighbours differ, and a slot showing the next row's picture is noticed.
  // Zero rows give an empty array.
  void Table(int rows) {
    std::string json = "[";
    const char* pics[] = {"FirstLight", "KeyMaster", "SteadyHand", "NightMoth"};
    for (int i = 1; i <= rows; ++i)
      json += (i > 1 ? "," : "") + std::string(R"({"ID": )") + std::to_string(i) +
              R"(, "Path": "Sprites/Achievements/)" + pics[i % 4] + "\"}";
    host.WriteAsset("Configs/AchievementCfg.json", json + "]");
  }
};

TEST_F(AchievementTest, TheFirstTapEarnsSavesAndTellsTheScriptALaterTapOnlyShowsThePopUp) {
  Start();
  WriteScene("Probe", Collectible(4));
  Open("Probe");
  ASSERT_EQ(StateOf("Charm"), "Hidden");
  Tap("Charm");
  ASSERT_TRUE(PanelShown());
  EXPECT_EQ(Panel()->itemImg->sprite(), SpriteAt("Sprites/Achievements/NightMoth"));
  EXPECT_EQ(Earned(4), 1);
  EXPECT_EQ(StateOf("Charm"), "Found");
  EXPECT_NE(SavedText().find("\"Achievements\":[4]"), std::string::npos) << SavedText();
  // The record the stage select's card will announce.
  ASSERT_TRUE(AchievementMgr::SP()->m_CurAchievementVo.has_value());
  EXPECT_EQ(AchievementMgr::SP()->m_CurAchievementVo->ID, 4);

  Frames(30);  // the pop-in
  Tap("AchievementExitBtn");
  EXPECT_FALSE(PanelShown());
  // Clears what the first tap recorded; otherwise the last check could not tell whether the second
  // tap had set it again.
  AchievementMgr::SP()->ResetAchievementVo();
  Tap("Charm");
  EXPECT_TRUE(PanelShown()) << "a second tap shows the pop-up again";
  EXPECT_EQ(Earned(4), 1);
  // A second event would have moved the machine on to Twice.
  EXPECT_EQ(StateOf("Charm"), "Found") << "the earning event went out twice";
  EXPECT_FALSE(AchievementMgr::SP()->m_CurAchievementVo.has_value());
}

TEST_F(AchievementTest, AnEarnedCollectibleIsHiddenOnEntryAndStaysUntouched) {
  Start();
  EXUserDataManager::SP()->SetAchievement(4);
  // Earned reads the save file, so a frame runs between the change and the checks.
  Frames(1);
  WriteScene("Probe", Collectible(4));
  Open("Probe");
  GameObject* charm = GameObject::Find("Charm");
  ASSERT_EQ(charm, nullptr) << "an earned collectible is still shown";
  EXPECT_EQ(Earned(4), 1);
  EXPECT_FALSE(PanelShown());
}

TEST_F(AchievementTest, AnIdWithoutATableRowIsLoggedAndTheCollectibleStaysWithoutEarning) {
  Start();
  WriteScene("Probe", Collectible(99));
  Open("Probe");
  EXPECT_TRUE(host.log().Contains(LogLevel::Error, "no row for id 99"));
  EXPECT_TRUE(host.log().Contains(LogLevel::Error, "level 'Probe'"));
  ASSERT_NE(GameObject::Find("Charm"), nullptr);
  Tap("Charm");
  EXPECT_FALSE(PanelShown());
  // The one error dates from opening the scene; the tap must not add another.
  EXPECT_EQ(host.log().Count(LogLevel::Error), 1u) << "the collectible took the tap";
  EXPECT_EQ(Earned(99), 0);
  EXPECT_EQ(StateOf("Charm"), "Hidden");
}

TEST_F(AchievementTest, EarnedIdsAreReadBackFromTheSaveFileAfterARestart) {
  Start();
  WriteScene("Probe", Collectible(7));
  Open("Probe");
  Tap("Charm");
  // Init below replaces the record with what the file holds, so the earned id has to be written by
  // then.
  Frames(2);
  // The next start of the game reads the record from the file.
  EXUserDataManager::SP()->Init();
  EXPECT_EQ(Earned(7), 1);
  Open("Probe");
  EXPECT_EQ(GameObject::Find("Charm"), nullptr);
}

TEST_F(AchievementTest, TheAchievementEventRecordsAnIdOnceAndRefusesABadArgument) {
  Start();
  ex_detail::Raise("Achievement", std::int32_t{5});
  ex_detail::Raise("Achievement", std::int32_t{5});
  Frames(1);
  EXPECT_EQ(Earned(5), 1);
  // A wrong type and a missing argument each log one error, two in all, and leave the stored ids
  // as they were.
  ex_detail::Raise("Achievement", std::string("five"));
  ex_detail::Raise("Achievement");
  Frames(1);
  EXPECT_EQ(SavedIds(), std::vector<int>{5});
  EXPECT_EQ(host.log().Count(LogLevel::Error), 2u);
}

// Pages of the list: slots per page, page marks, and what each slot shows.
TEST_F(AchievementTest, ThirteenAchievementsMakeTwoPagesOfTwelveAndOneWithTwoMarks) {
  Table(13);
  EXPluginSDKUtil::m_StartAds = false;
  auto ads = std::make_unique<RecordingAds>();
  // The manager takes ownership on the next line, so the raw pointer is kept for reading the
  // calls. It must not be used after the manager is given another adapter at the end of the test.
  RecordingAds* recorded = ads.get();
  EXADSManager::Init(std::move(ads));
  Start();
  for (int id : {2, 13}) EXUserDataManager::SP()->SetAchievement(id);
  Open("AchievementScene");
  EXPECT_EQ(recorded->calls.back(), "hide banner");
  auto* list = GameObject::Find("AchievementScene")->GetComponent<AchievementScene>();
  Transform* content = list->m_PageView->content();
  ASSERT_EQ(content->childCount(), 2);
  EXPECT_EQ(content->GetChild(0)->childCount(), 12);
  EXPECT_EQ(content->GetChild(1)->childCount(), 1);
  // Two pages give 1 here: the value is the index of the last page, counted from zero like
  // currentPage below.
  EXPECT_EQ(list->m_PageView->totalPage(), 1);
  EXPECT_EQ(ScriptedInput::FindObject("PageMarks")->transform().childCount(), 2);
  ASSERT_EQ(list->m_Items.size(), 13u);
  for (std::size_t i = 0; i < list->m_Items.size(); ++i) {
    SCOPED_TRACE(i + 1);
    AchievementItem* item = list->m_Items[i].Get();
    // Ids start at 1 and the index at 0, so the earned ids 2 and 13 are the items at 1 and 12, one
    // on each page.
    const bool earned = i + 1 == 2 || i + 1 == 13;
    const AchievementVo& vo = AchievementVoCfgMgr::SP()->AchievementVoLists[i];
    EXPECT_EQ(item->m_Img->sprite(), earned ? SpriteAt(vo.Path) : nullptr);
    EXPECT_EQ(item->m_Img->color(), earned ? Color::White() : item->m_DisableColor);
    EXPECT_EQ(item->m_Mask->enabled(), !earned);
  }
  Tap("NextBtn", 40);
  EXPECT_EQ(list->m_PageView->currentPage(), 1);
  Tap("BackBtn");
  EXPECT_EQ(ActiveScene(), "StageScene");
  // The adapter is held statically and would otherwise stay installed for the tests that follow.
  EXADSManager::Init(nullptr);
}

TEST_F(AchievementTest, AnEmptyTableShowsNoPagesAndLogsOneError) {
  Table(0);
  Start();
  // Drops whatever booting with an empty table logged, so the count below belongs to opening the
  // scene.
  host.log().Clear();
  Open("AchievementScene");
  auto* list = GameObject::Find("AchievementScene")->GetComponent<AchievementScene>();
  EXPECT_EQ(list->m_PageView->content()->childCount(), 0);
  EXPECT_EQ(ScriptedInput::FindObject("PageMarks")->transform().childCount(), 0);
  EXPECT_EQ(host.log().Count(LogLevel::Error), 1u);
  EXPECT_TRUE(host.log().Contains(LogLevel::Error, "Configs/AchievementCfg"));
}

TEST_F(AchievementTest, TheGridShowsEarnedSlotsInTheirColourAndTheOthersAsSilhouettes) {
  Start();
  EXUserDataManager::SP()->SetAchievement(2);
  const std::string slot = R"({"name": "Slot%", "rect": {}, "components": [{"type": "GnAchievementItem"}], "children": [
      {"name": "item_img", "rect": {}, "components": [{"type": "Image", "color": "#FF8000"}]},
      {"name": "unlock_img", "rect": {}, "components": [{"type": "Image"}]}]})";
  // Each copy of the template gets its number in place of the single percent sign, giving Slot1
  // and Slot2.
  auto named = [&](int i) {
    std::string s = slot;
    s.replace(s.find('%'), 1, std::to_string(i));
    return s;
  };
  WriteScene("Grid", R"({"name": "Grid", "components": [{"type": "GnAchievementScene", "transRoot": {"ref": "root"}}]},
      {"name": "Canvas", "rect": {}, "components": [{"type": "Canvas"}], "children": [
        {"name": "Root", "id": "root", "rect": {}, "children": [)" +
                         named(1) + "," + named(2) + "]}]}");
  Open("Grid");
  // The same colour as #FF8000 in the template, where 80 is 128 of 255. The comparisons go through
  // Color32 so that float rounding does not matter.
  const Color orange{1, 128.0f / 255, 0, 1};
  struct Row {
    const char* slot;
    bool unlocked;
    Color colour;
  };
  for (Row r : {Row{"Slot1", false, Color::Black()}, Row{"Slot2", true, orange}}) {
    SCOPED_TRACE(r.slot);
    auto* item = ScriptedInput::FindObject(r.slot)->GetComponent<GnAchievementItem>();
    EXPECT_EQ(item->mIsUnLock, r.unlocked);
    EXPECT_EQ(Color32::From(item->mItemImg->color()), Color32::From(r.colour));
    EXPECT_EQ(item->mUnlockImg->activeSelf(), r.unlocked);
  }
  // Earned later: the recorded colour comes back.
  auto* first = ScriptedInput::FindObject("Slot1")->GetComponent<GnAchievementItem>();
  // The image was painted black by then, so orange can come back only if the item kept the colour
  // it found before its first change.
  first->InitItem(true);
  EXPECT_EQ(Color32::From(first->mItemImg->color()), Color32::From(orange));
}

TEST_F(AchievementTest, TheCardSlidesInWithTheLatestFindAndOpensTheList) {
  Start();
  struct Case {
    bool find;
    float x;
  };
  // Both cases run in one booted game, and the one without a find has to come first. There the
  // card stays at -480; after the find it slides to kShownX.
  for (Case c : {Case{false, -480}, Case{true, AchievementCard::kShownX}}) {
    SCOPED_TRACE(c.find);
    if (c.find) {
      WriteScene("Probe", Collectible(9));
      Open("Probe");
      Tap("Charm");
    }
    Open("StageScene");
    host.StepSeconds(1);
    auto* card = GameObject::Find("AchievementCard")->GetComponent<AchievementCard>();
    EXPECT_NEAR(card->transform().localPosition().x, c.x, 0.5f);
    // Compared with c.find instead of expected true, so the first case also proves that the card
    // does not show the picture of id 9 before it is found.
    EXPECT_EQ(card->m_Img->overrideSprite() == SpriteAt(AchievementVoCfgMgr::SP()->GetConfig(9)->Path), c.find);
    EXPECT_FALSE(AchievementMgr::SP()->m_CurAchievementVo.has_value()) << "the card leaves the record to announce";
  }
  // The last case left the card slid in, so it can be tapped here.
  Tap("AchievementCard");
  EXPECT_EQ(ActiveScene(), "AchievementScene");
}

}  // namespace
