// The level-script actions: the end of a level and its events, touch bans,
// taps caught by the click action, event eating, resuming machines on
// re-enable, animator poses, planar distance, the language code, and the
// refusal of bad machines at scene load.

#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "audio/EXAudioCtrl.h"
#include "audio/ZRAudioManager.h"
#include "engine/anim/animation_clip.h"
#include "engine/anim/animator.h"
#include "engine/audio/test_wav.h"
#include "engine/core/field_codec.h"
#include "engine/fsm/state_machine.h"
#include "engine/render/camera.h"
#include "engine/render/sprite.h"
#include "engine/ui/raycaster.h"
#include "engine/ui/scripted_input.h"
#include "framework/ZRDirector.h"
#include "framework/ZREventManager.h"
#include "framework/ZRInputModule.h"
#include "framework/ZRLaunchApp.h"
#include "framework/ZRSchedule.h"
#include "ui/ZREventTriggerListener.h"
#include "game/actions/EXClickEvent.h"
#include "game/actions/EXFsmController.h"
#include "game/actions/EXHelpUtils.h"
#include "game/actions/GameActionTypes.h"
#include "support/bus_record.h"
#include "support/test_host.h"

using namespace engine;
using testing_support::TestHost;

namespace {

// The director starts a launch class named in its config. This one does nothing on start, so no
// game flow runs beside the tested actions. Its registered name and assembly must match the config
// written in SetUp.
class ActionsTestLaunch : public Zarn::ZRLaunchApp {
 public:
  void StartUp() override {}
};

// The director's MainCamera is where Raycaster looks for its component, so each level needs this
// object.
constexpr const char* kCamera = R"({"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera"}]})";

// A booted director on a level scene made of the camera and `objects`.
class ActionsTest : public ::testing::Test {
 protected:
  // Types and assets come before Initialize, because the config read there names the launch class
  // by its registered type name.
  void SetUp() override {
    auto& r = TypeRegistry::Global();
    Zarn::RegisterFrameworkTypes(r);
    RegisterGameActionTypes(r);
    r.Register<ActionsTestLaunch>("ActionsTestLaunch", "Tests");
    host.WriteAsset("ZREngineConfig.json", R"({"m_AssemblyName": "Tests", "m_LaunchClassName": "ActionsTestLaunch"})");
    host.WriteAsset(
        "Sprites/Pic.svg",
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4"><rect width="4" height="4"/></svg>)");
    Zarn::ZRDirector::Initialize();
    // A phone: taps are touches.
    host.engine().input().SetTouchSupported(true);
  }
  void TearDown() override {
    // Event registrations made by Record refer to this fixture. Both managers are dropped so that
    // the next test does not start with listeners or timers of a destroyed one.
    Zarn::ZREventManager::SetSP(nullptr);
    Zarn::ZRSchedule::SetSP(nullptr);
  }

  // Takes the objects as comma-separated JSON without brackets. A comma follows the camera, so at
  // least one object must be given; tests that need none pass an idle one. The step runs the first
  // frame, after which the start states are active.
  void LoadLevel(const std::string& objects) {
    host.WriteAsset("Scenes/Level.scene.json", std::string(R"({"objects": [)") + kCamera + "," + objects + "]}");
    Zarn::ZRDirector::SP()->LoadScene("Level");
    host.Step();
  }
  // Every raise of the given tags, as "tag(arg, ...)".
  void Record(const std::vector<std::string>& tags) { testing_support::RecordRaises(tags, events, this); }
  // An empty name finds the machine whatever it is called. The expectations name what is missing
  // but do not end the test, so callers must ask for objects that exist.
  StateMachine& Machine(std::string_view object, std::string_view name = {}) {
    GameObject* go = GameObject::Find(object);
    EXPECT_NE(go, nullptr) << object;
    StateMachine* m = StateMachine::Find(*go, name);
    EXPECT_NE(m, nullptr) << object;
    return *m;
  }
  // Looked up afresh on each call, because LoadLevel replaces the camera and a kept pointer would
  // go stale.
  Physics2DRaycaster* Raycaster() {
    return Zarn::ZRDirector::SP()->MainCamera()->gameObject().GetComponent<Physics2DRaycaster>();
  }

