// State machines: start-up, action order, FINISHED, transitions, event
// consumption, events between machines, delayed events, global and unset
// variables, restart-on-enable, and refusal of bad definitions.

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/fsm/fsm_debug.h"
#include "fsm_test_support.h"

using namespace engine;
using fsm_test::FsmTest;
using fsm_test::Trace;

namespace {

using Lines = std::vector<std::string>;

std::string Door(const std::string& machineBody) {
  return R"([{"name": "Door", "components": [{"type": "StateMachine", "name": "Main", )" + machineBody + "}]}]";
}

TEST_F(FsmTest, AwakeOnLoadThenStartStateEnteredWithActionsInOrder) {
  auto objs = Load(Door(R"("states": [
      {"name": "Idle", "actions": [{"type": "Probe", "tag": "a"}, {"type": "Probe", "tag": "b"}]},
      {"name": "Open", "actions": [{"type": "Probe", "tag": "c"}]}])"));
  StateMachine& m = Machine(objs[0]);
  EXPECT_TRUE(m.initialized());
  EXPECT_EQ(m.activeState(), nullptr);
  EXPECT_EQ(Trace(), (Lines{"a.Awake", "b.Awake", "c.Awake"}));
  Trace().clear();
  host.Step();
  EXPECT_EQ(m.activeStateName(), "Idle");
  EXPECT_EQ(Trace(), (Lines{"a.Enter", "b.Enter", "a.Update", "b.Update"}));
}

TEST_F(FsmTest, ExplicitStartStateAndSwitchBeforeInitialisationPicksTheStart) {
  auto objs = Load(R"([{"name": "Box", "active": false, "components": [{"type": "StateMachine", "startState": "B",
      "states": [{"name": "A"}, {"name": "B", "actions": [{"type": "Probe", "tag": "b"}]}, {"name": "C"}]}]}])");
  StateMachine& m = Machine(objs[0]);
  EXPECT_EQ(m.startState(), "B");
  EXPECT_FALSE(m.initialized());  // never enabled yet
  EXPECT_TRUE(m.SwitchState("C"));
  EXPECT_EQ(m.startState(), "C");
  objs[0]->SetActive(true);
  host.Step();
  EXPECT_EQ(m.activeStateName(), "C");
}

TEST_F(FsmTest, FinishedIsRaisedOnceWhenEveryActionHasFinished) {
  auto objs = Load(Door(R"("states": [
      {"name": "Idle", "actions": [{"type": "Probe", "tag": "a", "finishAfter": 2},
                                   {"type": "Probe", "tag": "b", "finishOnEnter": true}],
       "transitions": {"FINISHED": "Done"}},
      {"name": "Done", "actions": [{"type": "Probe", "tag": "d"}]}])"));
  StateMachine& m = Machine(objs[0]);
  Trace().clear();
  host.Step();
  EXPECT_EQ(Trace(), (Lines{"a.Enter", "b.Enter", "a.Update"}));  // a finished action is not updated
  Trace().clear();
  host.Step();
  EXPECT_EQ(Trace(), (Lines{"a.Update", "a.Event FINISHED", "b.Event FINISHED", "a.Exit", "b.Exit", "d.Enter"}));
  EXPECT_EQ(m.activeStateName(), "Done");
}

TEST_F(FsmTest, StateWithoutActionsFinishesAtOnce) {
  auto objs = Load(Door(R"("states": [{"name": "Empty", "transitions": {"FINISHED": "Next"}}, {"name": "Next"}])"));
  host.Step();
  EXPECT_EQ(Machine(objs[0]).activeStateName(), "Next");
}

