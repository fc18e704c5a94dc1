// Dragging scene objects onto drop targets, through scripted pointer input:
// what a drop on an accepting target, a refusing one or empty space leaves on
// the screen, the copy that follows the finger, two persons trading pictures
// and marks, and the items and templates a level may get wrong.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "audio/EXAtlasManager.h"
#include "data/GnBagItemCfgMgr.h"
#include "engine/core/random.h"
#include "engine/fsm/state_machine.h"
#include "engine/render/camera.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/scripted_input.h"
#include "framework/ZRDirector.h"
#include "framework/ZREventManager.h"
#include "framework/ZRLaunchApp.h"
#include "framework/ZRSchedule.h"
#include "game/actions/GameActionTypes.h"
#include "game/behaviours/BehaviourTypes.h"
#include "game/behaviours/DumpManager.h"
#include "game/drag/GnDopItemBase.h"
#include "game/drag/GnDragManager.h"
#include "game/drag/SceneDragTypes.h"
#include "game/drag/TransformDrag.h"
#include "support/test_host.h"

using engine::GameObject;
using engine::ScriptedInput;
using engine::SpriteRenderer;
using engine::StateMachine;
using engine::Vec3;
using testing_support::TestHost;

namespace {

class SceneDragLaunch : public Zarn::ZRLaunchApp {
 public:
  void StartUp() override { GnDragManager::Instance()->Init(); }
};

std::string Svg(const char* colour) {
  return std::string(R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100"><rect width="100" height="100" fill=")") +
         colour + R"("/></svg>)";
}

// A draggable object at `x, y` (world units) showing `sprite`.
std::string Draggable(const std::string& name, float x, float y, int item, const std::string& sprite,
                      const std::string& more = "") {
  return R"({"name": ")" + name + R"(", "transform": {"position": [)" + std::to_string(x) + "," + std::to_string(y) +
         R"(]}, "components": [{"type": "SpriteRenderer", "sprite": ")" + sprite + R"("},
           {"type": "BoxCollider2D", "size": [1, 1]}, {"type": "TransformDrag", "bagItemID": )" +
         std::to_string(item) + "}" + more + "]}";
}

// A GnDropItem whose machine waits in "Idle" and has the int "IntSwitch".
std::string DropTarget(const std::string& name, float x, float y) {
  return R"({"name": ")" + name + R"(", "transform": {"position": [)" + std::to_string(x) + "," + std::to_string(y) +
         R"(]}, "components": [{"type": "SpriteRenderer", "sprite": "Sprites/Grey"},
           {"type": "BoxCollider2D", "size": [1.5, 1.5]}, {"type": "GnDropItem"},
           {"type": "StateMachine", "name": "Drop", "startState": "Idle",
            "variables": {"IntSwitch": {"type": "int", "value": 0}},
            "states": [{"name": "Idle"}, {"name": "S_ShowLNN"}]}]})";
}

constexpr const char* kCamera =
    R"({"name": "Main Camera", "tag": "MainCamera", "transform": {"position": [0, 0, -10]}, "components": [{"type": "Camera"}]})";

// Items: 1 may go on "Frame" and "Plain" and shows the atlas sprite "Icon";
// 2 keeps the lifted template's own sprite; 3 and 4 are persons that go on
// each other; 5 names an atlas sprite that does not exist.
constexpr const char* kItems = R"([
  {"ID": 1, "IconUrl": "Icon", "UseTarget": ["Frame", "Plain"], "PrefabName": ""},
  {"ID": 2, "IconUrl": "null", "UseTarget": ["Frame"], "PrefabName": ""},
  {"ID": 3, "IconUrl": "null", "UseTarget": ["Right"], "PrefabName": ""},
  {"ID": 4, "IconUrl": "null", "UseTarget": ["Left"], "PrefabName": ""},
  {"ID": 5, "IconUrl": "Missing", "UseTarget": ["Frame"], "PrefabName": ""}
])";