  // One step is a quarter of a second. The animation and delay tests count on it: a clip that
  // moves 10 units in a second moves 2.5 per step.
  TestHost host{{.dt = 0.25f}};
  std::vector<std::string> events;
};

// One object "Script" whose machine, with `variables`, runs `action` in its
// start state.
std::string ScriptWith(const std::string& action, const std::string& variables = "{}") {
  // No start state is named, so the machine begins in its first and only one, Run. The object's id
  // lets a variable refer to the script object itself. An empty action gives a state without
  // actions.
  return R"({"name": "Script", "id": "script", "components": [{"type": "StateMachine", "name": "Main", "variables": )" +
         variables + R"(, "states": [{"name": "Run", "actions": [)" + action + "]}]}]}";
}

// The tags to record, not the order expected. An event missing from this list would go unnoticed
// by the test.
const std::vector<std::string> kLevelEndEvents = {"GameTouchBan", "GameBagBan", "LevelWin",
                                                  "ZRUIUserData", "ZRUIShow",   "GameOver"};

TEST_F(ActionsTest, WinAndLoseRaiseTheirEventsInOrderAndStopTapsOnTheLevel) {
  struct Case {
    const char* action;
    std::vector<std::string> expected;
  };
  // The picture is a path, a resource value, or an object variable; a
  // variable holding no sprite (nothing, or a scene object) shows none.
  const Case cases[] = {
      {R"({"type": "EXGameWin", "sprite": "Sprites/Pic"})",
       {"GameTouchBan(false)", "GameBagBan(false)", "LevelWin()", "ZRUIUserData(3,sprite)", "ZRUIShow(3)",
        "GameOver()"}},
      {R"({"type": "EXGameWin", "sprite": {"var": "pic"}})",
       {"GameTouchBan(false)", "GameBagBan(false)", "LevelWin()", "ZRUIUserData(3,sprite)", "ZRUIShow(3)",
        "GameOver()"}},
      {R"({"type": "EXGameWin"})",
       {"GameTouchBan(false)", "GameBagBan(false)", "LevelWin()", "ZRUIShow(3)", "GameOver()"}},
      {R"({"type": "EXGameWin", "sprite": {"var": "none"}})",
       {"GameTouchBan(false)", "GameBagBan(false)", "LevelWin()", "ZRUIShow(3)", "GameOver()"}},
      {R"({"type": "EXGameLose", "sprite": {"resource": "Sprites/Pic", "kind": "sprite"}})",
       {"GameTouchBan(false)", "GameBagBan(false)", "ZRUIUserData(4,sprite)", "ZRUIShow(4)", "GameOver()"}},
      {R"({"type": "EXGameLose", "sprite": {"global": "EXGlobalLosePic"}})",
       {"GameTouchBan(false)", "GameBagBan(false)", "ZRUIUserData(4,sprite)", "ZRUIShow(4)", "GameOver()"}},
      {R"({"type": "EXGameLose", "sprite": {"var": "self"}})",
       {"GameTouchBan(false)", "GameBagBan(false)", "ZRUIShow(4)", "GameOver()"}},
      {R"({"type": "EXGameLose", "sprite": null})",
       {"GameTouchBan(false)", "GameBagBan(false)", "ZRUIShow(4)", "GameOver()"}},
  };
  const std::string variables = R"({"pic": {"type": "object", "value": {"resource": "Sprites/Pic", "kind": "sprite"}},
      "none": {"type": "object"}, "self": {"type": "object", "value": {"ref": "script"}}})";
  host.WriteAsset("Fsm/Globals.json", R"({"variables": {
      "EXGlobalLosePic": {"type": "object", "value": {"resource": "Sprites/Pic", "kind": "sprite"}}}})");
  // The globals must be loaded before a machine that names EXGlobalLosePic is, as the name is
  // resolved against them.
  ASSERT_TRUE(FsmGlobals::Of().Load("Fsm/Globals"));
  LoadLevel(R"({"name": "Idle"})");
  // Recording starts after the level is loaded, so the events come from the cases alone.
  Record(kLevelEndEvents);
  ASSERT_NE(Raycaster(), nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    events.clear();
    // The previous case switched the raycaster off. Without this, the check below would pass even
    // if the action left it alone.
    Raycaster()->SetEnabled(true);
    host.LoadObjects(std::string(R"({"objects": [)") + ScriptWith(c.action, variables) + "]}");
    host.Step();
    // Winning shows panel 3 and losing panel 4, and a win also raises LevelWin. The user data
    // event carries the picture and goes out before the panel is shown; without a sprite it is
    // left out.
    EXPECT_EQ(events, c.expected);
    EXPECT_FALSE(Raycaster()->enabled());
    EXPECT_EQ(Machine("Script").activeStateName(), "Run");
    // The next case loads another object of the same name, so this one has to be gone before Find
    // looks for it.
    Destroy(GameObject::Find("Script"));
    host.Step();
  }
}

TEST_F(ActionsTest, TouchBanGlobalStopsAllInputAndLocalOnlyTheLevelObjects) {
  // Each case starts from the opposite of what it sets, and shows what it leaves alone.
  struct Case {
    const char* action;
    bool startBan, startRaycaster;  // the input module's switch, the camera's raycaster
    bool ban, raycaster;
    std::vector<std::string> expected;
  };
  // A global ban changes the input module alone and raises nothing, even with BanBag set. A local
  // one changes the raycaster and raises both events. Their arguments run opposite ways:
  // GameTouchBan carries whether touching is allowed, so Ban true gives false, while GameBagBan
  // passes BanBag on as it is.
  const Case cases[] = {
      {R"({"type": "EXTouchBan", "IsGlobal": true, "Ban": true, "BanBag": true})", false, true, true, true, {}},
      {R"({"type": "EXTouchBan", "IsGlobal": true, "Ban": false})", true, false, false, false, {}},
      {R"({"type": "EXTouchBan", "IsGlobal": false, "Ban": true, "BanBag": true})",
       false,
       true,
       false,
       false,
       {"GameTouchBan(false)", "GameBagBan(true)"}},
      {R"({"type": "EXTouchBan", "IsGlobal": false, "Ban": false, "BanBag": false})",
       true,
       false,
       true,
       true,
       {"GameTouchBan(true)", "GameBagBan(false)"}},
  };
  LoadLevel(R"({"name": "Idle"})");
  Record({"GameTouchBan", "GameBagBan"});
  Zarn::ZRInputModule* input = Zarn::ZRDirector::SP()->ZRInputModule();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    events.clear();
    // Both switches are set for each case, since the earlier cases leave them in different
    // positions.
    input->SetBan(c.startBan);
    Raycaster()->SetEnabled(c.startRaycaster);
    host.LoadObjects(std::string(R"({"objects": [)") + ScriptWith(c.action) + "]}");
    host.Step();
    EXPECT_EQ(input->Ban(), c.ban);
    EXPECT_EQ(Raycaster()->enabled(), c.raycaster);
    EXPECT_EQ(events, c.expected);
    Destroy(GameObject::Find("Script"));
    host.Step();
  }
}