TEST_F(FsmTest, TransitionsGlobalTransitionsAndEventsNobodyTakes) {
  auto objs = Load(Door(R"("globalTransitions": {"RESET": "A"}, "states": [
      {"name": "A", "actions": [{"type": "Probe", "tag": "a"}], "transitions": {"GO": "B"}},
      {"name": "B", "actions": [{"type": "Probe", "tag": "b"}]}])"));
  StateMachine& m = Machine(objs[0]);
  host.Step();
  m.SendEvent("NOPE");
  EXPECT_EQ(m.activeStateName(), "A");
  m.SendEvent("GO");
  EXPECT_EQ(m.activeStateName(), "B");
  m.SendEvent("GO");  // B has no transition on GO
  EXPECT_EQ(m.activeStateName(), "B");
  m.SendEvent("RESET");
  EXPECT_EQ(m.activeStateName(), "A");
  Trace().clear();
  EXPECT_TRUE(m.SwitchState("A"));  // re-entering the active state runs its exit and enter
  EXPECT_EQ(Trace(), (Lines{"a.Exit", "a.Enter"}));
  EXPECT_EQ(host.log().Count(LogLevel::Warning) + host.log().Count(LogLevel::Error), 0u);
  EXPECT_FALSE(m.SwitchState("Nowhere"));
  EXPECT_TRUE(host.log().Contains(LogLevel::Error, "unknown state 'Nowhere'"));
}

TEST_F(FsmTest, ActionConsumingAnEventStopsItsTransitionAndLaterActions) {
  auto objs = Load(Door(R"("states": [
      {"name": "A", "actions": [{"type": "Probe", "tag": "x", "consume": "GO"}, {"type": "Probe", "tag": "y"}],
       "transitions": {"GO": "B", "OTHER": "B"}},
      {"name": "B"}])"));
  StateMachine& m = Machine(objs[0]);
  host.Step();
  Trace().clear();
  m.SendEvent("GO");
  EXPECT_EQ(m.activeStateName(), "A");
  EXPECT_EQ(Trace(), (Lines{"x.Event GO"}));
  m.SendEvent("OTHER");
  EXPECT_EQ(m.activeStateName(), "B");
}

TEST_F(FsmTest, EventsRaisedInsideHooksWaitForThePassToEnd) {
  auto objs = Load(Door(R"("states": [
      {"name": "A", "actions": [{"type": "SendEvent", "event": "GO"}, {"type": "Probe", "tag": "p"}],
       "transitions": {"GO": "B"}},
      {"name": "B"}])"));
  host.Step();
  EXPECT_EQ(Trace(), (Lines{"p.Awake", "p.Enter", "p.Event GO", "p.Exit"}));
  EXPECT_EQ(Machine(objs[0]).activeStateName(), "B");
}

