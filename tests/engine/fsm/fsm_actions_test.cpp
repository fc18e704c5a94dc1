// The general actions: wait, calls by name, switches and comparisons,
// activation, tweens, sprites, text, random numbers and the log.

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_types.h"
#include "fsm_test_support.h"

using namespace engine;
using fsm_test::Counter;
using fsm_test::FsmTest;

namespace {

// One machine on "Door" with a single state "A" holding `actions`, leaving
// on the given transitions to the empty states B, C, D.
std::string OneState(const std::string& actions, const std::string& transitions = "{}",
                     const std::string& variables = "{}") {
  return R"([{"name": "Door", "id": "door", "components": [{"type": "StateMachine", "variables": )" + variables +
         R"(, "states": [{"name": "A", "actions": )" + actions + R"(, "transitions": )" + transitions +
         R"(}, {"name": "B"}, {"name": "C"}, {"name": "D"}]}]},
      {"name": "Target", "id": "t", "components": [{"type": "Counter"}, {"type": "SpriteRenderer"}]}])";
}

TEST_F(FsmTest, WaitSendsItsEventAfterItsTime) {
  auto objs = Load(OneState(R"([{"type": "Wait", "time": 0.25, "finishEvent": "DONE"}])", R"({"DONE": "B"})"));
  StateMachine& m = Machine(objs[0]);
  host.Step(2);
  EXPECT_EQ(m.activeStateName(), "A");
  host.Step();
  EXPECT_EQ(m.activeStateName(), "B");
}

TEST_F(FsmTest, CallMethodPassesLiteralAndVariableArgumentsAndStoresTheResult) {
  auto objs =
      Load(OneState(R"([
      {"type": "CallMethod", "target": {"ref": "t"}, "component": "Counter", "method": "Add", "args": [{"var": "n"}]},
      {"type": "CallMethod", "target": {"ref": "t"}, "method": "Add", "args": [2]},
      {"type": "CallMethod", "target": {"ref": "t"}, "method": "Get", "store": {"var": "result"}},
      {"type": "CallMethod", "target": {"ref": "t"}, "method": "SetLabel", "args": ["hi"]}])",
                    R"({"FINISHED": "B"})", R"({"n": {"type": "int", "value": 5}, "result": {"type": "float"}})"));
  host.Step();
  auto* c = objs[1]->GetComponent<Counter>();
  EXPECT_EQ(c->total, 7);
  EXPECT_EQ(c->label, "hi");
  EXPECT_FLOAT_EQ(Machine(objs[0]).FindVariable("result")->Get<float>(), 7.0f);
  EXPECT_EQ(Machine(objs[0]).activeStateName(), "B");
}

TEST_F(FsmTest, CallMethodThatCannotBeMadeIsReportedAndTheStateGoesOn) {
  auto objs = Load(OneState(R"([
      {"type": "CallMethod", "target": {"ref": "t"}, "method": "Nope"},
      {"type": "CallMethod", "target": {"ref": "t"}, "method": "Add", "args": ["text"]}])",
                            R"({"FINISHED": "B"})"));
  host.Step();
  EXPECT_TRUE(host.log().Contains(LogLevel::Error, "'Target' has no component with a method 'Nope'"));
  EXPECT_TRUE(host.log().Contains(LogLevel::Error, "Counter.Add"));
  EXPECT_EQ(Machine(objs[0]).activeStateName(), "B");
}

TEST_F(FsmTest, IntSwitchSendsTheMatchingCaseOrTheDefault) {
  const std::pair<int, const char*> cases[] = {{1, "B"}, {2, "C"}, {9, "D"}};
  for (auto [value, expected] : cases) {
    SCOPED_TRACE(value);
    auto objs = Load(OneState(R"([{"type": "IntSwitch", "value": {"var": "v"}, "defaultEvent": "OTHER",
        "cases": [{"value": 1, "event": "ONE"}, {"value": 2, "event": "TWO"}]}])",
                              R"({"ONE": "B", "TWO": "C", "OTHER": "D"})",
                              R"({"v": {"type": "int", "value": )" + std::to_string(value) + "}}"));
    host.Step();
    EXPECT_EQ(Machine(objs[0]).activeStateName(), expected);
    for (auto* o : objs) Destroy(o);
    host.Step();
  }
}

TEST_F(FsmTest, ComparisonsSendTheirEvents) {
  struct Case {
    const char* action;
    const char* expected;
  };
  const Case cases[] = {
      {R"({"type": "IntCompare", "a": 1, "b": 2, "equal": "E", "less": "L", "greater": "G"})", "C"},
      {R"({"type": "FloatCompare", "a": 1.0, "b": 1.05, "tolerance": 0.1, "equal": "E", "less": "L"})", "B"},
      {R"({"type": "BoolTest", "value": false, "isTrue": "E", "isFalse": "G"})", "D"},
      {R"({"type": "StringCompare", "a": "Key", "b": "key", "ignoreCase": true, "equal": "E", "notEqual": "G"})", "B"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    auto objs = Load(OneState(std::string("[") + c.action + "]", R"({"E": "B", "L": "C", "G": "D"})"));
    host.Step();
    EXPECT_EQ(Machine(objs[0]).activeStateName(), c.expected);
    for (auto* o : objs) Destroy(o);
    host.Step();
  }
}

TEST_F(FsmTest, SetAndAddWriteVariables) {
  auto objs = Load(OneState(R"([
      {"type": "SetBool", "variable": {"var": "b"}, "value": true},
      {"type": "SetString", "variable": {"var": "s"}, "value": "on"},
      {"type": "SetFloat", "variable": {"var": "f"}, "value": 1.5},
      {"type": "AddFloat", "variable": {"var": "f"}, "add": 2, "everyFrame": true, "perSecond": true},
      {"type": "ToggleBool", "variable": {"var": "b"}}])",
                            "{}", R"({"b": {"type": "bool"}, "s": {"type": "string"}, "f": {"type": "float"}})"));
  StateMachine& m = Machine(objs[0]);
  host.Step(5);
  EXPECT_FALSE(m.FindVariable("b")->Get<bool>());
  EXPECT_FALSE(m.FindVariable("b")->IsNone());
  EXPECT_EQ(m.FindVariable("s")->Get<std::string>(), "on");
  EXPECT_NEAR(m.FindVariable("f")->Get<float>(), 1.5f + 5 * 0.1f * 2, 1e-4);
}