TEST_F(ActionsTest, SmallActionsRaiseTheirEvents) {
  struct Case {
    const char* action;
    std::string expected;
  };
  // The 0 in the first event and the 2 in the second are not in the JSON; they are supplied by the
  // action. The rest are the given field values.
  const Case cases[] = {
      {R"({"type": "EXSetStage", "Stage": 3})", "ChangeStage(0,3)"},
      {R"({"type": "EXCameraVisbleStageBox", "Visble": false})", "EXUI_GameUI_VisbleStageBtnBox(false,2)"},
      {R"({"type": "EXDeleteBagItem", "itemID": 12, "deleteAll": true})", "DeleteItem(12,true)"},
  };
  LoadLevel(R"({"name": "Idle"})");
  Record({"ChangeStage", "EXUI_GameUI_VisbleStageBtnBox", "DeleteItem"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    events.clear();
    host.LoadObjects(std::string(R"({"objects": [)") + ScriptWith(c.action) + "]}");
    host.Step();
    // Comparing the whole list also rules out a second raise of the same event.
    EXPECT_EQ(events, std::vector<std::string>{c.expected});
    Destroy(GameObject::Find("Script"));
    host.Step();
  }
}

// A door in front of a wall, both with colliders. The door's machine reacts
// to taps only in "Closed"; the wall's in every state.
constexpr const char* kDoorAndWall = R"(
  {"name": "Door", "transform": {"position": [0, 0, 1]}, "components": [
    {"type": "BoxCollider2D", "size": [1, 1]},
    {"type": "StateMachine", "name": "Main", "states": [
      {"name": "Closed", "actions": [{"type": "EXClickEvent", "Event": "TAP"}], "transitions": {"TAP": "Open"}},
      {"name": "Open", "transitions": {"TAP": "Wrong", "CLOSE": "Closed"}},
      {"name": "Wrong"}]}]},
  {"name": "Wall", "id": "wall", "transform": {"position": [0, 0, 5]}, "components": [
    {"type": "BoxCollider2D", "size": [3, 3]},
    {"type": "StateMachine", "name": "Main", "states": [
      {"name": "Idle", "actions": [{"type": "EXClickEvent", "Event": "TAP"}], "transitions": {"TAP": "Hit"}},
      {"name": "Hit", "actions": [{"type": "EXClickEvent", "Event": "TAP"}], "transitions": {"TAP": "Idle"}}]}]})";

TEST_F(ActionsTest, ClickEventCatchesTapsOnlyWhileItsStateIsActive) {
  LoadLevel(kDoorAndWall);
  GameObject* door = GameObject::Find("Door");
  StateMachine& doorFsm = Machine("Door");
  StateMachine& wallFsm = Machine("Wall");
  ASSERT_EQ(doorFsm.activeStateName(), "Closed");
  // The level gives the door no listener, so one found here was added by the click action when
  // Closed was entered.
  auto* listener = door->GetComponent<Zarn::ZREventTriggerListener>();
  ASSERT_NE(listener, nullptr) << "the action adds its listener";
  EXPECT_TRUE(listener->RaycasetValid);

  auto& input = host.engine().GetSystem<ScriptedInput>();
  input.Tap(ScriptedInput::Named("Door"));
  host.Step(3);
  // Open answers another TAP by going to Wrong, so this also shows that one tap sends one event.
  EXPECT_EQ(doorFsm.activeStateName(), "Open");
  EXPECT_EQ(wallFsm.activeStateName(), "Idle") << "the door in front takes the tap";
  // Leaving Closed keeps the listener component but takes the handler off it and marks it as no
  // target for hits, which lets the next tap pass through.
  EXPECT_FALSE(listener->RaycasetValid);
  EXPECT_TRUE(listener->OnClick.Empty());

  // With its click state left, the door neither reacts nor catches the hit:
  // the tap goes through to the wall behind it.
  input.Tap(ScriptedInput::Named("Door"));
  host.Step(3);
  EXPECT_EQ(doorFsm.activeStateName(), "Open");
  EXPECT_EQ(wallFsm.activeStateName(), "Hit");

  // Going back to Closed arms the existing listener again, so the door takes the tap once more.
  doorFsm.SendEvent("CLOSE");
  input.Tap(ScriptedInput::Named("Door"));
  host.Step(3);
  EXPECT_EQ(doorFsm.activeStateName(), "Open");
  // The wall changes state with each tap it receives, so staying in Hit means that this tap did
  // not reach it.
  EXPECT_EQ(wallFsm.activeStateName(), "Hit");
  std::vector<Zarn::ZREventTriggerListener*> listeners;
  door->GetComponents(listeners);
  EXPECT_EQ(listeners.size(), 1u) << "the listener is taken once and reused";
}

