// The level's load check of bag item targets: names in an item's UseTarget
// that no object of the level bears are reported for the level maker.

#include "game/bag/BagLevelCheck.h"

#include <gtest/gtest.h>

#include "data/BagItemCombineVoCfgMgr.h"
#include "data/BagItemVoCfgMgr.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "game/bag/BagTypes.h"
#include "support/test_host.h"

namespace {

TEST(BagLevelCheck, ReportsTargetsNoObjectBearsForPickedItemsAndTheirProducts) {
  testing_support::TestHost host;
  RegisterBagTypes(engine::TypeRegistry::Global());
  // 1 and 6 are picked up and make 3; 2 is never picked up in this level; 4
  // comes from a variable, known only when the script runs.
  ASSERT_TRUE(BagItemVoCfgMgr::SP()->Init(R"([
    {"ID": 1, "UseTarget": ["Door"], "IsCanCombine": true, "CombineItemID": 5, "NumPile": 1},
    {"ID": 6, "UseTarget": [], "IsCanCombine": true, "CombineItemID": 5, "NumPile": 1},
    {"ID": 3, "UseTarget": ["Window", "Ghost"], "NumPile": 1},
    {"ID": 2, "UseTarget": ["Nowhere"], "NumPile": 1},
    {"ID": 4, "UseTarget": ["Phantom"], "NumPile": 1}])",
                                          "Configs/BagItemCfg"));
  ASSERT_TRUE(BagItemCombineVoCfgMgr::SP()->Init(R"([{"ID": 5, "ItemID": 3, "Items": [1, 6], "ItemNums": [1, 1]}])",
                                                 "Configs/BagItemCombineCfg"));
  host.LoadObjects(R"({"objects": [
    {"name": "Door"},
    {"name": "Room", "active": false, "children": [{"name": "Window"}]},
    {"name": "Script", "components": [{"type": "StateMachine", "name": "Puzzle", "startState": "Idle",
      "variables": {"which": {"type": "int", "value": 4}},
      "states": [{"name": "Idle"},
                 {"name": "Later", "actions": [
                   {"type": "EXPickUpItem", "ItemID": 1, "IsExecute": true},
                   {"type": "EXPickUpItem", "ItemID": 6, "IsExecute": true},
                   {"type": "EXPickUpItem", "ItemID": {"var": "which"}, "IsExecute": true}]}]}]}]})");
  engine::LogCapture log;
  EXPECT_EQ(CheckBagItemTargets(host.engine().activeScene(), "L9"), 1);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "level L9: bag item 3 names UseTarget 'Ghost'"));
  EXPECT_FALSE(log.Contains("Nowhere"));
  EXPECT_FALSE(log.Contains("Phantom"));
  EXPECT_FALSE(log.Contains("Window"));  // borne by an inactive object: still the level's
}

}  // namespace
