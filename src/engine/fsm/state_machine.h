#pragma once
// State machines for level scripts. A StateMachine component holds named
// states, each with an ordered list of actions, transitions on named events
// (per state, plus global ones taken from any state), typed variables, and
// the engine-wide global variables. See docs/state-machines.md for the JSON.
//
// Processing is run-to-completion: an event or a state switch requested
// while the machine is inside one of its actions' hooks is queued and
// handled once that pass of hooks is over, in the order requested. When
// every action of the active state has finished, the machine raises
// "FINISHED" once for that entry of the state.
//
// Life cycle: the machine is initialised (actions' Awake) when first enabled;
// it enters its start state at its first OnStart (or earlier, when an event
// or a switch reaches it first). With restartOnEnable, disabling exits the
// state and enabling enters the start state again; without, the machine
// pauses while disabled and resumes where it was.

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/field_codec.h"
#include "engine/core/game_object.h"
#include "engine/fsm/fsm_variable.h"

namespace engine {

class Engine;
class Random;
class TypeRegistry;
class StateMachine;
class FsmState;

inline constexpr std::string_view kFsmFinishedEvent = "FINISHED";

// Base of every state action. Registered types deriving this one can be
// placed in states; their registered fields are set from the action's JSON
// after Reset() has filled the defaults.
class FsmAction : public Object {
 public:
  // Fills the defaults of the fields; runs once, before the JSON is applied.
  virtual void Reset() {}
  // The owning machine is initialised.
  virtual void Awake() {}
  virtual void OnEnter() {}
  // Every frame while the state is active, until the action has finished.
  virtual void OnUpdate() {}
  // The state is left; called for every action of the state, finished or not.
  virtual void OnExit() {}
  // An event reached the machine while this action's state is active (the
  // action may have finished). True consumes it: no later action sees it and
  // it triggers no transition.
  virtual bool OnEvent(std::string_view /*event*/) { return false; }

  void Finish();
  bool finished() const { return m_Finished; }

  StateMachine& machine() const { return *m_Machine; }
  FsmState& state() const { return *m_State; }
  GameObject& owner() const;
  // The registered type name, for messages.
  const std::string& typeName() const { return m_TypeName; }

 private:
  friend class StateMachine;
  friend class FsmState;
  StateMachine* m_Machine = nullptr;
  FsmState* m_State = nullptr;
  std::string m_TypeName;
  bool m_Finished = false;
};

class FsmState {
 public:
  explicit FsmState(std::string name) : m_Name(std::move(name)) {}
  const std::string& name() const { return m_Name; }
  const std::vector<std::unique_ptr<FsmAction>>& actions() const { return m_Actions; }
  // The state a transition on `event` leads to, or null.
  FsmState* TransitionFor(std::string_view event) const;
  const std::vector<std::pair<std::string, FsmState*>>& transitions() const { return m_Transitions; }

 private:
  friend class StateMachine;
  std::string m_Name;
  std::vector<std::unique_ptr<FsmAction>> m_Actions;
  std::vector<std::pair<std::string, FsmState*>> m_Transitions;
};

// Which object an action works on: its machine's owner, or another object
// (a literal reference or an object variable). JSON: "owner" or null for the
// owner; otherwise an object value ({"ref": id}, {"var": name}, ...).
struct FsmTarget {
  bool owner = true;
  FsmObject object;
  // Null when the object is unset or gone.
  GameObject* Resolve(const FsmAction& action) const;
};

// Where an event goes. JSON: "self" or null for the sending machine;
// {"machine": name} for a machine of the owner; {"object": <object value>}
// for every machine of that object; {"object": ..., "machine": name} for one
// machine of that object.
struct FsmEventTarget {
  enum class Kind { Self, Machine, AllOfObject };
  Kind kind = Kind::Self;
  bool ownerObject = true;  // Machine: the sender's owner unless "object" is given
  FsmObject object;
  std::string machine;
};

// A state machine component, as a field: null (unset), "self", {"machine":
// name} on the owner, or {"object": <object value>(, "machine": name)}; a
// bare {"ref": id} takes the first machine of that object.
struct FsmMachineRef {
  bool set = false;
  bool self = false;
  bool ownerObject = true;
  FsmObject object;
  std::string machine;
  StateMachine* Resolve(const FsmAction& action) const;
};

class StateMachine : public Component {
 public:
  StateMachine();
  ~StateMachine() override;