TEST_F(ActionsTest, ClickEventSendsToItsEventTargetAndLocalBanStopsIt) {
  LoadLevel(R"(
    {"name": "Button", "components": [
      {"type": "BoxCollider2D", "size": [1, 1]},
      {"type": "StateMachine", "name": "Main", "states": [
        {"name": "Wait", "actions": [
          {"type": "EXClickEvent", "Event": "RING", "EventTarget": {"object": {"ref": "bell"}, "machine": "Bell"}}]}]}]},
    {"name": "Bell", "id": "bell", "transform": {"position": [5, 0, 0]}, "components": [
      {"type": "StateMachine", "name": "Bell", "states": [
        {"name": "Quiet", "transitions": {"RING": "Ringing"}}, {"name": "Ringing", "transitions": {"RING": "Quiet"}}]}]})");
  // The bell has no collider and stands away from the button, so it can ring only through the
  // action's event target.
  StateMachine& bell = Machine("Bell", "Bell");
  auto& input = host.engine().GetSystem<ScriptedInput>();
  input.Tap(ScriptedInput::Named("Button"));
  host.Step(3);
  EXPECT_EQ(bell.activeStateName(), "Ringing");

  // The objects are added to the running level, so the button and the bell reference stay valid
  // while the ban takes effect.
  host.LoadObjects(std::string(R"({"objects": [)") +
                   ScriptWith(R"({"type": "EXTouchBan", "IsGlobal": false, "Ban": true})") + "]}");
  host.Step();
  input.Tap(ScriptedInput::Named("Button"));
  host.Step(3);
  // A second RING would turn the bell back to Quiet; it still being in Ringing shows that the tap
  // was not delivered.
  EXPECT_EQ(bell.activeStateName(), "Ringing") << "a local ban stops taps on level objects";
}

TEST_F(ActionsTest, AnimatorEventToStateSwitchesTheOtherMachineAndEatsTheEventWhenAsked) {
  struct Case {
    bool eat;
    const char* event;
    const char* ownState;
    const char* otherState;
  };
  // The other machine switches on HIT in both of the first two cases. Eating decides whether the
  // listening machine's own HIT transition still sees the event: it stays in Listen when eaten and
  // goes to Moved when not.
  const Case cases[] = {
      {true, "HIT", "Listen", "Switched"},
      {false, "HIT", "Moved", "Switched"},
      {true, "OTHER", "Moved", "Start"},  // another event is neither matched nor eaten
  };
  LoadLevel(R"({"name": "Idle"})");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.event) + (c.eat ? " eaten" : " passed"));
    host.LoadObjects(std::string(R"({"objects": [
      {"name": "Other", "id": "other", "components": [{"type": "StateMachine", "name": "B", "states": [
        {"name": "Start"}, {"name": "Switched"}]}]},
      {"name": "Anim", "components": [{"type": "StateMachine", "name": "A", "states": [
        {"name": "Listen", "actions": [{"type": "EXAnimatorEventToState",
           "FsmComponent": {"object": {"ref": "other"}, "machine": "B"}, "StateName": "Switched",
           "listenerEvent": "HIT", "eatEvents": )") +
                     (c.eat ? "true" : "false") + R"(}],
         "transitions": {"HIT": "Moved", "OTHER": "Moved"}},
        {"name": "Moved"}]}]}]})");
    host.Step();
    StateMachine& own = Machine("Anim", "A");
    StateMachine& other = Machine("Other", "B");
    // The action stays active after its first frame, as it has to be running when the event
    // arrives.
    ASSERT_EQ(own.activeStateName(), "Listen") << "never finishes by itself";
    own.SendEvent(c.event);
    // No frame runs after SendEvent, so both machines must have switched within the call.
    EXPECT_EQ(own.activeStateName(), c.ownState);
    EXPECT_EQ(other.activeStateName(), c.otherState);
    Destroy(GameObject::Find("Anim"));
    Destroy(GameObject::Find("Other"));
    host.Step();
  }
}

TEST_F(ActionsTest, InitStateMakesTheMachineResumeAfterReEnable) {
  for (bool withInit : {true, false}) {
    SCOPED_TRACE(withInit ? "with EXInitState" : "without");
    // Each round loads the level anew, so the second machine does not inherit the setting the
    // first one was given.
    LoadLevel(std::string(R"({"name": "Script", "components": [{"type": "StateMachine", "states": [
        {"name": "A", "actions": [)") +
              (withInit ? R"({"type": "EXInitState"})" : "") + R"(], "transitions": {"GO": "B"}},
        {"name": "B"}]}]})");
    StateMachine& fsm = Machine("Script");
    // The flag is already off after the first frame, once state A has been entered. It belongs to
    // the machine and not to the state, so it still holds after the move to B.
    EXPECT_EQ(fsm.restartOnEnable(), !withInit);
    fsm.SendEvent("GO");
    ASSERT_EQ(fsm.activeStateName(), "B");
    fsm.gameObject().SetActive(false);
    // A frame passes while the object is inactive, so the machine is really disabled before it
    // comes back.
    host.Step();
    fsm.gameObject().SetActive(true);
    host.Step();
    // Without the action the machine starts over in A when enabled, and the progress to B is lost.
    EXPECT_EQ(fsm.activeStateName(), withInit ? "B" : "A");
  }
}