TEST_F(FsmTest, SendEventReachesOtherMachinesByObjectAndName) {
  struct Case {
    const char* target;
    const char* mainState;
    const char* lockState;
  };
  const Case cases[] = {
      {R"({"object": {"ref": "door"}, "machine": "Lock"})", "Idle", "Unlocked"},
      {R"({"object": {"ref": "door"}})", "Opened", "Unlocked"},
      {R"({"object": {"ref": "door"}, "machine": "Main"})", "Opened", "Closed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    auto objs = Load(std::string(R"([
      {"name": "Sender", "components": [{"type": "StateMachine", "states": [
          {"name": "Send", "actions": [{"type": "SendEvent", "event": "OPEN", "target": )") +
                     c.target + R"(}]}]}]},
      {"name": "Door", "id": "door", "components": [
          {"type": "StateMachine", "name": "Main", "states": [{"name": "Idle", "transitions": {"OPEN": "Opened"}},
                                                              {"name": "Opened"}]},
          {"type": "StateMachine", "name": "Lock", "states": [{"name": "Closed", "transitions": {"OPEN": "Unlocked"}},
                                                              {"name": "Unlocked"}]}]}])");
    host.Step();
    EXPECT_EQ(Machine(objs[1], "Main").activeStateName(), c.mainState);
    EXPECT_EQ(Machine(objs[1], "Lock").activeStateName(), c.lockState);
    for (auto* o : objs) Destroy(o);
    host.Step();
  }
}

TEST_F(FsmTest, DelayedEventArrivesAfterItsDelay) {
  auto objs = Load(Door(R"("states": [
      {"name": "A", "actions": [{"type": "SendEvent", "event": "GO", "delay": 0.35}], "transitions": {"GO": "B"}},
      {"name": "B"}])"));
  StateMachine& m = Machine(objs[0]);
  host.Step(3);
  EXPECT_EQ(m.activeStateName(), "A");
  EXPECT_EQ(m.pendingDelayedEvents(), 1u);
  host.Step();
  EXPECT_EQ(m.activeStateName(), "B");
  EXPECT_EQ(m.pendingDelayedEvents(), 0u);
}

TEST_F(FsmTest, GlobalVariablesAreSharedByAllMachines) {
  host.WriteAsset("Fsm/Globals.json", R"({"variables": {"score": {"type": "int", "value": 5}}})");
  auto objs = Load(R"([
      {"name": "Adder", "components": [{"type": "StateMachine", "states": [
          {"name": "Add", "actions": [{"type": "AddInt", "variable": {"global": "score"}, "add": 2}]}]}]},
      {"name": "Checker", "components": [{"type": "StateMachine", "states": [
          {"name": "Check", "actions": [{"type": "IntCompare", "a": {"global": "score"}, "b": 7, "equal": "HIT",
                                         "everyFrame": true}],
           "transitions": {"HIT": "Hit"}},
          {"name": "Hit"}]}]}])");
  host.Step(2);
  EXPECT_EQ(Machine(objs[1]).activeStateName(), "Hit");
  FsmVariable* score = FsmGlobals::Of().Find("score", FsmVarType::Int);
  ASSERT_NE(score, nullptr);
  EXPECT_EQ(score->Get<int>(), 7);
  EXPECT_EQ(FsmGlobals::Of().Find("score", FsmVarType::Float), nullptr);
  EXPECT_EQ(FsmGlobals::Of().Find("EXGlobalCurStage", FsmVarType::Int), nullptr);
}

TEST_F(FsmTest, BadGlobalsFileIsReportedWithItsName) {
  host.WriteAsset("Fsm/Globals.json", R"({"variables": {"score": {"type": "integer"}}})");
  EXPECT_EQ(FsmGlobals::Of().variables().size(), 0u);
  EXPECT_TRUE(host.log().Contains(LogLevel::Error, "Fsm/Globals.json"));
  EXPECT_TRUE(host.log().Contains(LogLevel::Error, "unknown type 'integer'"));
}

TEST_F(FsmTest, VariablesCanBeUnsetAndObjectVariablesForgetDestroyedObjects) {
  auto objs = Load(R"([{"name": "Box", "id": "box"},
      {"name": "Door", "components": [{"type": "StateMachine", "variables": {
          "who": {"type": "object"}, "target": {"type": "object", "value": {"ref": "box"}},
          "n": {"type": "int", "value": 3}, "s": {"type": "string", "value": "x"}},
       "states": [{"name": "A", "actions": [{"type": "SetInt", "variable": {"var": "n"}, "value": null}]}]}]}])");
  StateMachine& m = Machine(objs[1]);
  EXPECT_TRUE(m.FindVariable("who")->IsNone());
  EXPECT_EQ(m.FindVariable("who")->Get<GameObject*>(), nullptr);
  EXPECT_EQ(m.FindVariable("target")->Get<GameObject*>(), objs[0]);
  EXPECT_FALSE(m.FindVariable("n")->IsNone());
  host.Step();
  EXPECT_TRUE(m.FindVariable("n")->IsNone());
  EXPECT_EQ(m.FindVariable("n")->Get<int>(), 0);
  EXPECT_EQ(m.FindVariable("s")->Get<std::string>(), "x");
  Destroy(objs[0]);
  host.Step();
  EXPECT_EQ(m.FindVariable("target")->Get<GameObject*>(), nullptr);

  FsmInt literal;
  EXPECT_TRUE(literal.IsNone());
  literal.Set(4);
  EXPECT_EQ(literal.Value(), 4);
  literal.Bind(m.FindVariable("n"));
  EXPECT_TRUE(literal.IsNone());  // reads the (unset) variable now
  literal.Set(9);
  EXPECT_EQ(m.FindVariable("n")->Get<int>(), 9);
}

TEST_F(FsmTest, RestartOnEnableStartsOverWhileResumeKeepsTheState) {
  for (bool restart : {true, false}) {
    SCOPED_TRACE(restart ? "restart" : "resume");
    auto objs = Load(Door(std::string("\"restartOnEnable\": ") + (restart ? "true" : "false") + R"(, "states": [
        {"name": "A", "actions": [{"type": "Probe", "tag": "a"}], "transitions": {"GO": "B"}},
        {"name": "B", "actions": [{"type": "Probe", "tag": "b"}]}])"));
    StateMachine& m = Machine(objs[0]);
    host.Step();
    m.SendEvent("GO");
    Trace().clear();
    objs[0]->SetActive(false);
    EXPECT_EQ(Trace(), restart ? Lines{"b.Exit"} : Lines{});
    host.Step();
    m.SendEvent("GO");  // a disabled machine ignores events
    objs[0]->SetActive(true);
    host.Step();
    EXPECT_EQ(m.activeStateName(), restart ? "A" : "B");
    EXPECT_EQ(Trace(), restart ? (Lines{"b.Exit", "a.Enter", "a.Update"}) : (Lines{"b.Update"}));
    Destroy(objs[0]);
    host.Step();
    Trace().clear();
  }
}

TEST_F(FsmTest, LoopOfInstantTransitionsIsStoppedAndReported) {
  auto objs = Load(Door(R"("states": [{"name": "A", "transitions": {"FINISHED": "B"}},
                                       {"name": "B", "transitions": {"FINISHED": "A"}}])"));
  host.Step(2);
  EXPECT_TRUE(host.log().Contains(LogLevel::Error, "a loop of transitions"));
  EXPECT_TRUE(host.log().Contains(LogLevel::Error, "object 'Door' state machine 'Main'"));
}

TEST_F(FsmTest, BadDefinitionsAreRefusedNamingFileObjectMachineAndState) {
  struct Case {
    std::string body;
    std::string problem;
    bool namesState;
  };
  auto idle = [](const std::string& state) {
    return R"("variables": {"flag": {"type": "bool"}}, "states": [{"name": "Idle", )" + state + "}]";
  };
  const Case cases[] = {
      {idle(R"("transitions": {"GO": "Nowhere"})"), "transition on 'GO' to unknown state 'Nowhere'", true},
      {idle(R"("actions": [{"type": "Teleport"}])"), "unknown action type 'Teleport'", true},
      {idle(R"("actions": [{"type": "Counter"}])"), "unknown action type 'Counter'", true},
      {idle(R"("actions": [{"type": "Wait", "seconds": 1}])"), "action 1 'Wait': unknown field 'seconds'", true},
      {idle(R"("actions": [{"type": "Wait", "time": {"var": "flag"}}])"), "variable 'flag' is a bool, expected float",
       true},
      {idle(R"("actions": [{"type": "Wait", "time": {"var": "nope"}}])"), "unknown variable 'nope'", true},
      {idle(R"("actions": [{"type": "Wait", "time": {"global": "nope"}}])"), "unknown global variable 'nope'", true},
      {idle(R"("actions": [{"type": "Wait", "time": "soon"}])"), "expected a float value", true},
      {idle(R"("actions": [{"type": "AddInt", "variable": 3}])"), "expected a variable", true},
      {idle(R"("actions": [{"type": "IntSwitch", "cases": [{"value": 1.5, "event": "A"}]}])"), "a case is", true},
      {idle(R"("actions": [{"type": "SendEvent", "target": {"object": {"ref": "ghost"}}}])"),
       "reference to unknown id 'ghost'", true},
      {idle(R"("actionz": [])"), "unknown key 'actionz'", true},
      {R"("startState": "Ghost", "states": [{"name": "Idle"}])", "unknown start state 'Ghost'", false},
      {R"("globalTransitions": {"X": "Ghost"}, "states": [{"name": "Idle"}])", "unknown state 'Ghost'", false},
      {R"("states": [{"name": "Idle"}, {"name": "Idle"}])", "state 'Idle' is defined twice", false},
      {R"("variables": {"c": {"type": "colour"}}, "states": [])", "variable 'c': unknown type 'colour'", false},
      {R"("variables": {"c": {"type": "int", "value": "two"}}, "states": [])", "variable 'c': expected a int", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.problem);
    try {
      Load(Door(c.body));
      ADD_FAILURE() << "loaded";
    } catch (const LoadError& e) {
      std::string msg = e.what();
      EXPECT_NE(msg.find("<test scene>"), std::string::npos) << msg;
      EXPECT_NE(msg.find("object 'Door' state machine 'Main'"), std::string::npos) << msg;
      if (c.namesState) {
        EXPECT_NE(msg.find("state 'Idle'"), std::string::npos) << msg;
      }
      EXPECT_NE(msg.find(c.problem), std::string::npos) << msg;
    }
    EXPECT_EQ(GameObject::Find("Door"), nullptr);  // nothing of the failed file is left
  }
}

TEST_F(FsmTest, BadMachineInASceneFileFailsTheLoadWithTheSceneName) {
  host.WriteAsset(
      "Scenes/Level9.scene.json",
      Door(R"("states": [{"name": "Idle", "actions": [{"type": "Nope"}]}])").insert(0, "{\"objects\": ") + "}");
  host.engine().LoadScene("Level9");
  host.Step();
  EXPECT_TRUE(host.log().Contains(LogLevel::Error, "Scenes/Level9.scene.json"));
  EXPECT_TRUE(host.log().Contains(LogLevel::Error, "state 'Idle' action 1: unknown action type 'Nope'"));
}

TEST_F(FsmTest, LoadDefinitionInCodeReplacesAndRestartsTheMachine) {
  GameObject* go = GameObject::Create("Coded");
  auto& m = go->AddComponent<StateMachine>();
  m.LoadDefinition(nlohmann::json::parse(R"({"name": "M", "states": [{"name": "S",
      "actions": [{"type": "Probe", "tag": "s"}]}]})"));
  host.Step();
  EXPECT_EQ(m.activeStateName(), "S");
  EXPECT_EQ(Trace(), (Lines{"s.Awake", "s.Enter", "s.Update"}));
  EXPECT_THROW(m.LoadDefinition(nlohmann::json::parse(R"({"states": [{"name": "S", "transitions": {"A": "B"}}]})"),
                                "Tools/Coded"),
               LoadError);
}

TEST_F(FsmTest, DebugViewRecordsStatesAndLastEvents) {
  FsmDebug& dbg = FsmDebug::Of(host.engine());
  dbg.SetEnabled(true);
  dbg.SetHistoryLength(3);
  auto objs = Load(Door(R"("states": [
      {"name": "A", "actions": [{"type": "Probe", "tag": "x", "consume": "EAT"}], "transitions": {"GO": "B"}},
      {"name": "B"}])"));
  StateMachine& m = Machine(objs[0]);
  host.Step();
  m.SendEvent("NOPE");
  m.SendEvent("EAT");
  m.SendEvent("GO");
  std::string report = dbg.Report();
  EXPECT_NE(report.find("[fsm] Door 'Main': B"), std::string::npos) << report;
  EXPECT_NE(report.find("EAT@1 (consumed by Probe)"), std::string::npos) << report;
  EXPECT_NE(report.find("GO@1 (-> B)"), std::string::npos) << report;
  EXPECT_NE(report.find("FINISHED@1 (no transition)"), std::string::npos) << report;
  EXPECT_EQ(report.find("NOPE"), std::string::npos) << report;  // beyond the history length

  dbg.SetPrintEachFrame(true);
  host.Step();
  EXPECT_FALSE(host.log().Contains("[fsm]"));  // nothing changed since the report
  m.SendEvent("NOPE");
  host.Step();
  EXPECT_TRUE(host.log().Contains(LogLevel::Info, "NOPE@2 (no transition)"));
}

}  // namespace