class SceneDrag : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& r = engine::TypeRegistry::Global();
    Zarn::RegisterFrameworkTypes(r);
    RegisterGameActionTypes(r);
    RegisterSceneDragTypes(r);
    RegisterBehaviourTypes(r);
    r.Register<SceneDragLaunch>("SceneDragLaunch", "Tests");
    host.WriteAsset("ZREngineConfig.json", R"({"m_AssemblyName": "Tests", "m_LaunchClassName": "SceneDragLaunch"})");
    for (const char* c : {"Red", "Blue", "Grey", "Icon", "Lifted"}) host.WriteAsset(std::string("Sprites/") + c + ".svg", Svg("#808080"));
    host.WriteAsset("SpriteAtlas/Items.atlas.json", R"({"sprites": {"Icon": "Sprites/Icon"}})");
    host.WriteAsset("Prefabs/LiftedItem.tpl.json", R"({"root": {"name": "LiftedItem", "components": [
        {"type": "SpriteRenderer", "sprite": "Sprites/Lifted", "sortingOrder": 3}]}})");
    host.WriteAsset("Configs/GnBagItemCfg.json", kItems);
    GnBagItemCfgMgr::SP()->Load(GnBagItemCfgMgr::kResourcePath);
    EXAtlasManager::SP()->LoadAtlas("SpriteAtlas/Items");
    Zarn::ZRDirector::Initialize();
    // These levels have no UI; the missing canvas template is not their concern.
    host.log().Clear();
    UseDevice(ScriptedInput::Device::Finger);
  }
  void TearDown() override {
    Zarn::ZREventManager::SetSP(nullptr);
    Zarn::ZRSchedule::SetSP(nullptr);
  }

  void LoadLevel(const std::string& objects) {
    host.WriteAsset("Scenes/Level.scene.json", std::string(R"({"objects": [)") + kCamera + "," + objects + "]}");
    Zarn::ZRDirector::SP()->LoadScene("Level");
    host.Step(2);
  }
  // The usual level: a picture, a frame that takes it, a target that refuses
  // it, and a bare collider that its item names but that takes no drops.
  void LoadPictureLevel(int item = 1) {
    LoadLevel(Draggable("Picture", -2, -2, item, "Sprites/Red") + "," + DropTarget("Frame", 2, -2) + "," +
              DropTarget("Closed", -2, 2) +
              R"(, {"name": "Plain", "transform": {"position": [2, 2]}, "components": [{"type": "BoxCollider2D", "size": [1.5, 1.5]}]})");
  }
  // Finger on a touch screen, or the mouse where the screen has no touch.
  void UseDevice(ScriptedInput::Device d) {
    device = d;
    host.engine().input().SetTouchSupported(d == ScriptedInput::Device::Finger);
  }
  ScriptedInput& script() { return host.engine().GetSystem<ScriptedInput>(); }
  // Presses on `from` and moves to `to` over 8 frames, still held.
  void Lift(const std::string& from, const ScriptedInput::Target& to) {
    script().Press(ScriptedInput::Named(from), device).MoveTo(to, 8, device);
    host.Step(10);
  }
  void Drop() {
    script().Release(device);
    host.Step(3);
  }
  void DragTo(const std::string& from, const ScriptedInput::Target& to) {
    Lift(from, to);
    Drop();
  }
  static StateMachine& Machine(const std::string& object) {
    GameObject* go = GameObject::Find(object);
    EXPECT_NE(go, nullptr) << object;
    return *StateMachine::Find(*go, "");
  }
  static std::shared_ptr<engine::Sprite> SpriteOf(const std::string& object) {
    return GameObject::Find(object)->GetComponent<SpriteRenderer>()->sprite();
  }
  static GameObject* Copy() { return GameObject::Find("LiftedItem"); }

  TestHost host;
  ScriptedInput::Device device = ScriptedInput::Device::Finger;
};

const ScriptedInput::Device kDevices[] = {ScriptedInput::Device::Finger, ScriptedInput::Device::Mouse};
const char* DeviceName(ScriptedInput::Device d) { return d == ScriptedInput::Device::Finger ? "finger" : "mouse"; }

TEST_F(SceneDrag, ReleaseOverATargetThatTakesTheItemHandsItOverAndAnythingElsePutsTheObjectBack) {
  struct Case {
    const char* over;  // where the finger lifts
    bool taken;        // the frame's machine received the item
  };
  const Case cases[] = {
      {"Frame", true},
      {"Closed", false},  // a drop target whose name the item does not list
      {"Plain", false},   // listed, but not a drop target
      {"", false},        // empty wall
  };
  for (ScriptedInput::Device d : kDevices) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(DeviceName(d)) + " over '" + c.over + "'");
      UseDevice(d);
      LoadPictureLevel();
      GameObject* picture = GameObject::Find("Picture");
      ASSERT_NE(picture, nullptr);
      const Vec3 home = picture->transform().position();
      DragTo("Picture", *c.over ? ScriptedInput::Named(c.over) : ScriptedInput::At({320, 1000}));

      EXPECT_EQ(Copy(), nullptr) << "the lifted copy outlived the drop";
      EXPECT_EQ(GnDragManager::Instance()->mDragInfo.has_value(), false);
      EXPECT_EQ(Machine("Frame").activeStateName(), c.taken ? "S_ShowLNN" : "Idle");
      EXPECT_EQ(Machine("Frame").FindVariable("IntSwitch")->Get<int>(), c.taken ? 1 : 0);
      EXPECT_EQ(Machine("Closed").activeStateName(), "Idle");
      // Taken, the picture stays hidden (the frame's script may show it);
      // otherwise it is back where it started.
      EXPECT_EQ(picture->activeSelf(), !c.taken);
      EXPECT_NEAR(picture->transform().position().x, home.x, 1e-4f);
      EXPECT_NEAR(picture->transform().position().y, home.y, 1e-4f);
    }
  }
}