TEST_F(FsmTest, ActivateGameObjectCanUndoItselfOnExit) {
  auto objs = Load(OneState(R"([{"type": "ActivateGameObject", "target": {"ref": "t"}, "activate": false,
                                  "resetOnExit": true}])",
                            R"({"GO": "B"})"));
  host.Step();
  EXPECT_FALSE(objs[1]->activeSelf());
  Machine(objs[0]).SendEvent("GO");
  EXPECT_TRUE(objs[1]->activeSelf());
}

TEST_F(FsmTest, DeactivatingItsOwnObjectStopsTheMachineCleanly) {
  auto objs = Load(OneState(R"([{"type": "ActivateGameObject", "activate": false},
                                 {"type": "Probe", "tag": "after"}])"));
  host.Step();
  EXPECT_FALSE(objs[0]->activeSelf());
  EXPECT_EQ(Machine(objs[0]).activeState(), nullptr);  // restart on enable: stopped when disabled
  EXPECT_EQ(std::count(fsm_test::Trace().begin(), fsm_test::Trace().end(), "after.Enter"), 0);
  objs[0]->SetActive(true);  // restarts the state, which switches its object off again
  EXPECT_FALSE(objs[0]->activeSelf());
  EXPECT_EQ(std::count(fsm_test::Trace().begin(), fsm_test::Trace().end(), "after.Enter"), 0);
}

TEST_F(FsmTest, ScaleTweenFinishesTheStateWhenItCompletes) {
  auto objs = Load(OneState(R"([{"type": "ScaleTween", "target": {"ref": "t"}, "to": [2, 2, 1], "duration": 0.3,
                                  "ease": "linear"}])",
                            R"({"FINISHED": "B"})"));
  StateMachine& m = Machine(objs[0]);
  host.Step(2);
  EXPECT_EQ(m.activeStateName(), "A");
  EXPECT_NEAR(objs[1]->transform().localScale().x, 1 + 2.0f / 3, 1e-3);
  host.Step(2);
  EXPECT_EQ(m.activeStateName(), "B");
  EXPECT_EQ(objs[1]->transform().localScale(), (Vec3{2, 2, 1}));
}

TEST_F(FsmTest, LeavingTheStateKillsTheTweenItWaitsFor) {
  auto objs = Load(OneState(R"([{"type": "MoveTween", "target": {"ref": "t"}, "to": [10, 0, 0], "duration": 1,
                                  "ease": "linear"}])",
                            R"({"GO": "B"})"));
  host.Step(2);
  Machine(objs[0]).SendEvent("GO");
  float x = objs[1]->transform().localPosition().x;
  host.Step(3);
  EXPECT_FLOAT_EQ(objs[1]->transform().localPosition().x, x);
}

TEST_F(FsmTest, SetSpriteAndSetText) {
  RegisterUiTypes(TypeRegistry::Global());
  host.WriteAsset("Sprites/Dot.svg",
                  R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4"><rect width="4" height="4"/></svg>)");
  auto objs = Load(R"([{"name": "Label", "id": "label", "rect": {}, "components": [{"type": "Text"}]},
      {"name": "Door", "components": [{"type": "SpriteRenderer"}, {"type": "StateMachine", "states": [{"name": "A",
          "actions": [{"type": "SetSprite", "sprite": "Sprites/Dot"},
                      {"type": "SetText", "target": {"ref": "label"}, "text": "你好"}]}]}]}])");
  host.Step();
  ASSERT_NE(objs[1]->GetComponent<SpriteRenderer>()->sprite(), nullptr);
  EXPECT_EQ(objs[0]->GetComponent<Text>()->text(), "你好");
}

TEST_F(FsmTest, RandomIntStaysInItsRangeAndLogWritesValues) {
  FsmGlobals::Of().Seed(42);
  auto objs = Load(OneState(R"([{"type": "RandomInt", "min": 1, "max": 3, "inclusiveMax": true, "store": {"var": "r"}},
                                 {"type": "Log", "text": "rolled", "value": {"var": "r"}, "level": "warning"}])",
                            R"({"AGAIN": "A"})", R"({"r": {"type": "int"}})"));
  StateMachine& m = Machine(objs[0]);
  host.Step();
  std::set<int> seen;
  for (int i = 0; i < 60; ++i) {
    m.SendEvent("AGAIN");
    seen.insert(m.FindVariable("r")->Get<int>());
  }
  EXPECT_EQ(seen, (std::set<int>{1, 2, 3}));
  EXPECT_TRUE(host.log().Contains(LogLevel::Warning, "rolled "));
}

}  // namespace