  // ---- definition -------------------------------------------------------------
  const std::string& machineName() const { return m_MachineName; }
  void SetMachineName(std::string name) { m_MachineName = std::move(name); }
  // Replaces the definition with a JSON one (as in a scene); throws
  // LoadError naming `file`, the object, the machine and the state. The
  // component must be on its object already.
  void LoadDefinition(const nlohmann::json& definition, const std::string& file = "<code>");
  // Building in code (tools, tests, benchmarks).
  FsmState& AddState(std::string name);
  FsmAction& AddAction(FsmState& state, std::unique_ptr<FsmAction> action);
  template <class A, class... Args>
  A& AddAction(FsmState& state, Args&&... args) {
    return static_cast<A&>(AddAction(state, std::make_unique<A>(std::forward<Args>(args)...)));
  }
  void AddTransition(FsmState& from, std::string event, FsmState& to);
  void AddGlobalTransition(std::string event, FsmState& to);
  FsmState* FindState(std::string_view name) const;
  const std::vector<std::unique_ptr<FsmState>>& states() const { return m_States; }

  // ---- variables ----------------------------------------------------------------
  FsmVariables& variables() { return m_Variables; }
  FsmVariable* FindVariable(std::string_view name) { return m_Variables.Find(name); }
  FsmVariables& globals();

  // ---- running --------------------------------------------------------------------
  bool initialized() const { return m_Initialized; }
  bool restartOnEnable() const { return m_RestartOnEnable; }
  void SetRestartOnEnable(bool restart) { m_RestartOnEnable = restart; }
  const std::string& startState() const { return m_StartState; }
  // False (and reported) for an unknown state.
  bool SetStartState(std::string_view name);
  FsmState* activeState() const { return m_Active; }
  // Empty when no state is active.
  const std::string& activeStateName() const;

  // Leaves the active state and enters `name` (even when it is the active
  // one). False (and reported) for an unknown state.
  bool SwitchState(std::string_view name);
  bool SetState(std::string_view name) { return SwitchState(name); }

  // Delivers an event to this machine: the active state's actions see it
  // first, then its transitions, then the global transitions. A machine that
  // is disabled ignores events.
  void SendEvent(std::string_view event);
  // To a target, now or after `delay` seconds (counted in this machine's
  // updates; pending sends are dropped when the machine stops).
  void SendEvent(const FsmEventTarget& target, std::string_view event, float delay = 0);
  // To one machine of an object, by machine name (the first one when empty).
  static void SendEventTo(GameObject& object, std::string_view machineName, std::string_view event);
  // To every machine of an object.
  static void BroadcastEvent(GameObject& object, std::string_view event);
  static StateMachine* Find(const GameObject& object, std::string_view machineName);
  std::size_t pendingDelayedEvents() const { return m_Delayed.size(); }

  void OnEnable() override;
  void OnStart() override;
  void Update(float dt) override;
  void OnDisable() override;
  void OnDestroy() override;

  // Where messages about this machine come from: "object 'a/b' machine 'm'".
  std::string Describe() const;

  // Field slots of the scene format; the definition is built once the whole
  // file has been read, so that references and variables are all known.
  struct DefinitionField {
    StateMachine* owner;
    const char* key;
  };

 private:
  friend class FsmAction;
  friend struct FieldCodec<DefinitionField>;

  struct Op {
    enum class Kind { Event, Switch };
    Kind kind;
    std::string event;
    FsmState* state = nullptr;
  };
  struct Delayed {
    float remaining;
    FsmEventTarget::Kind kind;
    WeakRef<GameObject> object;
    std::string machine;
    std::string event;
  };

  void Build(const nlohmann::json& def, LoadContext& ctx);
  void BuildPending(LoadContext& outer);
  void ClearDefinition();
  void Initialize();
  void EnsureStarted();
  void StopMachine();
  void Post(Op op);
  void Run();
  void HandleEvent(const std::string& event);
  void Enter(FsmState* state);
  void ExitActive();
  bool AllFinished() const;
  void Dispatch(FsmEventTarget::Kind kind, GameObject* object, std::string_view machine, std::string_view event);
  template <class F>
  void Guard(FsmAction& action, const char* hook, F&& f);
  void SendEventByName(std::string event);
  bool SwitchStateByName(std::string state);