TEST_F(ActionsTest, FsmChangeStateAndTheControllerSwitchOtherMachines) {
  LoadLevel(R"(
    {"name": "Target", "id": "t", "components": [{"type": "StateMachine", "name": "T", "states": [
      {"name": "One"}, {"name": "Two"}, {"name": "Three"}]}]},
    {"name": "Script", "components": [{"type": "StateMachine", "states": [
      {"name": "Idle", "transitions": {"GO": "Change"}},
      {"name": "Change", "actions": [{"type": "EXFsmChangeState",
         "FsmComponent": {"object": {"ref": "t"}, "machine": "T"}, "StateName": "Two"}]}]}]})");
  // Taken before GO is sent: the script waits in Idle, so the target is still in its first state
  // until the test triggers the change.
  StateMachine& target = Machine("Target", "T");
  Machine("Script").SendEvent("GO");
  EXPECT_EQ(target.activeStateName(), "Two");

  auto& controller = GameObject::Create("Controller")->AddComponent<EXFsmController>();
  // The new component is the shared instance at once, without a frame in between.
  EXPECT_EQ(EXFsmController::SP(), &controller);
  controller.ChangeFSMState(&target, "Three");
  EXPECT_EQ(target.activeStateName(), "Two") << "not registered: nothing happens";
  controller.AddFsm(&target);
  // Registering a machine twice throws. The first registration survives, as the change to Three
  // right after shows.
  EXPECT_THROW(controller.AddFsm(&target), std::invalid_argument);
  controller.ChangeFSMState(&target, "Three");
  EXPECT_EQ(target.activeStateName(), "Three");
  controller.RemoveFsm(&target);
  // Removal closes the way again: the request is ignored and the machine keeps its state.
  controller.ChangeFSMState(&target, "One");
  EXPECT_EQ(target.activeStateName(), "Three");

  // The helper decides where a machine that has not started yet begins.
  GameObject* later = GameObject::Create("Later");
  // Deactivated before the machine is added, so that it cannot start before the helper is called.
  later->SetActive(false);
  auto& fsm = later->AddComponent<StateMachine>();
  fsm.LoadDefinition(nlohmann::json::parse(R"({"states": [{"name": "One"}, {"name": "Two"}]})"));
  // On a machine that has not started, the helper picks the state to begin in. Two is reached on
  // activation although One is listed first.
  EXHelpUtils::ChangeFSMState(&fsm, "Two");
  later->SetActive(true);
  host.Step();
  EXPECT_EQ(fsm.activeStateName(), "Two");
  // Once the machine runs, the same call switches it immediately.
  EXHelpUtils::ChangeFSMState(&fsm, "One");
  EXPECT_EQ(fsm.activeStateName(), "One");
}

TEST_F(ActionsTest, DestroySelfNowOrAfterItsDelay) {
  LoadLevel(R"(
    {"name": "Now", "components": [{"type": "StateMachine", "states": [
      {"name": "Go", "actions": [{"type": "EXDestroySelf"}]}]}]},
    {"name": "Later", "components": [{"type": "StateMachine", "states": [
      {"name": "Go", "actions": [{"type": "EXDestroySelf", "delay": 1}]}]}]},
    {"name": "Keeper", "components": [{"type": "StateMachine", "states": [
      {"name": "Go", "actions": [{"type": "EXDestroySelf", "targetObject": {"ref": "victim"}}]}]}]},
    {"name": "Victim", "id": "victim"})");
  // The scene's first frame has run the actions and ended.
  EXPECT_EQ(GameObject::Find("Now"), nullptr);
  // With targetObject set, the action destroys that object and spares its own, which is why Keeper
  // remains.
  EXPECT_EQ(GameObject::Find("Victim"), nullptr);
  EXPECT_NE(GameObject::Find("Keeper"), nullptr);
  EXPECT_NE(GameObject::Find("Later"), nullptr);
  // With the level's first frame, at most 0.75 of the 1 second has passed here, so the object must
  // still exist. The next 0.75 seconds take it past the delay.
  host.StepSeconds(0.5f);
  EXPECT_NE(GameObject::Find("Later"), nullptr);
  host.StepSeconds(0.75f);
  EXPECT_EQ(GameObject::Find("Later"), nullptr);
}

// A clip moving x from 0 to 10 over one second.
constexpr const char* kMoveClip = R"({"length": 1, "curves": [
    {"property": "position", "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [10, 0, 0]}]}]})";
// The default state plays a clip without curves, so a change of position can come only from Move.
constexpr const char* kController = R"({"layers": [{"name": "Base", "defaultState": "Idle", "states": [
    {"name": "Idle", "clip": "Anim/Idle"}, {"name": "Move", "clip": "Anim/Move"}]}]})";