// While the finger is down the object is hidden and a copy with the item's
// picture, drawn above it, follows the finger in the world.
TEST_F(SceneDrag, TheLiftedCopyFollowsTheFingerWithTheItemsPicture) {
  for (ScriptedInput::Device d : kDevices) {
    SCOPED_TRACE(DeviceName(d));
    UseDevice(d);
    LoadPictureLevel();
    const engine::Vec2 to{420, 300};
    Lift("Picture", ScriptedInput::At(to));
    GameObject* copy = Copy();
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(GameObject::Find("Picture"));  // inactive objects are not found
    auto* renderer = copy->GetComponent<SpriteRenderer>();
    EXPECT_EQ(renderer->sprite(), EXAtlasManager::SP()->GetSprite("Icon"));
    EXPECT_EQ(renderer->sortingOrder(), 13);
    const Vec3 w = Zarn::ZRDirector::SP()->MainCamera()->ScreenToWorldPoint({to.x, to.y, 0});
    EXPECT_NEAR(copy->transform().position().x, w.x + 0.01f, 1e-3f);
    EXPECT_NEAR(copy->transform().position().y, w.y, 1e-3f);
    EXPECT_EQ(copy->transform().position().z, 0);
    Drop();
  }
}

TEST_F(SceneDrag, AnItemMarkedNullKeepsTheTemplatesSpriteAndAMissingAtlasSpriteIsReported) {
  struct Case {
    int item;
    bool warned;
  };
  for (const Case& c : {Case{2, false}, Case{5, true}}) {
    SCOPED_TRACE(c.item);
    host.log().Clear();
    LoadPictureLevel(c.item);
    Lift("Picture", ScriptedInput::At({420, 300}));
    ASSERT_NE(Copy(), nullptr);
    EXPECT_EQ(Copy()->GetComponent<SpriteRenderer>()->sprite(), host.engine().resources().Load<engine::Sprite>("Sprites/Lifted"));
    EXPECT_EQ(host.log().Contains("'Missing'"), c.warned);
    Drop();
  }
}

// Two persons: dropping one on the other trades their pictures and their
// marks; the dropped one shows again in its own place.
TEST_F(SceneDrag, TwoPersonsTradePicturesAndTheHiddenMark) {
  const std::string person = R"(, {"type": "GnDropItemExchange"}, {"type": "GnJugdeIsDump"},
      {"type": "StateMachine", "variables": {"IsDump": {"type": "bool", "value": false}}, "states": [{"name": "Idle"}]})";
  for (bool leftHoldsIt : {true, false}) {
    SCOPED_TRACE(leftHoldsIt ? "the mark starts on the left" : "the mark starts on the right");
    LoadLevel(Draggable("Left", -2, 0, 3, "Sprites/Red", person) + "," + Draggable("Right", 2, 0, 4, "Sprites/Blue", person));
    auto* left = GameObject::Find("Left")->GetComponent<GnDropItemExchange>();
    auto* right = GameObject::Find("Right")->GetComponent<GnDropItemExchange>();
    left->SetFP(std::make_shared<FamilyPerson>());
    right->SetFP(std::make_shared<FamilyPerson>());
    left->Fp()->SetDump(leftHoldsIt);
    right->Fp()->SetDump(!leftHoldsIt);
    const auto red = SpriteOf("Left"), blue = SpriteOf("Right");
    ASSERT_NE(red, blue);

    DragTo("Left", ScriptedInput::Named("Right"));
    EXPECT_EQ(SpriteOf("Left"), blue);
    EXPECT_EQ(SpriteOf("Right"), red);
    ASSERT_NE(GameObject::Find("Left"), nullptr) << "the dropped person stayed hidden";
    EXPECT_NEAR(GameObject::Find("Left")->transform().position().x, -2, 1e-4f);
    EXPECT_EQ(left->Fp()->HasDump(), !leftHoldsIt);
    EXPECT_EQ(right->Fp()->HasDump(), leftHoldsIt);
    GameObject::Find("Right")->GetComponent<GnJugdeIsDump>()->Jugde();
    EXPECT_EQ(Machine("Right").FindVariable("IsDump")->Get<bool>(), leftHoldsIt);

    // And back: the other way round restores both.
    DragTo("Right", ScriptedInput::Named("Left"));
    EXPECT_EQ(SpriteOf("Left"), red);
    EXPECT_EQ(left->Fp()->HasDump(), leftHoldsIt);
  }
}

