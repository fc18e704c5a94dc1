// The bag: picking up through the pick-up panel, stacking, recipes and the
// level scripts' deletions, as the bag row shows them.

#include <gtest/gtest.h>

#include "bag_fixture.h"
#include "audio/EXAtlasManager.h"
#include "engine/ui/image.h"
#include "game/bag/BagItemPanel.h"
#include "game/actions/EXLevelActions.h"

using namespace bag_testing;

namespace {

TEST_F(BagTest, StartUpRegistersTheBagScreensAndSchedulesTheDragManager) {
  EXPECT_NE(dynamic_cast<BagPanelCtrl*>(Zarn::ZRUIMananger::SP()->GetUICtrl(EXUIConfig::BagPanel)), nullptr);
  EXPECT_NE(dynamic_cast<BagItemPanelCtrl*>(Zarn::ZRUIMananger::SP()->GetUICtrl(EXUIConfig::BagItemPanel)), nullptr);
  Zarn::DragManager* drag = Zarn::DragManager::SP();
  EXPECT_NE(Zarn::ZRSchedule::SP()->Find(Zarn::ZRLoopHandler::Bind<&Zarn::DragManager::_onLoop>(drag), drag), nullptr);
  EXPECT_EQ(host.log().Count(engine::LogLevel::Error), 0u);
}

TEST_F(BagTest, APickUpIsPresentedWithItsPictureAndEntersTheBagOnOk) {
  PickUp(102);
  ASSERT_TRUE(pickUpPanel().IsShow());
  BagItemPanel* view = dynamic_cast<BagItemPanelCtrl&>(pickUpPanel()).m_view.Get();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->itemImg->sprite(), EXAtlasManager::SP()->GetSprite("Coin"));
  // The panel lives inside the HUD, and the item is not in the bag before OK.
  EXPECT_EQ(&view->transform().parent()->gameObject(), ScriptedInput::FindObject("GameUI"));
  EXPECT_EQ(Shown(102), "");
  TapOk();
  EXPECT_EQ(Shown(102), "1");
  EXPECT_FALSE(pickUpPanel().IsShow());
  EXPECT_FALSE(bag().m_IsShowing);
}

// Each row: the item, how many are confirmed, what its slot shows.
TEST_F(BagTest, StackingStopsAtNumPileAndOtherItemsKeepOneUnit) {
  struct Case {
    std::int32_t item;
    int confirmed;
    const char* shown;
  };
  const Case cases[] = {
      {102, 2, "2"},  // stacks
      {102, 1, "3"},  // three to a slot: the third still fits
      {102, 1, "3"},  // a fourth is dropped without trace
      {101, 2, "1"},  // does not stack: one slot, no count
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    for (int i = 0; i < c.confirmed; ++i) {
      PickUp(c.item);
      // The same item queued again is presented again, on the next frame after OK.
      EXPECT_TRUE(pickUpPanel().IsShow());
      TapOk();
    }
    EXPECT_EQ(Shown(c.item), c.shown);
  }
  EXPECT_TRUE(bag().m_queue.empty());
}

TEST_F(BagTest, PickUpsInARowWaitForThePanelOneAfterAnother) {
  Raise(EXEvent::PickUpItem, 101);
  Raise(EXEvent::PickUpItem, 102);
  Frames(2);
  EXPECT_EQ(bag().m_queue.size(), 2u);
  TapOk();
  EXPECT_EQ(Shown(101), "1");
  EXPECT_EQ(Shown(102), "");
  EXPECT_TRUE(pickUpPanel().IsShow()) << "the second pick-up was not presented after the first";
  TapOk();
  EXPECT_EQ(Shown(102), "1");
  EXPECT_FALSE(bag().m_IsShowing);
}

TEST_F(BagTest, ARecipeUsesUpItsIngredientsAndPresentsTheProductNextFrame) {
  Collect(103, 3);
  EXPECT_EQ(Shown(103), "3");
  PickUp(104);
  Frames(20);
  // Down in one frame, the click in the next.
  Tap("OkBtn", 2);
  // Two ropes and the hook are gone at once; the product waits for the next frame.
  EXPECT_EQ(Shown(103), "1");
  EXPECT_EQ(Shown(104), "");
  ASSERT_EQ(bag().m_queue.size(), 1u);
  EXPECT_EQ(bag().m_queue.front().ID, 105);
  EXPECT_FALSE(pickUpPanel().IsShow());
  Frames(1);
  EXPECT_TRUE(pickUpPanel().IsShow());
  TapOk();
  EXPECT_EQ(Shown(105), "1");
}