TEST_F(ActionsTest, AnimatorStopAndStopStartFreezeAPoseAndPlayResumesIt) {
  host.WriteAsset("Anim/Move.anim.json", kMoveClip);
  host.WriteAsset("Anim/Idle.anim.json", R"({"length": 1, "curves": []})");
  host.WriteAsset("Anim/Ctrl.controller.json", kController);
  LoadLevel(R"({"name": "Mover", "components": [
    {"type": "Animator", "controller": "Anim/Ctrl"},
    {"type": "StateMachine", "states": [
      {"name": "Idle", "transitions": {"STOP": "Stop", "START": "StopStart", "PLAY": "Play", "PLAYAT": "PlayAt"}},
      {"name": "Stop", "actions": [{"type": "EXAnimatorStop", "stateName": "Move", "normalizedTime": 0.5}],
       "transitions": {"PLAY": "Play", "START": "StopStart"}},
      {"name": "StopStart", "actions": [{"type": "EXAnimatorStopStart", "stateName": "Move", "layer": 0}],
       "transitions": {"PLAY": "Play", "PLAYAT": "PlayAt"}},
      {"name": "Play", "actions": [{"type": "EXAnimatorPlay", "stateName": "Move"}],
       "transitions": {"STOP": "Stop", "START": "StopStart", "PLAYAT": "PlayAt"}},
      {"name": "PlayAt", "actions": [{"type": "EXAnimatorPlay", "stateName": "Move", "normalizedTime": 0.25}]}]}]})");
  GameObject* go = GameObject::Find("Mover");
  auto* anim = go->GetComponent<Animator>();
  StateMachine& fsm = Machine("Mover");
  // Reads the position afresh on each call, as the animator writes it between the checks.
  auto x = [&] { return go->transform().localPosition().x; };

  // Half of the one-second clip puts x at 5. No step runs before the check, so the pose has to be
  // written inside the action and not by the next animator update.
  fsm.SendEvent("STOP");
  EXPECT_NEAR(x(), 5, 1e-4) << "the pose is applied at once";
  EXPECT_FALSE(anim->enabled());
  // Four steps make a full second, enough to play the clip to its end if the animator were still
  // running.
  host.Step(4);
  EXPECT_NEAR(x(), 5, 1e-4) << "and stays frozen";

  // Playing without a time keeps the current one and re-enables the animator.
  fsm.SendEvent("PLAY");
  EXPECT_TRUE(anim->enabled());
  // The time was kept at 0.5, and one step adds 0.25, which gives 0.75 of the clip and x = 7.5.
  // Starting over would give 2.5.
  host.Step();
  EXPECT_NEAR(x(), 7.5f, 1e-4);

  // This action takes no time and freezes the first pose, so x drops from 7.5 to 0 at once.
  fsm.SendEvent("START");
  EXPECT_NEAR(x(), 0, 1e-4);
  EXPECT_FALSE(anim->enabled());
  host.Step(2);
  EXPECT_NEAR(x(), 0, 1e-4);

  fsm.SendEvent("PLAYAT");
  host.Step();
  EXPECT_NEAR(x(), 5, 1e-4) << "from 0.25 on, one step of 0.25 s";
  // Confirms that the pose comes from Move itself and that the animator did not fall back to its
  // default state.
  EXPECT_EQ(anim->GetCurrentAnimatorStateInfo(0).name, "Move");
}

TEST_F(ActionsTest, Vector2DistanceIgnoresZAndFollowsItsVariablesEveryFrame) {
  LoadLevel(R"({"name": "Script", "components": [{"type": "StateMachine", "variables": {
      "a": {"type": "vector3", "value": [0, 0, 5]}, "b": {"type": "vector3", "value": [3, 4, -5]},
      "d": {"type": "float"}, "once": {"type": "float"}, "origin": {"type": "float"}},
    "states": [{"name": "Run", "actions": [
      {"type": "EXVector2Distance", "oneVariable": {"var": "a"}, "towVariable": {"var": "b"},
       "storeDistance": {"var": "d"}, "everyFrame": true},
      {"type": "EXVector2Distance", "oneVariable": {"var": "a"}, "towVariable": {"var": "b"},
       "storeDistance": {"var": "once"}},
      {"type": "EXVector2Distance", "oneVariable": [6, 8, 1], "storeDistance": {"var": "origin"}}]}]}]})");
  StateMachine& fsm = Machine("Script");
  // The planar offset is 3 and 4, so the distance is 5. With z, where the two differ by 10, it
  // would be about 11.18.
  EXPECT_FLOAT_EQ(fsm.FindVariable("d")->Get<float>(), 5);
  EXPECT_FLOAT_EQ(fsm.FindVariable("once")->Get<float>(), 5);
  EXPECT_FLOAT_EQ(fsm.FindVariable("origin")->Get<float>(), 10) << "an unset second vector is the origin";
  // The planar distance from a is now 1, whatever the 100 in z. The action with everyFrame follows
  // on the next step, while the other keeps the 5 from when the state was entered.
  fsm.FindVariable("b")->Set(Vec3{0, 1, 100});
  host.Step();
  EXPECT_FLOAT_EQ(fsm.FindVariable("d")->Get<float>(), 1);
  EXPECT_FLOAT_EQ(fsm.FindVariable("once")->Get<float>(), 5);
}

