// Object values: variables and fields that hold scene objects or resources
// (sprites, audio clips, ...), in machines, in the globals file and in calls
// by name; and machine JSON nested too deep, refused on every way it arrives.

#include <gtest/gtest.h>

#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/core/engine.h"
#include "engine/core/json_text.h"
#include "engine/core/log.h"
#include "engine/core/template.h"
#include "engine/render/sprite_renderer.h"
#include "engine/audio/test_wav.h"
#include "fsm_test_support.h"

using namespace engine;
using fsm_test::Counter;
using fsm_test::FsmTest;

namespace {

constexpr const char* kDotSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4"><rect width="4" height="4"/></svg>)";

struct ObjectValueTest : FsmTest {
  ObjectValueTest() {
    host.WriteAsset("Sprites/Dot.svg", kDotSvg);
    host.WriteAsset("Sounds/jingle.wav", testing_support::MakeWav({.seconds = 0.5f}));
  }
};

TEST_F(ObjectValueTest, VariablesHoldSceneObjectsOrResourcesAndFieldsTakeWhatFits) {
  auto objs = Load(R"([
      {"name": "Target", "id": "t", "components": [{"type": "SpriteRenderer"}, {"type": "Counter"}]},
      {"name": "Door", "components": [{"type": "StateMachine", "variables": {
          "pic": {"type": "object", "value": {"resource": "Sprites/Dot", "kind": "sprite"}},
          "who": {"type": "object", "value": {"ref": "t"}},
          "got": {"type": "object"}},
       "states": [
          {"name": "Show", "actions": [
              {"type": "SetSprite", "target": {"ref": "t"}, "sprite": {"var": "pic"}},
              {"type": "CallMethod", "target": {"ref": "t"}, "method": "SetPicture",
               "args": [{"resource": "Sprites/Dot", "kind": "sprite"}]},
              {"type": "CallMethod", "target": {"ref": "t"}, "method": "Picture", "store": {"var": "got"}}],
           "transitions": {"SWAP": "Swap"}},
          {"name": "Swap", "actions": [{"type": "SetSprite", "target": {"var": "who"}, "sprite": {"var": "who"}}]}]}]}])");
  StateMachine& m = Machine(objs[1]);
  const FsmObjectValue pic = m.FindVariable("pic")->Get<FsmObjectValue>();
  ASSERT_NE(pic.resource<Sprite>(), nullptr);
  EXPECT_EQ(pic.resource<AudioClip>(), nullptr) << "a sprite is no audio clip";
  EXPECT_EQ(pic.gameObject(), nullptr) << "a resource is no scene object";
  EXPECT_EQ(pic.path(), "Sprites/Dot");
  EXPECT_EQ(m.FindVariable("pic")->ToString(), "sprite 'Sprites/Dot'");
  EXPECT_EQ(m.FindVariable("who")->Get<GameObject*>(), objs[0]);
  EXPECT_EQ(m.FindVariable("who")->ToString(), "'Target'");

  host.Step();
  auto* renderer = objs[0]->GetComponent<SpriteRenderer>();
  EXPECT_EQ(renderer->sprite(), pic.resource<Sprite>()) << "from the variable, the same cached sprite";
  EXPECT_EQ(objs[0]->GetComponent<Counter>()->picture, pic.resource<Sprite>()) << "passed by name";
  EXPECT_EQ(m.FindVariable("got")->Get<FsmObjectValue>().resource<Sprite>(), pic.resource<Sprite>())
      << "a returned resource fits an object variable";

  // A variable holding a scene object gives a sprite field nothing.
  m.SendEvent("SWAP");
  EXPECT_EQ(renderer->sprite(), nullptr);
}

TEST_F(ObjectValueTest, GlobalsHoldResourcesButNoSceneObjects) {
  host.WriteAsset("Fsm/Globals.json", R"({"variables": {
      "jingle": {"type": "object", "value": {"resource": "Sounds/jingle", "kind": "audio"}}}})");
  FsmVariable* jingle = FsmGlobals::Of().Find("jingle", FsmVarType::Object);
  ASSERT_NE(jingle, nullptr);
  EXPECT_NE(jingle->Get<FsmObjectValue>().resource<AudioClip>(), nullptr);

  host.WriteAsset("Fsm/Mine.json", R"({"variables": {"door": {"type": "object", "value": {"ref": "door"}}}})");
  EXPECT_FALSE(FsmGlobals::Of().Load("Fsm/Mine"));
  EXPECT_TRUE(host.log().Contains(LogLevel::Error, "Fsm/Mine.json"));
  EXPECT_TRUE(host.log().Contains(LogLevel::Error, "cannot refer to scene objects"));
}

