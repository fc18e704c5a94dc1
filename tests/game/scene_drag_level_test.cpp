// The portrait room, played through the real input path on the shipped
// resources: the letter from the drawer is read by tapping it in the bag, the
// magnifier lights up over the portrait that hides the coin, the portraits
// trade places (and the coin with them), only the lit one can be searched,
// and the coin fed to the piggy bank wins the level. Where the coin starts
// is the engine's seeded draw, so both starts are played.

#include <gtest/gtest.h>

#include <string>

#include "data/EXUserDataManager.h"
#include "engine/core/random.h"
#include "engine/core/type_registry.h"
#include "engine/fsm/state_machine.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/scripted_input.h"
#include "framework/ZRDirector.h"
#include "game/behaviours/DumpManager.h"
#include "game/drag/GnDopItemBase.h"
#include "game/flow/Launch.h"
#include "game/flow/LevelManager.h"
#include "support/test_host.h"

using engine::GameObject;
using engine::ScriptedInput;
using testing_support::TestHost;

namespace {

// The parameter: whether the coin starts behind the left portrait.
class PortraitRoom : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    Zarn::RegisterFrameworkTypes(engine::TypeRegistry::Global());
    RegisterGameTypes(engine::TypeRegistry::Global());
    Zarn::ZRDirector::Initialize();
    EXUserDataManager::SP()->SetIsGuide(true);
  }
  // Opens the level with the coin hidden as `seed` decides; true when the
  // left portrait holds it.
  bool Open(std::uint32_t seed) {
    engine::Random::Of(host.engine()).Seed(seed);
    LevelManager::SP()->CreateLevel("6");
    host.Step(3);
    EXPECT_EQ(host.engine().activeScene().name(), "Level6");
    return HoldsCoin("LeftPortrait");
  }
  // Opens the level with a seed that hides the coin on the side asked for.
  void OpenWithCoin(bool left) {
    for (std::uint32_t seed = 1; seed < 64; ++seed)
      if (Open(seed) == left) return;
    FAIL() << "no seed hid the coin on that side";
  }
  static bool HoldsCoin(const std::string& portrait) {
    GameObject* go = GameObject::Find(portrait);
    auto* exchange = go ? go->GetComponent<GnDropItemExchange>() : nullptr;
    return exchange && exchange->Fp() && exchange->Fp()->HasDump();
  }
  ScriptedInput& input() { return host.engine().GetSystem<ScriptedInput>(); }
  void Tap(const std::string& target, int frames = 4) {
    input().Tap(ScriptedInput::Named(target), kMouse);
    host.Step(frames);
  }
  void Drag(const std::string& from, const std::string& to) {
    input().Press(ScriptedInput::Named(from), kMouse).MoveTo(ScriptedInput::Named(to), 12, kMouse).Wait(3).Release(kMouse);
    host.Step(20);
  }
  // Picks an item up from a tap on `source` and confirms the pick-up panel.
  void PickUp(const std::string& source, int itemId) {
    Tap(source);
    host.StepSeconds(0.5f);
    Tap("BagItemPanel/Box/OkBtn");
    host.Step(3);
    ASSERT_NE(GameObject::Find("BagItem" + std::to_string(itemId)), nullptr) << "item " << itemId << " is not in the bag";
  }
  // Through the letter to the magnifier in the bag.
  void TakeTheMagnifier() {
    PickUp("Drawer", 1061);
    EXPECT_EQ(GameObject::Find("LetterView"), nullptr);
    Tap("BagItem1061");
    ASSERT_NE(GameObject::Find("LetterView"), nullptr) << "tapping the letter in the bag did not open it";
    EXPECT_NE(GameObject::Find("BagItem1061"), nullptr) << "the letter is kept";
    Tap("LetterView");
    EXPECT_EQ(GameObject::Find("LetterView"), nullptr);
    host.StepSeconds(0.4f);
    PickUp("Magnifier", 1062);
  }
  static std::string State(const std::string& object, const std::string& machine) {
    GameObject* go = GameObject::Find(object);
    engine::StateMachine* m = go ? engine::StateMachine::Find(*go, machine) : nullptr;
    return m ? m->activeStateName() : "<none>";
  }
  static std::shared_ptr<engine::Sprite> Picture(const std::string& object) {
    return GameObject::Find(object)->GetComponent<engine::SpriteRenderer>()->sprite();
  }

  static constexpr ScriptedInput::Device kMouse = ScriptedInput::Device::Mouse;
  TestHost host{{.assetRoot = std::string(ZARN_SOURCE_DIR) + "/assets"}};
};

