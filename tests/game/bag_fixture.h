#pragma once
// The game booted by its own launch class on a copy of the shipped resources,
// with item and recipe tables of the test's own and one small level, "TBag",
// whose HUD holds the shipped bag row. The level's objects take bag items:
//
//   Target   (0, 2.5)    uses the item up (isDeleteItem true), counts "hits"
//   Keeper   (-2, 0)     takes the item but gives it back (isDeleteItem false)
//   Stranger (2, 0)      takes items, but no item names it in its UseTarget
//   Closing  (0, -1.5)   takes items while its state "Open" is active
//   Twin     (0.9, 2.5)  overlaps Target; only a trigger name of item 101
//
// Pick-ups go in as a level script sends them ("PickUpItem"); the pick-up
// panel's OK button, pulls out of the bag row and drops go through scripted
// pointer input.

#include <gtest/gtest.h>

#include <any>
#include <cstdint>
#include <string>
#include <vector>

#include "data/EXUserDataManager.h"
#include "engine/core/game_object.h"
#include "engine/fsm/state_machine.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scripted_input.h"
#include "engine/ui/text.h"
#include "flow_fixture.h"
#include "framework/ZREventManager.h"
#include "game/actions/EXEvent.h"
#include "game/bag/BagItem.h"
#include "game/bag/BagPanel.h"
#include "game/flow/LevelManager.h"
#include "ui/EXUIConfig.h"
#include "ui/ZRUIEvent.h"
#include "ui/ZRUIMananger.h"
#include "ui/drag/DragEntryComponent.h"
#include "ui/drag/DragManager.h"

namespace bag_testing {

using engine::ScriptedInput;

// 101 a key that glows over its targets; 102 coins, three to a slot; 103
// rope, five to a slot, and 104 a hook, which recipe 7 makes into 105; 106
// can only be clicked; 107 names a drag image that does not exist; 108 names
// a recipe that does not exist; 109 and 110 fill the row; 111 is dragged
// with a drag image that shows the hidden mark.
constexpr const char* kItems = R"([
  {"ID": 101, "IconUrl": "Key", "UseTarget": ["Target", "Keeper", "Closing", "Probe"], "Triggers": ["Target", "Twin"],
   "CustomPrefab": "Prefabs/Bag/DragItemGlow", "NumPile": 1},
  {"ID": 102, "IconUrl": "Coin", "UseTarget": ["Target", "Keeper"], "IsPile": true, "NumPile": 3},
  {"ID": 103, "IconUrl": "Rope", "UseTarget": [], "IsPile": true, "NumPile": 5, "IsCanCombine": true, "CombineItemID": 7},
  {"ID": 104, "IconUrl": "Hook", "UseTarget": [], "IsCanCombine": true, "CombineItemID": 7, "NumPile": 1},
  {"ID": 105, "IconUrl": "Grapple", "UseTarget": ["Target"], "NumPile": 1},
  {"ID": 106, "IconUrl": "Coin", "UseTarget": ["Target"], "IsOnlyClick": true, "NumPile": 1},
  {"ID": 107, "IconUrl": "Key", "UseTarget": ["Target"], "CustomPrefab": "Prefabs/Bag/NoSuchImage", "NumPile": 1},
  {"ID": 108, "IconUrl": "Hook", "UseTarget": [], "IsCanCombine": true, "CombineItemID": 99, "NumPile": 1},
  {"ID": 109, "IconUrl": "Rope", "UseTarget": [], "NumPile": 1},
  {"ID": 110, "IconUrl": "Hook", "UseTarget": [], "NumPile": 1},
  {"ID": 111, "IconUrl": "Key", "UseTarget": [], "Triggers": ["Target", "Twin"], "CustomPrefab": "Prefabs/Bag/MarkItem",
   "NumPile": 1}])";
constexpr const char* kRecipes = R"([{"ID": 7, "ItemID": 105, "Items": [103, 104], "ItemNums": [2, 1]}])";
constexpr const char* kLevels =
    R"([{"ID": "T", "Path": "TBag", "Order": 0, "AnswerID": 1, "NextID": "", "LockType": 0}])";

// A drop target: `Open` takes items and sends `event`; each event counts
// into the machine's "hits" and goes back to waiting.
inline std::string Target(const std::string& name, float x, float y, bool deleteItem, const std::string& extra = "") {
  return R"({"name": ")" + name + R"(", "transform": {"position": [)" + std::to_string(x) + ", " + std::to_string(y) +
         R"(]}, "components": [{"type": "BoxCollider2D", "size": [1.6, 1.6]},
      {"type": "StateMachine", "name": "Drop", "startState": "Open",
       "variables": {"hits": {"type": "int", "value": 0}, "item": {"type": "int", "value": 0}},
       "states": [
         {"name": "Open", "actions": [{"type": "EXItemDrop", "isDeleteItem": )" +
         (deleteItem ? "true" : "false") + R"(, "Event": "DROPPED")" + extra + R"(}],
          "transitions": {"DROPPED": "Hit"}},
         {"name": "Hit", "actions": [{"type": "AddInt", "variable": {"var": "hits"}}], "transitions": {"FINISHED": "Open"}},
         {"name": "Closed"}]}]})";
}