TEST_F(ObjectValueTest, BadObjectValuesAndNumbersBeyondTheirTypeAreRefusedAtLoad) {
  struct Case {
    const char* variables;  // of the machine
    const char* action;     // in its one state, "Idle"
    const char* problem;
  };
  const Case cases[] = {
      {R"({"v": {"type": "object", "value": {"resource": "Sprites/Dot"}}})", "", "needs its \"kind\""},
      {R"({"v": {"type": "object", "value": {"resource": "Sprites/Dot", "kind": "picture"}}})", "",
       "unknown resource kind 'picture'"},
      {R"({"v": {"type": "object", "value": {"resource": "Sprites/Ghost", "kind": "sprite"}}})", "",
       "sprite resource 'Sprites/Ghost'"},
      {R"({"v": {"type": "object", "value": {"resource": "../Dot", "kind": "sprite"}}})", "",
       "sprite resource '../Dot'"},
      {R"({"v": {"type": "object", "value": {"resource": 3, "kind": "sprite"}}})", "", "must be a path"},
      {R"({"v": {"type": "object", "value": {"resource": "Sprites/Dot", "kind": "sprite", "size": 2}}})", "",
       "unknown resource key 'size'"},
      {R"({"v": {"type": "object", "value": "Sprites/Dot"}})", "", "an object value is null, {\"ref\""},
      {R"({"v": {"type": "int", "value": 10000000000}})", "", "beyond the range of an int"},
      {R"({"v": {"type": "float", "value": 1e39}})", "", "beyond the range of a float"},
      {R"({"v": {"type": "vector2", "value": [1, 2, 3]}})", "", "expected a vector2 value"},
      {R"({"v": {"type": "vector3", "value": [1, -1e300]}})", "", "beyond the range of a float"},
      {"{}", R"({"type": "SetSprite", "sprite": {"resource": "Sounds/jingle", "kind": "audio"}})",
       "expected a resource of kind 'sprite', not 'audio'"},
      {R"({"n": {"type": "int"}})", R"({"type": "SetSprite", "sprite": {"var": "n"}})",
       "variable 'n' is a int, expected object"},
      {"{}", R"({"type": "SetSprite", "sprite": "Sprites/Ghost"})", "sprite resource 'Sprites/Ghost'"},
      {"{}", R"({"type": "ActivateGameObject", "target": {"resource": "Sprites/Dot", "kind": "sprite"}})",
       "expected a scene object"},
      {"{}", R"({"type": "AddInt", "variable": null, "add": -2147483649})", "beyond the range of an int"},
      {"{}", R"({"type": "CallMethod", "method": "Add", "args": [1e300]})", "beyond the range of a float"},
      {"{}", R"({"type": "CallMethod", "method": "Add", "args": [4294967296]})", "beyond the range of an int"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.problem);
    const std::string scene = std::string(R"([{"name": "Door", "components": [{"type": "StateMachine", "name": "Main",
        "variables": )") + c.variables + R"(, "states": [{"name": "Idle", "actions": [)" + c.action + "]}]}]}]";
    try {
      for (GameObject* go : Load(scene)) Destroy(go);
      host.Step();
      ADD_FAILURE() << "loaded";
    } catch (const LoadError& e) {
      const std::string m = e.what();
      for (const char* part : {"<test scene>", "object 'Door' state machine 'Main'", c.problem})
        EXPECT_NE(m.find(part), std::string::npos) << m << "\n  lacks: " << part;
    }
    EXPECT_EQ(GameObject::Find("Door"), nullptr);
  }
}

// [[[...]]] nested `depth` deep, as text and as a tree built without recursion.
std::string DeepText(int depth) { return std::string(static_cast<std::size_t>(depth), '[') + std::string(static_cast<std::size_t>(depth), ']'); }
nlohmann::json DeepTree(int depth) {
  nlohmann::json root = nlohmann::json::array();
  nlohmann::json* at = &root;
  for (int i = 1; i < depth; ++i) {
    at->push_back(nlohmann::json::array());
    at = &(*at)[0];
  }
  return root;
}