// Whichever portrait hides the coin, the magnifier shows it, a trade brings
// it under the lamp when needed, and the coin in the piggy bank wins.
TEST_P(PortraitRoom, TheCoinIsFoundUnderTheLampAndFedToThePiggyBank) {
  const bool left = GetParam();
  OpenWithCoin(left);
  EXPECT_NE(HoldsCoin("LeftPortrait"), HoldsCoin("RightPortrait"));
  TakeTheMagnifier();

  // Held over each portrait, the magnifier glints over the one with the coin only.
  for (const char* portrait : {"LeftPortrait", "RightPortrait"}) {
    SCOPED_TRACE(portrait);
    input().Press(ScriptedInput::Named("BagItem1062"), kMouse).MoveTo(ScriptedInput::Named(portrait), 12, kMouse);
    host.Step(16);
    EXPECT_EQ(ScriptedInput::FindObject("DragMagnifier/Glint") != nullptr, HoldsCoin(portrait));
    // Released over the dark portrait, or back over the bag, the magnifier
    // is refused and returns to its slot.
    if (std::string(portrait) == "LeftPortrait") input().MoveTo(ScriptedInput::Named("BagItem1061"), 8, kMouse);
    input().Release(kMouse);
    host.Step(12);
    EXPECT_NE(GameObject::Find("BagItem1062"), nullptr);
    EXPECT_EQ(GameObject::Find("DragMagnifier"), nullptr);
  }
  EXPECT_EQ(State("LeftPortrait", "Person"), "Waiting");
  EXPECT_EQ(GameObject::Find("Coin"), nullptr);

  if (!left) {
    // Searching the lit portrait first finds nothing, and the magnifier stays.
    Drag("BagItem1062", "LeftPortrait");
    host.StepSeconds(0.5f);
    EXPECT_EQ(State("LeftPortrait", "Person"), "Waiting");
    EXPECT_EQ(GameObject::Find("Coin"), nullptr);
    ASSERT_NE(GameObject::Find("BagItem1062"), nullptr);
    // The dark portrait is hung under the lamp: the two trade pictures and the coin.
    const auto grandpa = Picture("LeftPortrait"), grandma = Picture("RightPortrait");
    Drag("RightPortrait", "LeftPortrait");
    EXPECT_EQ(Picture("LeftPortrait"), grandma);
    EXPECT_EQ(Picture("RightPortrait"), grandpa);
    EXPECT_TRUE(HoldsCoin("LeftPortrait"));
    ASSERT_NE(GameObject::Find("RightPortrait"), nullptr);
  }
  // A portrait is no coin: the piggy bank does not take it.
  Drag("RightPortrait", "PiggyBank");
  EXPECT_EQ(State("PiggyBank", "Piggy"), "Hungry");
  EXPECT_NE(GameObject::Find("RightPortrait"), nullptr);

  Drag("BagItem1062", "LeftPortrait");
  host.StepSeconds(0.5f);
  EXPECT_EQ(State("LeftPortrait", "Person"), "Found");
  ASSERT_NE(GameObject::Find("Coin"), nullptr) << "the coin did not come out";
  EXPECT_EQ(GameObject::Find("BagItem1062"), nullptr) << "the magnifier was not used up";
  host.StepSeconds(0.4f);
  Drag("Coin", "PiggyBank");
  EXPECT_EQ(State("PiggyBank", "Piggy"), "Fed");
  bool won = false;
  for (int i = 0; i < 120 && !won; ++i) {
    won = State("Level", "Puzzle") == "Won";
    host.Step();
  }
  EXPECT_TRUE(won);
  host.StepSeconds(1);
  EXPECT_NE(GameObject::Find("NextBtn"), nullptr) << "no win panel";
  EXPECT_EQ(host.log().Count(engine::LogLevel::Error), 0u);
}

INSTANTIATE_TEST_SUITE_P(CoinStart, PortraitRoom, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "BehindTheLitPortrait" : "BehindTheDarkPortrait"; });

}  // namespace
