// The shipped levels that use the bag, beyond their solution replays: the
// ways they must not be solved, played with the mouse as in a window.

#include <gtest/gtest.h>

#include <string>

#include "data/EXUserDataManager.h"
#include "engine/core/type_registry.h"
#include "engine/fsm/state_machine.h"
#include "engine/ui/scripted_input.h"
#include "engine/ui/text.h"
#include "framework/ZRDirector.h"
#include "game/bag/BagItem.h"
#include "game/flow/Launch.h"
#include "support/test_host.h"

using engine::ScriptedInput;
using testing_support::TestHost;

namespace {

struct BagLevel : ::testing::Test {
  void SetUp() override {
    Zarn::RegisterFrameworkTypes(engine::TypeRegistry::Global());
    RegisterGameTypes(engine::TypeRegistry::Global());
    Zarn::ZRDirector::Initialize();
    EXUserDataManager::SP()->SetIsGuide(true);
  }
  void Load(const std::string& scene) {
    host.engine().LoadScene(scene);
    Frames(3);
  }
  engine::ScriptedInput& script() { return host.engine().GetSystem<ScriptedInput>(); }
  void Frames(int n) { script().StepFrames(n, host.dt()); }
  void Tap(const std::string& name) {
    script().Tap(ScriptedInput::Named(name), ScriptedInput::Device::Mouse);
    Frames(3);
  }
  // Taps an object that is picked up, and OK once the panel has zoomed in.
  void Take(const std::string& name) {
    Tap(name);
    Frames(20);
    Tap("OkBtn");
    Frames(2);
  }
  void Drop(const std::string& slot, const std::string& on) {
    script().Drag(ScriptedInput::Named(slot), ScriptedInput::Named(on), 14, ScriptedInput::Device::Mouse);
    Frames(18);
  }
  static std::string StateOf(const std::string& object) {
    engine::GameObject* go = ScriptedInput::FindObject(object);
    engine::StateMachine* fsm = go ? engine::StateMachine::Find(*go, "") : nullptr;
    return fsm ? fsm->activeStateName() : "<no " + object + ">";
  }
  static bool InBag(const std::string& slot) {
    engine::GameObject* go = ScriptedInput::FindObject(slot);
    return go && go->GetComponent<BagItem>();
  }
  TestHost host{{.assetRoot = std::string(ZARN_SOURCE_DIR) + "/assets"}};
};

TEST_F(BagLevel, TheAtticWindowTakesOnlyTheFinishedGrapplingHook) {
  Load("Level4");
  Take("PegRope");
  Tap("Toolbox");
  Take("Hook");
  // One rope is not enough for the recipe: rope and hook stay apart.
  EXPECT_TRUE(InBag("BagItem1002"));
  EXPECT_TRUE(InBag("BagItem1003"));
  EXPECT_FALSE(InBag("BagItem1004"));
  Drop("BagItem1002", "Window");
  Drop("BagItem1003", "Window");
  EXPECT_EQ(StateOf("Window"), "Open");
  EXPECT_TRUE(InBag("BagItem1002"));
  EXPECT_TRUE(InBag("BagItem1003"));
  Tap("Chest");
  Take("ChestRope");
  // The grappling hook the recipe made.
  Frames(20);
  Tap("OkBtn");
  Frames(2);
  ASSERT_TRUE(InBag("BagItem1004"));
  EXPECT_FALSE(InBag("BagItem1002"));
  EXPECT_FALSE(InBag("BagItem1003"));
  // Over the door the hook is no use either.
  Drop("BagItem1004", "Door");
  EXPECT_TRUE(InBag("BagItem1004"));
  EXPECT_EQ(host.log().Count(engine::LogLevel::Error), 0u);
}

TEST_F(BagLevel, TheGardenRefusesWhatDoesNotFitAndTheCatGuardsTheDoor) {
  Load("Level5");
  Take("Fish");
  Take("WateringCan");
  // Items light up over what they fit: the fish over the cat.
  script().Press(ScriptedInput::Named("BagItem1006"), ScriptedInput::Device::Mouse)
      .MoveTo(ScriptedInput::Named("Cat"), 12, ScriptedInput::Device::Mouse);
  Frames(16);
  engine::GameObject* image = ScriptedInput::FindObject("DragItemGlow");
  ASSERT_NE(image, nullptr);
  EXPECT_TRUE(image->transform().Find("Glow")->gameObject().activeInHierarchy());
  // ... but not over what they do not fit.
  script().MoveTo(ScriptedInput::Named("Flowers"), 12, ScriptedInput::Device::Mouse);
  Frames(16);
  EXPECT_FALSE(image->transform().Find("Glow")->gameObject().activeInHierarchy());
  script().Release(ScriptedInput::Device::Mouse);
  Frames(4);
  EXPECT_EQ(StateOf("Flowers"), "Dry");
  EXPECT_TRUE(InBag("BagItem1006"));
  Drop("BagItem1007", "Cat");
  EXPECT_EQ(StateOf("Cat"), "Blocking");
  EXPECT_TRUE(InBag("BagItem1007"));
  // The key found under the watered flowers does not reach the door past the cat.
  Drop("BagItem1007", "Flowers");
  Frames(40);
  Take("Key");
  Drop("BagItem1001", "Door");
  EXPECT_EQ(StateOf("Door"), "Blocked");
  EXPECT_TRUE(InBag("BagItem1001"));
  EXPECT_TRUE(InBag("BagItem1007")) << "the watering can was not given back";
  EXPECT_EQ(host.log().Count(engine::LogLevel::Error), 0u);
}

}  // namespace