constexpr int kDeep = 100000;

// A machine whose one action field (or variable value) is `value`.
std::string MachineWith(const std::string& where, const std::string& value) {
  if (where == "field")
    return R"({"type": "StateMachine", "states": [{"name": "A", "actions": [{"type": "Wait", "time": )" + value +
           "}]}]}";
  return R"({"type": "StateMachine", "variables": {"v": {"type": "vector3", "value": )" + value + "}}}";
}

TEST_F(FsmTest, MachinesNestedTooDeepAreRefusedWhereverTheyComeFrom) {
  for (const char* where : {"field", "variable"}) {
    SCOPED_TRACE(where);
    const std::string machine = MachineWith(where, DeepText(kDeep));
    const std::string object = R"({"name": "Door", "components": [)" + machine + "]}";

    // A scene file.
    host.log().Clear();
    host.WriteAsset("Scenes/Deep.scene.json", R"({"objects": [)" + object + "]}");
    host.engine().LoadScene("Deep");
    host.Step();
    EXPECT_TRUE(host.log().Contains(LogLevel::Error, "Scenes/Deep.scene.json"));
    EXPECT_TRUE(host.log().Contains(LogLevel::Error, "nesting deeper than 256 levels"));
    EXPECT_EQ(GameObject::Find("Door"), nullptr);

    // A template file.
    host.log().Clear();
    host.WriteAsset("Prefabs/Deep.tpl.json", R"({"root": )" + object + "}");
    EXPECT_EQ(host.engine().resources().Load<Template>("Prefabs/Deep"), nullptr);
    EXPECT_TRUE(host.log().Contains(LogLevel::Error, "Prefabs/Deep.tpl.json"));
    EXPECT_TRUE(host.log().Contains(LogLevel::Error, "nesting deeper than 256 levels"));

    // Scene text handed over by a test.
    EXPECT_THROW(Load("[" + object + "]"), JsonTextError);
  }

  // The globals file.
  host.log().Clear();
  host.WriteAsset("Fsm/Deep.json", R"({"variables": {"v": {"type": "vector3", "value": )" + DeepText(kDeep) + "}}}");
  EXPECT_FALSE(FsmGlobals::Of().Load("Fsm/Deep"));
  EXPECT_TRUE(host.log().Contains(LogLevel::Error, "Fsm/Deep.json"));
  EXPECT_TRUE(host.log().Contains(LogLevel::Error, "nesting deeper than 256 levels"));

  // Trees built in code never met the parser.
  GameObject* coded = GameObject::Create("Coded");
  auto& m = coded->AddComponent<StateMachine>();
  nlohmann::json definition = nlohmann::json::parse(R"({"states": [{"name": "A", "actions": [{"type": "Wait"}]}]})");
  definition["states"][0]["actions"][0]["time"] = DeepTree(kDeep);
  try {
    m.LoadDefinition(definition, "Tools/Deep");
    ADD_FAILURE() << "loaded";
  } catch (const LoadError& e) {
    EXPECT_NE(std::string(e.what()).find("Tools/Deep: object 'Coded'"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("nested deeper than 256 levels"), std::string::npos) << e.what();
  }
  nlohmann::json scene = nlohmann::json::parse(R"({"objects": [{"name": "Door", "components": [
      {"type": "StateMachine", "states": [{"name": "A", "actions": [{"type": "Wait"}]}]}]}]})");
  scene["objects"][0]["components"][0]["states"][0]["actions"][0]["time"] = DeepTree(kDeep);
  try {
    host.engine().LoadSceneObjects(scene, "Scenes/Coded.scene.json");
    ADD_FAILURE() << "loaded";
  } catch (const LoadError& e) {
    EXPECT_NE(std::string(e.what()).find("Scenes/Coded.scene.json"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("\"states\" is nested deeper than 256 levels"), std::string::npos)
        << e.what();
  }
  EXPECT_EQ(GameObject::Find("Door"), nullptr);

  // Depth the files may have is fine.
  nlohmann::json shallow = nlohmann::json::parse(R"({"states": [{"name": "A", "actions": [{"type": "Wait"}]}]})");
  shallow["states"][0]["actions"][0]["time"] = 0.5;
  EXPECT_NO_THROW(m.LoadDefinition(shallow, "Tools/Shallow"));
}

}  // namespace