inline std::string BagLevelSceneJson() {
  return std::string(R"({"name": "Level", "components": [{"type": "LevelScene"}]},)") +
         Target("Target", 0, 2.5f, true, R"(, "fsmName": "Drop", "variableName": "item")") + "," +
         Target("Keeper", -2, 0, false) + "," + Target("Stranger", 2, 0, true) + "," +
         Target("Closing", 0, -1.5f, true) + "," +
         R"({"name": "Twin", "transform": {"position": [0.9, 2.5]}, "components": [{"type": "BoxCollider2D", "size": [1.6, 1.6]}]})";
}

class BagTest : public flow_testing::FlowTest {
 protected:
  BagTest() {
    host.WriteAsset("Configs/BagItemCfg.json", kItems);
    host.WriteAsset("Configs/BagItemCombineCfg.json", kRecipes);
    host.WriteAsset("Configs/LevelCfg.json", kLevels);
    WriteScene("TBag", BagLevelSceneJson());
  }

  void SetUp() override {
    Boot();
    EXUserDataManager::SP()->SetIsGuide(true);
    LevelManager::SP()->CreateLevel("T");
    Frames(3);
    ASSERT_EQ(ActiveScene(), "TBag");
    ASSERT_NE(bag().m_view.Get(), nullptr) << "the HUD's bag row is not linked to the bag";
  }

  static BagPanelCtrl& bag() {
    return *dynamic_cast<BagPanelCtrl*>(Zarn::ZRUIMananger::SP()->GetUICtrl(EXUIConfig::BagPanel));
  }
  static Zarn::ZRUIBaseCtrl& pickUpPanel() { return *Zarn::ZRUIMananger::SP()->GetUICtrl(EXUIConfig::BagItemPanel); }

  template <class... A>
  static void Raise(const std::string& tag, A... args) {
    const std::any boxed[] = {std::any(args)..., std::any()};
    Zarn::ZREventManager::SP()->ExecuteEvent(tag, std::span<const std::any>(boxed, sizeof...(A)));
  }

  // As a level script picks an item up; the panel presents it a frame later.
  void PickUp(std::int32_t id) {
    Raise(EXEvent::PickUpItem, id);
    Frames(2);
  }
  // The player taps the pick-up panel's OK button once it has zoomed in.
  void TapOk() {
    Frames(20);
    Tap("OkBtn", 3);
  }
  // Picks up and confirms `count` units of an item.
  void Collect(std::int32_t id, int count = 1) {
    for (int i = 0; i < count; ++i) {
      PickUp(id);
      TapOk();
    }
  }

  static std::string Slot(std::int32_t id) { return "BagItem" + std::to_string(id); }
  // The slot as the player sees it: "" when there is no visible slot, "1"
  // for a slot without a count, else the count shown.
  static std::string Shown(std::int32_t id) {
    engine::GameObject* go = ScriptedInput::FindObject(Slot(id));
    if (!go) return "";
    BagItem* slot = go->GetComponent<BagItem>();
    engine::Text* num = slot ? slot->m_NumTxt.Get() : nullptr;
    if (!num || !num->gameObject().activeInHierarchy()) return "1";
    return num->text();
  }
  static int Hits(const std::string& target) {
    engine::GameObject* go = ScriptedInput::FindObject(target);
    engine::StateMachine* fsm = go ? engine::StateMachine::Find(*go, "Drop") : nullptr;
    engine::FsmVariable* hits = fsm ? fsm->FindVariable("hits") : nullptr;
    return hits ? hits->Get<int>() : -1;
  }
  // The drag image over the HUD, if one is up.
  static engine::GameObject* DragImage() {
    const auto& drag = Zarn::DragManager::SP()->CurDragDataInfo();
    if (!drag || !drag->DragEntry) return nullptr;
    return &drag->DragEntry->gameObject();
  }

  ScriptedInput::Device device = ScriptedInput::Device::Mouse;
  // Pulls a unit out of the row and releases it over `target` (an object
  // name or a screen point).
  void DragTo(std::int32_t id, const ScriptedInput::Target& target, int frames = 12) {
    script().Drag(ScriptedInput::Named(Slot(id)), target, frames, device);
    Frames(frames + 4);
  }
  void DragTo(std::int32_t id, const std::string& target) { DragTo(id, ScriptedInput::Named(target)); }
  // Holds a unit over `target` without letting go.
  void Hold(std::int32_t id, const std::string& target, int frames = 10) {
    script().Press(ScriptedInput::Named(Slot(id)), device).MoveTo(ScriptedInput::Named(target), frames, device);
    Frames(frames + 3);
  }
  void Release() {
    script().Release(device);
    Frames(3);
  }
};

}  // namespace bag_testing