TEST_F(ActionsTest, SoundActionsStartAndStopLoopsByClipAndByPath) {
  // The play action names this clip as Level/hum, relative to Sounds, but the manager keeps it
  // under its last part, hum. That is why the stop action can leave out the folder.
  host.WriteAsset("Sounds/Level/hum.wav", testing_support::MakeWav({.seconds = 1.0f}));
  host.WriteAsset("Sounds/drip.wav", testing_support::MakeWav({.seconds = 1.0f}));
  // The clip actions take an object value: a variable, a resource value or a path.
  LoadLevel(R"({"name": "Script", "components": [{"type": "StateMachine",
      "variables": {"clip": {"type": "object", "value": {"resource": "Sounds/drip", "kind": "audio"}}},
      "states": [
      {"name": "Idle", "transitions": {"HUM": "Hum", "DRIP": "Drip", "KEEP": "Keep"}},
      {"name": "Hum", "actions": [{"type": "ExPlaySound", "clipName": "Level/hum", "isLoop": true}],
       "transitions": {"QUIET": "Quiet"}},
      {"name": "Quiet", "actions": [{"type": "ExStopSound", "clipName": "hum"}], "transitions": {"DRIP": "Drip"}},
      {"name": "Drip", "actions": [{"type": "EXAudioPlay", "audioClip": {"var": "clip"}, "isLoop": true,
                                    "stopOnExit": true}], "transitions": {"LEAVE": "Idle"}},
      {"name": "Keep", "actions": [{"type": "EXAudioPlay", "audioClip": "Sounds/drip", "isLoop": true}],
       "transitions": {"LEAVE": "Kept"}},
      {"name": "Kept", "transitions": {"STOP": "Stop"}},
      {"name": "Stop", "actions": [{"type": "EXAudioStop", "audioClip": {"resource": "Sounds/drip", "kind": "audio"}}]}]}]})");
  Zarn::ZRAudioManager* audio = Zarn::ZRAudioManager::SP();
  StateMachine& fsm = Machine("Script");
  fsm.SendEvent("HUM");
  EXPECT_TRUE(audio->SoundDic().contains("hum"));
  fsm.SendEvent("QUIET");
  EXPECT_FALSE(audio->SoundDic().contains("hum")) << "stopped by its bare name";

  fsm.SendEvent("DRIP");
  EXPECT_TRUE(audio->SoundDic().contains("drip"));
  // The script object was loaded without this component; the play action adds it to the machine's
  // object.
  EXPECT_NE(GameObject::Find("Script")->GetComponent<EXAudioCtrl>(), nullptr) << "added on demand";
  FsmVariable* clip = fsm.FindVariable("clip");
  // A copy of the value, taken before the variable is cleared, so that the clip can be put back
  // for the later steps.
  const FsmObjectValue drip = clip->Get<FsmObjectValue>();
  // Cleared while the loop plays, so the exit cannot look the clip up in the variable again and
  // has to remember what it started.
  clip->Clear();
  fsm.SendEvent("LEAVE");
  EXPECT_FALSE(audio->SoundDic().contains("drip")) << "stopOnExit stops what entering started, whatever the "
                                                      "variable holds by then";
  fsm.SendEvent("DRIP");
  EXPECT_FALSE(audio->SoundDic().contains("drip")) << "an unset clip plays nothing";
  fsm.SendEvent("LEAVE");
  clip->Set(drip);

  // This state gives the clip as a path and has no stopOnExit, so the loop is still playing when
  // Kept is entered.
  fsm.SendEvent("KEEP");
  fsm.SendEvent("LEAVE");
  EXPECT_TRUE(audio->SoundDic().contains("drip")) << "without stopOnExit the loop outlives its state";
  // The stop action names the clip by a resource value and the play action used a path; both lead
  // to the same entry, drip.
  fsm.SendEvent("STOP");
  EXPECT_FALSE(audio->SoundDic().contains("drip"));
}

TEST(EXHelpUtilsLanguage, MapsLocalesToTheFiveCodesAndTheOverrideWins) {
  // Chinese counts as simplified unless a region or script says otherwise, as TW, HK and Hant do.
  // The last two rows show that the whole language part is compared and not its beginning: kok
  // starts with ko but is no Korean.
  const std::pair<const char*, const char*> cases[] = {
      {"zh", "zh-cn"},
      {"zh-CN", "zh-cn"},
      {"zh_Hans_CN", "zh-cn"},
      {"ChineseSimplified", "zh-cn"},
      {"Chinese", "zh-cn"},
      {"zh-TW", "zh-hk"},
      {"zh-Hant", "zh-hk"},
      {"zh-HK", "zh-hk"},
      {"ChineseTraditional", "zh-hk"},
      {"ja", "jp"},
      {"ja-JP", "jp"},
      {"jp", "jp"},
      {"ko-KR", "ko"},
      {"fr-FR", "en"},
      {"en-US", "en"},
      {"", "en"},
      {"zhx", "en"},
      {"kok", "en"},
  };
  for (auto [locale, code] : cases) EXPECT_EQ(EXHelpUtils::LanguageCodeOf(locale), code) << locale;

  // The mapping above works on the string alone; from here on the language is read from the
  // engine's settings, so an engine has to exist.
  TestHost host;
  host.engine().settings().systemLanguage = "fr";
  EXPECT_EQ(EXHelpUtils::SystemLanguage(), "en");
  // The script part decides here, with a region still following it.
  host.engine().settings().systemLanguage = "zh-Hant-TW";
  EXPECT_EQ(EXHelpUtils::SystemLanguage(), "zh-hk");
  // The setting still says Traditional Chinese, so ko can come only from the override.
  EXHelpUtils::SetLanguageOverride("ko");
  EXPECT_EQ(EXHelpUtils::SystemLanguage(), "ko");
  // Takes the override back, after which the unchanged setting counts again. Left in place, it
  // would also reach later tests, as it is not tied to this host.
  EXHelpUtils::SetLanguageOverride("");
  EXPECT_EQ(EXHelpUtils::SystemLanguage(), "zh-hk");
}