  // What every frame's update reads, kept together.
  FsmState* m_Active = nullptr;
  // The active state's actions, so that the update does not visit the state.
  const std::unique_ptr<FsmAction>* m_ActiveBegin = nullptr;
  const std::unique_ptr<FsmAction>* m_ActiveEnd = nullptr;
  int m_Unfinished = 0;  // actions of the active state not finished yet
  int m_Busy = 0;
  bool m_Running = false;         // a state has been entered since the last stop
  bool m_StopRequested = false;   // disabled while inside a hook
  bool m_FinishedRaised = false;  // for this entry of the active state
  bool m_Initialized = false;
  std::vector<Delayed> m_Delayed;
  std::deque<Op> m_Queue;

  bool m_HadStart = false;  // OnStart ran
  int m_ChangesThisRun = 0;
  std::uint64_t m_EntrySerial = 0;
  std::string m_MachineName;
  std::string m_StartState;
  bool m_RestartOnEnable = true;
  std::vector<std::unique_ptr<FsmState>> m_States;
  std::vector<std::pair<std::string, FsmState*>> m_GlobalTransitions;
  FsmVariables m_Variables;

  DefinitionField m_NameField{this, "name"};
  DefinitionField m_StartField{this, "startState"};
  DefinitionField m_RestartField{this, "restartOnEnable"};
  DefinitionField m_VariablesField{this, "variables"};
  DefinitionField m_StatesField{this, "states"};
  DefinitionField m_GlobalField{this, "globalTransitions"};
  nlohmann::json m_Pending;
  bool m_BuildScheduled = false;

 public:
  static void RegisterType(TypeRegistry& registry);
};

// The global variables of an engine, shared by all its machines, loaded from
// the resource "Fsm/Globals" (a JSON file with {"variables": {...}}) when
// first used. A missing file means no globals; a bad one is reported.
class FsmGlobals {
 public:
  static constexpr const char* kDefaultPath = "Fsm/Globals";

  explicit FsmGlobals(Engine& engine);
  static FsmGlobals& Of(Engine& engine);
  static FsmGlobals& Of();

  FsmVariables& variables() { return m_Variables; }
  FsmVariable* Find(std::string_view name) { return m_Variables.Find(name); }
  // The variable if it exists with this type ("EXGlobalCurStage" as an int).
  FsmVariable* Find(std::string_view name, FsmVarType type) { return m_Variables.Find(name, type); }
  // Reads the globals of a resource: values are replaced and new variables
  // added. Variables are never removed while the engine runs, because loaded
  // machines point at them. False (and reported) when the file is bad; a
  // missing file changes nothing.
  bool Load(std::string_view path);

  // The random source of the random actions: the engine's one source
  // (engine::Random), so that seeding it repeats them too.
  Random& random();
  void Seed(std::uint32_t seed);

 private:
  Engine& m_Engine;
  FsmVariables m_Variables;
};

template <>
struct FieldCodec<StateMachine::DefinitionField> {
  static void Read(const nlohmann::json& j, StateMachine::DefinitionField& out, LoadContext& ctx);
};
template <>
struct FieldCodec<FsmTarget> {
  static void Read(const nlohmann::json& j, FsmTarget& out, LoadContext& ctx);
};
template <>
struct FieldCodec<FsmEventTarget> {
  static void Read(const nlohmann::json& j, FsmEventTarget& out, LoadContext& ctx);
};
template <>
struct FieldCodec<FsmMachineRef> {
  static void Read(const nlohmann::json& j, FsmMachineRef& out, LoadContext& ctx);
};

// Registers StateMachine, the action base "FsmAction" and the general
// actions. Game actions register with Register<T, FsmAction>(name).
void RegisterFsmTypes(TypeRegistry& registry);

// "Parent/Child/Object": where a machine's object sits, for messages.
std::string FsmObjectPath(const GameObject& go);

}  // namespace engine
