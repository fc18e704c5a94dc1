// Dragging bag items out of the bag row onto the level's objects, through
// scripted pointer input: what the slot shows during and after the drag,
// which drops use the item up, the pull-out threshold against scrolling,
// click-only items, the highlights while dragging, and a win mid-drag.

#include <gtest/gtest.h>

#include <cmath>

#include "bag_fixture.h"
#include "engine/anim/animator.h"
#include "engine/ui/scroll_rect.h"
#include "game/actions/EXGameWin.h"
#include "game/bag/EXItemDrag.h"
#include "game/behaviours/GnEventManager.h"

using namespace bag_testing;

namespace {

engine::RectTransform* RowContent() {
  return ScriptedInput::FindObject("BagPanel")->GetComponent<engine::ScrollRect>()->content();
}

// Each row: units in the bag, where the unit is let go, what the slot shows
// while the unit is in the hand and after the drop, and the target's hits.
TEST_F(BagTest, DraggedUnitsAreUsedUpOrComeBack) {
  struct Case {
    const char* name;
    std::int32_t item;
    int units;
    const char* over;
    const char* during;
    const char* after;
    int hits;
  };
  const Case cases[] = {
      {"only unit, used up", 101, 1, "Target", "", "", 1},
      {"only unit, given back by the script", 101, 1, "Keeper", "", "1", 1},
      {"only unit, not named by the item", 101, 1, "Stranger", "", "1", 0},
      {"only unit, let go over nothing", 101, 1, "", "", "1", 0},
      {"third of three, used up", 102, 3, "Target", "2", "2", 1},
      {"third of three, refused", 102, 3, "Stranger", "2", "3", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Collect(c.item, c.units);
    const std::string over = *c.over ? c.over : "Keeper";
    const int before = Hits(over);
    if (*c.over) {
      Hold(c.item, c.over);
    } else {
      // Empty wall between the targets.
      script().Press(ScriptedInput::Named(Slot(c.item)), device).MoveTo(ScriptedInput::At({500, 800}), 10, device);
      Frames(13);
    }
    ASSERT_NE(DragImage(), nullptr) << "the unit did not come out of the bag";
    EXPECT_TRUE(DragImage()->activeInHierarchy());
    EXPECT_EQ(Shown(c.item), c.during);
    engine::GameObject* image = DragImage();
    Release();
    EXPECT_EQ(DragImage(), nullptr);
    EXPECT_EQ(ScriptedInput::FindObject(image->name()), nullptr) << "the drag image stayed";
    EXPECT_EQ(Shown(c.item), c.after);
    EXPECT_EQ(Hits(over) - before, c.hits);
    Raise(EXEvent::DeleteItem, c.item, true);
    Frames(1);
  }
  EXPECT_EQ(host.log().Count(engine::LogLevel::Error), 0u);
}

TEST_F(BagTest, AMouseDragAndAFingerDragEndTheSameWay) {
  for (auto d : {ScriptedInput::Device::Mouse, ScriptedInput::Device::Finger}) {
    const bool finger = d == ScriptedInput::Device::Finger;
    SCOPED_TRACE(finger ? "finger" : "mouse");
    host.engine().input().SetTouchSupported(finger);
    device = d;
    Collect(102, 2);
    DragTo(102, "Target");
    EXPECT_EQ(Shown(102), "1");
    DragTo(102, "Stranger");
    EXPECT_EQ(Shown(102), "1");
    EXPECT_EQ(Hits("Target"), finger ? 2 : 1);
    Raise(EXEvent::DeleteItem, std::int32_t{102}, true);
    Frames(1);
  }
}

TEST_F(BagTest, TheDropWritesTheItemIntoTheTargetsVariable) {
  Collect(101);
  DragTo(101, "Target");
  engine::StateMachine* fsm = engine::StateMachine::Find(*ScriptedInput::FindObject("Target"), "Drop");
  EXPECT_EQ(fsm->FindVariable("item")->Get<int>(), 101);
}

TEST_F(BagTest, AnObjectWhoseDropStateWasLeftIgnoresThePointerAndTheUnitComesBack) {
  Collect(101);
  engine::StateMachine* fsm = engine::StateMachine::Find(*ScriptedInput::FindObject("Closing"), "Drop");
  DragTo(101, "Closing");
  EXPECT_EQ(Hits("Closing"), 1);
  Collect(101);
  fsm->SwitchState("Closed");
  Frames(1);
  DragTo(101, "Closing");
  EXPECT_EQ(Hits("Closing"), 1);
  EXPECT_EQ(Shown(101), "1");
  // What lies behind it gets the drop instead.
  host.LoadObjects(std::string(R"({"objects": [)") + Target("Probe", 0, -1.5f, true) + "]}");
  ScriptedInput::FindObject("Probe")->transform().SetPosition({0, -1.5f, 1});
  Frames(2);
  DragTo(101, "Closing");
  EXPECT_EQ(Hits("Closing"), 1);
  EXPECT_EQ(Hits("Probe"), 1);
  EXPECT_EQ(Shown(101), "");
}

// A drop target's script that names a machine or a variable its object does
// not have.
TEST_F(BagTest, MissingMachinesAndVariablesOfADropAreReported) {
  struct Case {
    const char* fields;
    const char* warning;
    int hits;  // the drop event reached the script
  };
  const Case cases[] = {
      {R"(, "fsmName": "Nope", "variableName": "item")", "Could not find FSM: Nope", 0},
      {R"(, "fsmName": "Drop", "variableName": "nope")", "Could not find variable: nope", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.warning);
    host.LoadObjects(std::string(R"({"objects": [)") + Target("Probe", 2, 2.5f, true, c.fields) + "]}");
    Frames(2);
    Collect(101);
    DragTo(101, "Probe");
    EXPECT_TRUE(host.log().Contains(engine::LogLevel::Warning, c.warning));
    EXPECT_EQ(Hits("Probe"), c.hits);
    // A stopped callback decides nothing: the unit comes back.
    EXPECT_EQ(Shown(101), c.hits ? "" : "1");
    Raise(EXEvent::DeleteItem, std::int32_t{101}, true);
    engine::Destroy(ScriptedInput::FindObject("Probe"));
    Frames(1);
  }
}

TEST_F(BagTest, DeletingTheDraggedItemForgetsTheDrag) {
  struct Case {
    bool all;
    const char* during;  // after the deletion, while the unit is still in the hand
    const char* after;   // after the unit is let go over nothing
  };
  const Case cases[] = {{false, "1", "1"}, {true, "", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.all ? "all" : "one");
    Collect(102, 2);
    script().Press(ScriptedInput::Named(Slot(102)), device).MoveTo(ScriptedInput::At({500, 800}), 10, device);
    Frames(13);
    ASSERT_EQ(Shown(102), "1");
    Raise(EXEvent::DeleteItem, std::int32_t{102}, c.all);
    Frames(1);
    EXPECT_EQ(Shown(102), c.during);
    Release();
    EXPECT_EQ(Shown(102), c.after) << "the drop after the deletion changed the slot";
    EXPECT_EQ(bag().m_DragItem.Get(), nullptr);
    Raise(EXEvent::DeleteItem, std::int32_t{102}, true);
    Frames(1);
  }
}

TEST_F(BagTest, ASidewaysMoveScrollsTheRowAndAVerticalOneOf55PixelsPullsTheItemOut) {
  // Five slots are wider than the screen: the row can scroll.
  for (std::int32_t id : {109, 110, 101, 103, 104}) Collect(id);
  Frames(2);
  struct Case {
    float dx, dy;
    bool pulled;
  };
  const Case cases[] = {{-80, 30, false}, {0, 50, false}, {0, 56, true}, {0, -56, true}, {-30, 70, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dy);
    const float x0 = RowContent()->anchoredPosition().x;
    const engine::Vec2 at = *ScriptedInput::ScreenPointOf(Slot(101));
    script().Press(ScriptedInput::At(at), device).MoveTo(ScriptedInput::At({at.x + c.dx, at.y + c.dy}), 4, device);
    Frames(6);
    EXPECT_EQ(DragImage() != nullptr, c.pulled);
    const float moved = RowContent()->anchoredPosition().x - x0;
    if (!c.pulled && c.dx != 0) {
      EXPECT_LT(moved, -40) << "the row did not scroll";
    }
    // Once the item is out, going on sideways does not scroll the row (once
    // it has sprung back inside its bounds).
    Frames(40);
    const float x1 = RowContent()->anchoredPosition().x;
    script().MoveTo(ScriptedInput::At({at.x - 100, at.y + 500}), 4, device);
    Frames(6);
    if (c.pulled) {
      EXPECT_NEAR(RowContent()->anchoredPosition().x, x1, 2.0f);
    }
    Release();
    Frames(40);
    EXPECT_EQ(Shown(101), "1");
  }
}

TEST_F(BagTest, AClickOnlyItemNeitherScrollsNorComesOutAndItsClickGoesToTheLevelBus) {
  for (std::int32_t id : {106, 109, 110, 101, 103}) Collect(id);
  int clicks = 0;
  Gn::GnEventManager::Instance()->AddEvent(
      Gn::GnEventName::OnClickJCPItem,
      std::make_shared<Gn::GnEventEntry>(Gn::GnEventName::OnClickJCPItem,
                                         [&clicks](const std::string&, std::span<const std::any>) { ++clicks; }));
  const float x0 = RowContent()->anchoredPosition().x;
  const engine::Vec2 at = *ScriptedInput::ScreenPointOf(Slot(106));
  for (const engine::Vec2 to : {engine::Vec2{at.x - 90, at.y + 10}, engine::Vec2{at.x, at.y + 200}}) {
    script().Press(ScriptedInput::At(at), device).MoveTo(ScriptedInput::At(to), 6, device);
    Frames(8);
    EXPECT_NEAR(RowContent()->anchoredPosition().x, x0, 0.5f) << "the row scrolled";
    EXPECT_EQ(DragImage(), nullptr) << "the item came out";
    EXPECT_EQ(Shown(106), "1");
    Release();
  }
  Tap(Slot(106), 3);
  EXPECT_EQ(clicks, 1);
  // A click on any other item raises nothing.
  Tap(Slot(109), 3);
  EXPECT_EQ(clicks, 1);
}

engine::GameObject* Glow() {
  engine::GameObject* image = ScriptedInput::FindObject("DragItemGlow");
  engine::Transform* glow = image ? image->transform().Find("Glow") : nullptr;
  return glow ? &glow->gameObject() : nullptr;
}

TEST_F(BagTest, TheImageGlowsOnceOverOverlappingTriggersAndStopsAfterLeavingBoth) {
  Collect(101);
  const engine::Vec2 target = *ScriptedInput::ScreenPointOf("Target");
  const engine::Vec2 twin = *ScriptedInput::ScreenPointOf("Twin");
  const engine::Vec2 overlap{(target.x + twin.x) / 2, target.y};
  script().Press(ScriptedInput::Named(Slot(101)), device).MoveTo(ScriptedInput::At({target.x - 60, target.y}), 10, device);
  Frames(14);
  ASSERT_NE(Glow(), nullptr);
  EXPECT_TRUE(Glow()->activeInHierarchy()) << "no glow over the target";
  auto* animator = ScriptedInput::FindObject("DragItemGlow")->GetComponent<engine::Animator>();
  Frames(12);
  const float entered = animator->GetCurrentAnimatorStateInfo(0).normalizedTime;
  // Into the overlap, then onto the twin alone: the glow goes on, never restarted.
  script().MoveTo(ScriptedInput::At(overlap), 3, device).MoveTo(ScriptedInput::At({twin.x + 60, twin.y}), 3, device);
  Frames(8);
  EXPECT_TRUE(Glow()->activeInHierarchy());
  EXPECT_GT(animator->GetCurrentAnimatorStateInfo(0).normalizedTime, entered) << "the enter animation played again";
  // Off both: the glow stops.
  script().MoveTo(ScriptedInput::At({twin.x + 60, twin.y - 300}), 4, device);
  Frames(7);
  EXPECT_FALSE(Glow()->activeInHierarchy());
  // Colliders the item does not name do nothing.
  script().MoveTo(ScriptedInput::Named("Stranger"), 4, device);
  Frames(7);
  EXPECT_FALSE(Glow()->activeInHierarchy());
  Release();
}

TEST_F(BagTest, TheDragImageNeverHidesTheTargetFromThePointer) {
  // The glowing image carries a trigger collider, right under the finger.
  Collect(101);
  DragTo(101, "Target");
  EXPECT_EQ(Hits("Target"), 1);
}

TEST_F(BagTest, WinningDuringADragRemovesTheImageAtOnce) {
  Collect(102, 2);
  Hold(102, "Keeper");
  engine::WeakRef<engine::GameObject> image = DragImage();
  ASSERT_NE(image.Get(), nullptr);
  engine::GameObject* level = ScriptedInput::FindObject("Level");
  auto& fsm = level->AddComponent<engine::StateMachine>();
  fsm.AddState("Idle");
  fsm.AddAction<EXGameWin>(fsm.AddState("Win"));
  Frames(1);
  fsm.SwitchState("Win");
  // The drag is called off now; the level (and the bag with it) goes a frame later.
  EXPECT_EQ(DragImage(), nullptr);
  // The bag is not told: its slot stays as it was during the drag.
  EXPECT_EQ(Shown(102), "1");
  EXPECT_NE(bag().m_DragItem.Get(), nullptr);
  Frames(1);
  EXPECT_EQ(image.Get(), nullptr);
  // Letting go after the level has gone drops nothing anywhere.
  Release();
  Frames(2);
  EXPECT_EQ(host.log().Count(engine::LogLevel::Error), 0u);
}

TEST_F(BagTest, AMissingDragImageTemplateIsLoggedAndTheSlotStaysAsItWas) {
  Collect(107);
  Hold(107, "Target");
  EXPECT_EQ(DragImage(), nullptr);
  EXPECT_TRUE(host.log().Contains(engine::LogLevel::Error, "Prefabs/Bag/NoSuchImage"));
  EXPECT_EQ(Shown(107), "1");
  Release();
  EXPECT_EQ(Shown(107), "1");
  EXPECT_EQ(Hits("Target"), 0);
}

// The hidden mark's highlight, with the persons' answer installed as the
// behaviours that keep them install it.
TEST_F(BagTest, TheMarkShowsOverAPersonWhoHoldsItUntilTheImageLeavesEveryTrigger) {
  host.WriteAsset("Prefabs/Bag/MarkItem.tpl.json", R"({"root": {"name": "MarkItem",
    "rect": {"anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "sizeDelta": [120, 120]},
    "components": [{"type": "Image", "raycastTarget": false}, {"type": "EXItemDragEntry"},
                   {"type": "CircleCollider2D", "isTrigger": true, "radius": 30}, {"type": "MyDrogItemTrigger"}],
    "children": [{"name": "Mark", "active": false, "rect": {"sizeDelta": [40, 40]},
                  "components": [{"type": "Image", "raycastTarget": false}]}]}})");
  MyDrogItemTrigger::SetHasDumpQuery([](const engine::GameObject& go) { return go.name() == "Twin"; });
  Collect(111);
  auto mark = [] {
    engine::GameObject* image = ScriptedInput::FindObject("MarkItem");
    return image && image->transform().GetChild(0)->gameObject().activeSelf();
  };
  const engine::Vec2 target = *ScriptedInput::ScreenPointOf("Target");
  const engine::Vec2 twin = *ScriptedInput::ScreenPointOf("Twin");
  script().Press(ScriptedInput::Named(Slot(111)), device).MoveTo(ScriptedInput::At({twin.x + 60, twin.y}), 10, device);
  Frames(14);
  EXPECT_TRUE(mark());
  // Through the overlap onto the other target: the first entry decided.
  script().MoveTo(ScriptedInput::At({target.x - 60, target.y}), 4, device);
  Frames(7);
  EXPECT_TRUE(mark());
  script().MoveTo(ScriptedInput::At({target.x - 60, target.y - 300}), 4, device);
  Frames(7);
  EXPECT_FALSE(mark());
  script().MoveTo(ScriptedInput::At({target.x - 60, target.y}), 4, device);
  Frames(7);
  EXPECT_FALSE(mark()) << "a person without the mark showed it";
  Release();
  MyDrogItemTrigger::SetHasDumpQuery(nullptr);
}

}  // namespace