TEST_F(BagTest, AnIncompleteRecipeLeavesTheBagAsItWas) {
  Collect(103);
  Collect(104);
  EXPECT_EQ(Shown(103), "1");
  EXPECT_EQ(Shown(104), "1");
  EXPECT_FALSE(pickUpPanel().IsShow());
  EXPECT_TRUE(bag().m_queue.empty());
}

// Each row: units in the bag, the deletion, what the slot shows after it.
TEST_F(BagTest, ScriptsDeleteOneUnitOrAllOfThem) {
  struct Case {
    int units;
    bool all;
    const char* shown;
  };
  const Case cases[] = {{3, false, "2"}, {1, false, ""}, {3, true, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.units);
    Collect(102, c.units);
    ASSERT_EQ(Shown(102), std::to_string(c.units));
    // As EXDeleteBagItem raises it.
    Raise(EXEvent::DeleteItem, std::int32_t{102}, c.all);
    Frames(1);
    EXPECT_EQ(Shown(102), c.shown);
    Raise(EXEvent::DeleteItem, std::int32_t{102}, true);
    Frames(1);
  }
  // An item the bag does not hold is ignored.
  Raise(EXEvent::DeleteItem, std::int32_t{101}, false);
  EXPECT_EQ(host.log().Count(engine::LogLevel::Error), 0u);
}

TEST_F(BagTest, TheDeleteActionOfALevelScriptReachesTheBag) {
  Collect(102, 2);
  engine::GameObject* level = ScriptedInput::FindObject("Level");
  auto& fsm = level->AddComponent<engine::StateMachine>();
  engine::FsmState& idle = fsm.AddState("Idle");
  engine::FsmState& use = fsm.AddState("Use");
  auto& del = fsm.AddAction<EXDeleteBagItem>(use);
  del.itemID = 102;
  del.deleteAll = false;
  (void)idle;
  Frames(1);
  fsm.SwitchState("Use");
  Frames(1);
  EXPECT_EQ(Shown(102), "1");
}

TEST_F(BagTest, ThePickUpOfAnItemTheTableLacksIsLoggedAndQueuesNothing) {
  PickUp(4242);
  EXPECT_TRUE(bag().m_queue.empty());
  EXPECT_FALSE(pickUpPanel().IsShow());
  EXPECT_TRUE(host.log().Contains("item 4242")) << "the message names the item";
  EXPECT_TRUE(host.log().Contains("'T'")) << "the message names the level";
}

TEST_F(BagTest, ARecipeTheTableLacksIsLoggedAndChangesNothing) {
  Collect(108);
  EXPECT_EQ(Shown(108), "1");
  EXPECT_TRUE(bag().m_queue.empty());
  EXPECT_TRUE(host.log().Contains("recipe 99 of item 108"));
  EXPECT_TRUE(host.log().Contains("'T'"));
}

TEST_F(BagTest, ThePickUpActionQueuesOnATapOrAtOnce) {
  engine::GameObject* go = ScriptedInput::FindObject("Stranger");
  auto& fsm = go->AddComponent<engine::StateMachine>();
  fsm.LoadDefinition(nlohmann::json::parse(R"({"name": "Pick", "startState": "Wait", "states": [
      {"name": "Wait", "actions": [{"type": "EXPickUpItem", "ItemID": 101, "PickUpEvent": "TAKEN"}],
       "transitions": {"TAKEN": "Taken"}},
      {"name": "Taken", "actions": [{"type": "EXPickUpItem", "ItemID": 102, "IsExecute": true}]}]})"));
  Frames(2);
  EXPECT_TRUE(bag().m_queue.empty());
  Tap("Stranger", 3);
  EXPECT_EQ(fsm.activeStateName(), "Taken");
  ASSERT_EQ(bag().m_queue.size(), 2u);
  EXPECT_EQ(bag().m_queue[0].ID, 101);
  EXPECT_EQ(bag().m_queue[1].ID, 102);
}

TEST_F(BagTest, TheBagIsEmptiedWithItsLevel) {
  Collect(102, 2);
  PickUp(101);
  LevelManager::SP()->CreateLevel("T");
  Frames(3);
  EXPECT_TRUE(bag().m_queue.empty());
  EXPECT_TRUE(bag().m_Items.empty());
  EXPECT_FALSE(bag().m_IsShowing);
  EXPECT_EQ(Shown(102), "");
}

}  // namespace