TEST_F(SceneDrag, AnItemNumberWithoutARecordIsReportedAndTheObjectCannotBeLifted) {
  LoadLevel(Draggable("Picture", -2, -2, 77, "Sprites/Red") + "," + DropTarget("Frame", 2, -2));
  EXPECT_TRUE(host.log().Contains("item 77"));
  EXPECT_TRUE(host.log().Contains("scene 'Level'"));
  EXPECT_TRUE(host.log().Contains("'Picture'"));
  Lift("Picture", ScriptedInput::Named("Frame"));
  EXPECT_EQ(Copy(), nullptr);
  ASSERT_NE(GameObject::Find("Picture"), nullptr);
  Drop();
  EXPECT_EQ(Machine("Frame").activeStateName(), "Idle");
  EXPECT_NEAR(GameObject::Find("Picture")->transform().position().x, -2, 1e-4f);
}

TEST_F(SceneDrag, ATargetNameThatNoObjectBearsIsReportedWhenTheLevelStarts) {
  // Item 1 names "Frame" and "Plain"; this level has no "Plain".
  LoadLevel(Draggable("Picture", -2, -2, 1, "Sprites/Red") + "," + DropTarget("Frame", 2, -2));
  EXPECT_TRUE(host.log().Contains("'Plain'"));
  EXPECT_TRUE(host.log().Contains("item 1"));
  EXPECT_FALSE(host.log().Contains("'Frame', but"));
}

TEST_F(SceneDrag, AMissingLiftedTemplateIsReportedWithItsPathAndNothingIsLifted) {
  std::filesystem::remove(host.assetRoot() / "Prefabs/LiftedItem.tpl.json");
  LoadPictureLevel();
  Lift("Picture", ScriptedInput::Named("Frame"));
  EXPECT_TRUE(host.log().Contains(GnDragManager::kLiftedItemTemplatePath));
  ASSERT_NE(GameObject::Find("Picture"), nullptr);
  Drop();
  EXPECT_EQ(Machine("Frame").activeStateName(), "Idle");
}

// Regression: a second object lifted while the first drag had not ended left
// the first object hidden for good, and its copy on the screen.
TEST_F(SceneDrag, ASecondLiftEndsTheFirstDragAsAMiss) {
  LoadLevel(Draggable("Picture", -2, -2, 1, "Sprites/Red") + "," + Draggable("Other", -2, 2, 2, "Sprites/Blue") + "," +
            DropTarget("Frame", 2, -2));
  // Finger 1 lifts "Other" while finger 0 still holds "Picture".
  script().Press(ScriptedInput::Named("Picture"), ScriptedInput::Device::Finger, 0).MoveTo(ScriptedInput::At({300, 300}), 4);
  host.Step(6);
  script().Press(ScriptedInput::Named("Other"), ScriptedInput::Device::Finger, 1).MoveTo(ScriptedInput::At({500, 700}), 4, ScriptedInput::Device::Finger, 1);
  host.Step(6);
  ASSERT_NE(GameObject::Find("Picture"), nullptr) << "the first object stayed hidden";
  EXPECT_FALSE(GameObject::Find("Other"));
  int copies = 0;
  host.engine().ForEachObject([&](GameObject& go) { copies += go.name() == "LiftedItem" && !go.IsBeingDestroyed(); });
  EXPECT_EQ(copies, 1);
  script().Release(ScriptedInput::Device::Finger, 0).Release(ScriptedInput::Device::Finger, 1);
  host.Step(4);
  EXPECT_NE(GameObject::Find("Other"), nullptr);
  EXPECT_EQ(Copy(), nullptr);
}

// A level left while an object is lifted: its copy went with the scene, and
// the drag is forgotten at the next frame rather than touched again.
TEST_F(SceneDrag, LeavingTheLevelMidDragForgetsTheDrag) {
  LoadPictureLevel();
  Lift("Picture", ScriptedInput::At({420, 300}));
  ASSERT_TRUE(GnDragManager::Instance()->mDragInfo.has_value());
  LoadLevel(R"({"name": "Empty"})");
  EXPECT_FALSE(GnDragManager::Instance()->mDragInfo.has_value());
  Drop();
  EXPECT_EQ(host.log().Count(engine::LogLevel::Error), 0u);
}

}  // namespace