TEST_F(ActionsTest, BadMachinesAreRefusedAtLoadNamingSceneObjectMachineAndState) {
  struct Case {
    const char* what;
    const char* state;  // the state JSON of machine 'Main' on object 'Door'
    const char* problem;
  };
  // Each problem is a fragment that the error text must contain. Names are matched exactly, so
  // stage is refused where the field is Stage. A value given through a variable is checked against
  // the variable's declared type, and a resource against the kind its field expects.
  const Case cases[] = {
      {"unknown action", R"({"name": "Idle", "actions": [{"type": "EXGameWinn"}]})",
       "unknown action type 'EXGameWinn'"},
      {"unknown parameter", R"({"name": "Idle", "actions": [{"type": "EXSetStage", "stage": 2}]})",
       "unknown field 'stage'"},
      {"state that does not exist", R"({"name": "Idle", "transitions": {"GO": "Nowhere"}})", "unknown state 'Nowhere'"},
      {"variable of the wrong type",
       R"({"name": "Idle", "actions": [{"type": "EXSetStage", "Stage": {"var": "flag"}}]})",
       "variable 'flag' is a bool, expected int"},
      {"literal of the wrong type", R"({"name": "Idle", "actions": [{"type": "EXTouchBan", "Ban": 1.5}]})",
       "field 'Ban'"},
      {"store without a variable",
       R"({"name": "Idle", "actions": [{"type": "EXVector2Distance", "storeDistance": 3}]})", "expected a variable"},
      {"missing picture", R"({"name": "Idle", "actions": [{"type": "EXGameWin", "sprite": "Sprites/None"}]})",
       "sprite resource 'Sprites/None'"},
      {"sound given as a picture",
       R"({"name": "Idle", "actions": [{"type": "EXGameLose", "sprite": {"resource": "Sounds/x", "kind": "audio"}}]})",
       "field 'sprite': expected a resource of kind 'sprite', not 'audio'"},
      {"picture given as a sound",
       R"({"name": "Idle", "actions": [{"type": "EXAudioStop", "audioClip": {"resource": "Sprites/Pic", "kind": "sprite"}}]})",
       "field 'audioClip': expected a resource of kind 'audio', not 'sprite'"},
      {"clip from a variable of another type",
       R"({"name": "Idle", "actions": [{"type": "EXAudioPlay", "audioClip": {"var": "flag"}}]})",
       "variable 'flag' is a bool, expected object"},
  };
  LoadLevel(R"({"name": "Idle"})");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each machine declares the bool variable flag, which the two wrong-type cases refer to; the
    // other cases leave it unused.
    const std::string scene = std::string(R"({"objects": [{"name": "Door", "components": [
        {"type": "StateMachine", "name": "Main", "variables": {"flag": {"type": "bool", "value": true}},
         "states": [)") + c.state +
                              "]}]}]}";
    // The text of the error is checked as well as its type, so the exception is caught here. One
    // of another type would leave the test and fail it.
    try {
      // The objects come from the parsed JSON; the path is passed along to name the source in the
      // error, and no such file is written by this test.
      host.engine().LoadSceneObjects(nlohmann::json::parse(scene), "Scenes/Level3.scene.json");
      ADD_FAILURE() << "loaded";
    } catch (const LoadError& e) {
      const std::string m = e.what();
      // A scene author has to find the mistake from this text alone, so file, object, machine,
      // state and problem must all appear in one message.
      for (const char* part :
           {"Scenes/Level3.scene.json", "object 'Door'", "state machine 'Main'", "state 'Idle'", c.problem})
        EXPECT_NE(m.find(part), std::string::npos) << m << "\n  lacks: " << part;
    }
    // The refusal has to be complete: neither the object nor a half-built machine may stay behind
    // in the level.
    EXPECT_EQ(GameObject::Find("Door"), nullptr) << "nothing of a refused file is kept";
  }
  // An event no transition takes does nothing.
  host.LoadObjects(std::string(R"({"objects": [)") + ScriptWith("") + "]}");
  host.Step();
  // Run has no transitions at all, so the event finds no taker; the call must return normally and
  // leave the state as it is.
  Machine("Script").SendEvent("NOBODY");
  EXPECT_EQ(Machine("Script").activeStateName(), "Run");
}

}  // namespace
