/*
 * Runs event-driven state machines on game objects, built from JSON or in code, and the shared
 * global variables they can use. State switches and events go through one queue: Post appends to
 * it and Run drains it, handing events to HandleEvent and switches to Enter. m_Busy is raised
 * while action hooks run, so whatever a hook posts waits for the outer loop instead of nesting,
 * and a stop asked for from a hook becomes a flag that Run carries out. The counter m_Unfinished
 * tells when the active state is done, which makes Run raise the FINISHED event once per entry.
 * Update counts down delayed events, ticks the active actions and calls Run again if there is
 * something to do. Definitions read from a file are first collected field by field and built in a
 * single fixup.
 */
#include "engine/fsm/state_machine.h"

#include <unordered_set>

#include <fmt/format.h>

#include "engine/core/engine.h"
#include "engine/core/json_text.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/type_registry.h"
#include "engine/fsm/fsm_debug.h"

namespace engine {

namespace {

// A chain of transitions that never waits for a frame (A -> B -> A on
// FINISHED with actions that finish at once) would otherwise hang the game.
constexpr int kMaxStateChangesPerRun = 1000;

// Publishes a machine's variables to the field codecs while it is built.
class BuildScopeGuard {
 public:
  BuildScopeGuard(FsmVariables* locals, FsmVariables* globals) {
    m_Scope.locals = locals;
    m_Scope.globals = globals;
    // The earlier scope is kept and put back by the destructor, so building one machine while
    // another is being built leaves the outer one's variables in place afterwards.
    m_Scope.previous = detail::CurrentFsmBuildScope();
    detail::SetCurrentFsmBuildScope(&m_Scope);
  }
  ~BuildScopeGuard() { detail::SetCurrentFsmBuildScope(m_Scope.previous); }
  // The address of m_Scope is published, so a copy would restore the scope a second time while the
  // published pointer still led to the first object.
  BuildScopeGuard(const BuildScopeGuard&) = delete;
  BuildScopeGuard& operator=(const BuildScopeGuard&) = delete;

 private:
  detail::FsmBuildScope m_Scope;
};

// Must agree with the keys Build reads: a key missing here fails the load. A new key needs an
// entry here, handling in Build and a field in RegisterType.
const std::unordered_set<std::string> kMachineKeys = {"name",      "startState", "restartOnEnable",
                                                      "variables", "states",     "globalTransitions"};

}  // namespace

// ---- actions and states ---------------------------------------------------------------

GameObject& FsmAction::owner() const { return m_Machine->gameObject(); }

void FsmAction::Finish() {
  // A second call must do nothing, or m_Unfinished would drop twice for one action and FINISHED
  // would come while another action is still working.
  if (m_Finished) return;
  m_Finished = true;
  // The counter belongs to the active state. An action whose state has been left just gets its
  // flag set, and Enter clears that flag on the next entry.
  if (m_Machine && m_Machine->m_Active == m_State) --m_Machine->m_Unfinished;
  // Finishing from outside a hook (a tween's completion, a callback) may
  // complete the state now.
  if (m_Machine && m_Machine->m_Busy == 0 && m_Machine->m_Active == m_State) m_Machine->Run();
}

// Null means this state has no transition on the event; HandleEvent then tries the global ones.
FsmState* FsmState::TransitionFor(std::string_view event) const {
  for (auto& [e, to] : m_Transitions)
    if (e == event) return to;
  return nullptr;
}

// May return null for an object value that is unset or gone, so callers have to check.
GameObject* FsmTarget::Resolve(const FsmAction& action) const {
  if (owner) return &action.owner();
  return object.Value();
}

// Looks the machine up by name on every call and keeps nothing, so the result follows components
// that come and go. Null covers an unset reference, a missing object and an object without such a
// machine.
StateMachine* FsmMachineRef::Resolve(const FsmAction& action) const {
  if (!set) return nullptr;
  if (self) return &action.machine();
  GameObject* go = ownerObject ? &action.owner() : object.Value();
  return go ? StateMachine::Find(*go, machine) : nullptr;
}

// ---- the machine ----------------------------------------------------------------------

StateMachine::StateMachine() = default;
StateMachine::~StateMachine() = default;

std::string StateMachine::Describe() const {
  return "object '" + FsmObjectPath(gameObject()) + "' state machine '" + m_MachineName + "'";
}

FsmVariables& StateMachine::globals() { return FsmGlobals::Of().variables(); }

const std::string& StateMachine::activeStateName() const {
  // A static string, because the method returns a reference and needs something that outlives the
  // call when no state is active.
  static const std::string kNone;
  return m_Active ? m_Active->name() : kNone;
}

FsmState* StateMachine::FindState(std::string_view name) const {
  for (auto& s : m_States)
    if (s->name() == name) return s.get();
  return nullptr;
}

FsmState& StateMachine::AddState(std::string name) {
  // Names are the keys for FindState, transitions and the start state, so a duplicate would be
  // unreachable behind the first one.
  if (FindState(name)) throw std::invalid_argument("state '" + name + "' exists already in " + Describe());
  m_States.push_back(std::make_unique<FsmState>(std::move(name)));
  // The first state added becomes the start state until SetStartState or SwitchState picks
  // another.
  if (m_StartState.empty()) m_StartState = m_States.back()->name();
  return *m_States.back();
}

FsmAction& StateMachine::AddAction(FsmState& state, std::unique_ptr<FsmAction> action) {
  // The update walks the active state's actions in place.
  if (&state == m_Active && m_Busy) throw std::logic_error("cannot add actions to the active state from its hooks");
  FsmAction& a = *action;
  // Machine and state have to be set before Awake runs below, since owner() and Finish() go
  // through them.
  a.m_Machine = this;
  a.m_State = &state;
  if (a.m_TypeName.empty()) {
    const TypeInfo* t = TypeRegistry::Global().TypeOf(a);
    a.m_TypeName = t ? t->name : typeid(a).name();
  }
  state.m_Actions.push_back(std::move(action));
  // Adding to the active state may move the vector's storage, so the cached range that Update
  // walks is taken again. The counter goes up before Awake, so that a throw or a Finish there can
  // take it back down.
  if (&state == m_Active) {
    ++m_Unfinished;
    m_ActiveBegin = state.m_Actions.data();
    m_ActiveEnd = m_ActiveBegin + state.m_Actions.size();
  }
  // Before Initialize the hook is left out, because Initialize wakes all actions present by then.
  if (m_Initialized) Guard(a, "Awake", [&] { a.Awake(); });
  return a;
}

void StateMachine::AddTransition(FsmState& from, std::string event, FsmState& to) {
  // An event has at most one target per state. Adding it again redirects the existing entry, so
  // the last call wins and the search order does not matter.
  for (auto& t : from.m_Transitions)
    if (t.first == event) {
      t.second = &to;
      return;
    }
  from.m_Transitions.emplace_back(std::move(event), &to);
}

void StateMachine::AddGlobalTransition(std::string event, FsmState& to) {
  for (auto& t : m_GlobalTransitions)
    if (t.first == event) {
      t.second = &to;
      return;
    }
  m_GlobalTransitions.emplace_back(std::move(event), &to);
}

// Takes effect the next time EnsureStarted runs; a machine that is already running stays in its
// state.
bool StateMachine::SetStartState(std::string_view name) {
  if (!FindState(name)) {
    Log::Errorf("{}: no state '{}' to start in", Describe(), name);
    return false;
  }
  m_StartState = std::string(name);
  return true;
}

// ---- building from JSON -----------------------------------------------------------------

void StateMachine::LoadDefinition(const nlohmann::json& definition, const std::string& file) {
  LoadContext ctx;
  ctx.file = file;
  ctx.resources = Engine::TryCurrent() ? &Engine::Current().resources() : nullptr;
  // Built in code, the definition has not been through the file parser's
  // depth check; nothing below may copy or print a tree deeper than that.
  if (detail::FsmJsonDeeperThan(definition, kMaxJsonDepth)) {
    ctx.where = "object '" + FsmObjectPath(gameObject()) + "'";
    ctx.Fail(fmt::format("state machine nested deeper than {} levels", kMaxJsonDepth));
  }
  Build(definition, ctx);
  // Fixups wait until Build is through, so the references they resolve are set once the whole
  // definition exists.
  for (auto& fix : ctx.fixups) fix();
}

void StateMachine::BuildPending(LoadContext& outer) {
  // Flag and pending JSON are reset before building, so even if Build throws, a later field read
  // starts a fresh definition and schedules a new build.
  m_BuildScheduled = false;
  nlohmann::json def = std::move(m_Pending);
  m_Pending = nlohmann::json::object();
  // A context of its own: references inside the actions are resolved right
  // here, since every object of the file exists by now.
  LoadContext ctx;
  ctx.file = outer.file;
  ctx.resources = outer.resources;
  ctx.ids = outer.ids;
  Build(def, ctx);
  for (auto& fix : ctx.fixups) fix();
}

void StateMachine::ClearDefinition() {
  StopMachine();
  m_States.clear();
  m_GlobalTransitions.clear();
  m_Variables.Clear();
  m_StartState.clear();
}

// Replaces the whole definition. The code relies on ctx.Fail not returning: the lines after each
// check use the value without testing it again. ctx.where is updated on the way down, so an error
// names the machine, state, action and field it came from.
void StateMachine::Build(const nlohmann::json& def, LoadContext& ctx) {
  ClearDefinition();
  std::string objectWhere = "object '" + FsmObjectPath(gameObject()) + "'";
  ctx.where = objectWhere;
  if (!def.is_object()) ctx.Fail("a state machine must be a JSON object");
  if (def.contains("name")) {
    if (!def["name"].is_string()) ctx.Fail("state machine \"name\" must be a string");
    m_MachineName = def["name"].get<std::string>();
  }
  const std::string machineWhere = objectWhere + " state machine '" + m_MachineName + "'";
  ctx.where = machineWhere;
  for (auto& [k, v] : def.items()) {
    (void)v;
    if (!kMachineKeys.contains(k)) ctx.Fail("unknown key '" + k + "'");
  }
  if (def.contains("restartOnEnable")) {
    if (!def["restartOnEnable"].is_boolean()) ctx.Fail("\"restartOnEnable\" must be true or false");
    m_RestartOnEnable = def["restartOnEnable"].get<bool>();
  }
  if (def.contains("variables")) {
    try {
      m_Variables.LoadJson(def["variables"],
                           FsmObjectSource{[&ctx](const std::string& id) { return ctx.ResolveId(id); }, ctx.resources});
    } catch (const LoadError&) {
      // Passed on as it is; the handler below turns other exceptions into load errors that carry
      // the current location.
      throw;
    } catch (const std::exception& e) {
      ctx.Fail(e.what());
    }
  }

  // Opened after the variables are loaded and before any action field is read, because the field
  // codecs look variables up through this scope.
  BuildScopeGuard scope(&m_Variables, &globals());
  const TypeInfo* actionBase = TypeRegistry::Global().Find(std::type_index(typeid(FsmAction)));
  if (!actionBase) ctx.Fail("the state machine types are not registered (RegisterFsmTypes)");

  const nlohmann::json* states = def.contains("states") ? &def["states"] : nullptr;
  if (states && !states->is_array()) ctx.Fail("\"states\" must be an array");
  if (states) {
    // States are all created in a first pass, so a transition may name a state that comes later in
    // the array: with A, B and C, A can point to C before C's own body is read.
    for (const auto& sj : *states) {
      ctx.where = machineWhere;
      if (!sj.is_object() || !sj.contains("name") || !sj["name"].is_string() || sj["name"].get<std::string>().empty())
        ctx.Fail("a state must be an object with a non-empty \"name\"");
      std::string name = sj["name"].get<std::string>();
      if (FindState(name)) ctx.Fail("state '" + name + "' is defined twice");
      m_States.push_back(std::make_unique<FsmState>(name));
    }
    for (std::size_t si = 0; si < states->size(); ++si) {
      const auto& sj = (*states)[si];
      // The index matches because ClearDefinition emptied m_States and the pass above pushed
      // exactly one state per array element.
      FsmState& state = *m_States[si];
      const std::string stateWhere = machineWhere + " state '" + state.name() + "'";
      ctx.where = stateWhere;
      for (auto& [k, v] : sj.items()) {
        (void)v;
        if (k != "name" && k != "actions" && k != "transitions") ctx.Fail("unknown key '" + k + "'");
      }
      if (sj.contains("actions")) {
        const auto& actions = sj["actions"];
        if (!actions.is_array()) ctx.Fail("\"actions\" must be an array");
        for (std::size_t ai = 0; ai < actions.size(); ++ai) {
          const auto& aj = actions[ai];
          ctx.where = stateWhere + " action " + std::to_string(ai + 1);
          if (!aj.is_object() || !aj.contains("type") || !aj["type"].is_string())
            ctx.Fail("an action must be an object with a \"type\" name");
          std::string typeName = aj["type"].get<std::string>();
          const TypeInfo* type = TypeRegistry::Global().Find(typeName);
          // This check is what makes the static_cast below valid, as the factory returns a plain
          // Object.
          if (!type || !type->IsA(*actionBase)) ctx.Fail("unknown action type '" + typeName + "'");
          if (!type->factory) ctx.Fail("action type '" + typeName + "' cannot be created");
          std::unique_ptr<Object> obj = type->factory();
          std::unique_ptr<FsmAction> action(static_cast<FsmAction*>(obj.release()));
          action->m_Machine = this;
          action->m_State = &state;
          action->m_TypeName = typeName;
          // Runs before the fields are read, so values from the JSON have the last word over
          // whatever Reset sets.
          action->Reset();
          const std::string actionWhere = ctx.where + " '" + typeName + "'";
          for (auto& [key, value] : aj.items()) {
            if (key == "type") continue;
            ctx.where = actionWhere;
            const FieldInfo* f = type->FindField(key);
            if (!f) ctx.Fail("unknown field '" + key + "'");
            ctx.where = actionWhere + " field '" + key + "'";
            f->read(*action, value, ctx);
          }
          // Pushed directly and not through AddAction, which could call Awake while the machine is
          // half built. The hooks run at the end of Build or in Initialize.
          state.m_Actions.push_back(std::move(action));
        }
      }
      if (sj.contains("transitions")) {
        ctx.where = stateWhere;
        const auto& tj = sj["transitions"];
        if (!tj.is_object()) ctx.Fail("\"transitions\" must be an object of event: state");
        for (auto& [event, target] : tj.items()) {
          if (!target.is_string()) ctx.Fail("the transition on '" + event + "' must name a state");
          FsmState* to = FindState(target.get<std::string>());
          if (!to) ctx.Fail("transition on '" + event + "' to unknown state '" + target.get<std::string>() + "'");
          AddTransition(state, event, *to);
        }
      }
    }
  }
  ctx.where = machineWhere;
  if (def.contains("globalTransitions")) {
    const auto& gj = def["globalTransitions"];
    if (!gj.is_object()) ctx.Fail("\"globalTransitions\" must be an object of event: state");
    for (auto& [event, target] : gj.items()) {
      if (!target.is_string()) ctx.Fail("the global transition on '" + event + "' must name a state");
      FsmState* to = FindState(target.get<std::string>());
      if (!to) ctx.Fail("global transition on '" + event + "' to unknown state '" + target.get<std::string>() + "'");
      AddGlobalTransition(event, *to);
    }
  }
  if (def.contains("startState")) {
    if (!def["startState"].is_string()) ctx.Fail("\"startState\" must be a state name");
    std::string start = def["startState"].get<std::string>();
    if (!FindState(start)) ctx.Fail("unknown start state '" + start + "'");
    m_StartState = start;
  } else if (!m_States.empty()) {
    m_StartState = m_States.front()->name();
  }

  // A machine that was already running (a definition replaced in code)
  // starts over with the new one.
  if (m_Initialized) {
    // With m_Busy raised, events and switches posted from Awake stay queued, so no state is
    // entered before every action is awake.
    ++m_Busy;
    for (auto& s : m_States)
      for (auto& a : s->m_Actions) Guard(*a, "Awake", [&] { a->Awake(); });
    --m_Busy;
    // Without a prior OnStart, or while disabled, nothing starts here; OnStart or the next
    // OnEnable does it.
    if (m_HadStart && IsActiveAndEnabled()) EnsureStarted();
  }
}

// ---- running --------------------------------------------------------------------------

template <class F>
void StateMachine::Guard(FsmAction& action, const char* hook, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    // A failing action must not take the frame down; it counts as finished
    // so that it does not fail again every frame.
    Log::Errorf("{} state '{}' action '{}' {}: {}", Describe(), action.m_State ? action.m_State->name() : "?",
                action.m_TypeName, hook, e.what());
    // Taken back once per action: one that called Finish and then threw has already been counted.
    // For an inactive state, as in Awake during Initialize, just the flag is set, and Enter clears
    // it again.
    if (!action.m_Finished && action.m_State == m_Active) --m_Unfinished;
    action.m_Finished = true;
  }
}

void StateMachine::Initialize() {
  // Set before the hooks, so a SwitchState called from Awake is queued as a real switch instead of
  // merely changing the start state.
  m_Initialized = true;
  ++m_Busy;
  for (auto& s : m_States)
    for (auto& a : s->m_Actions) Guard(*a, "Awake", [&] { a->Awake(); });
  --m_Busy;
}

void StateMachine::OnEnable() {
  // The first enable just wakes the actions; entering the start state is left to OnStart.
  if (!m_Initialized) {
    Initialize();
    return;
  }
  // Stopped by the disable (restart on enable): start over. Without the
  // flag the machine was left in its state and simply resumes.
  if (!m_Running && m_HadStart) EnsureStarted();
}

void StateMachine::OnStart() {
  m_HadStart = true;
  EnsureStarted();
}

void StateMachine::OnDisable() {
  if (m_RestartOnEnable) StopMachine();
}

void StateMachine::OnDestroy() { StopMachine(); }

// Does nothing if the machine runs already, so OnStart, OnEnable and SendEvent can all call it
// without entering the start state twice.
void StateMachine::EnsureStarted() {
  if (m_Running || !m_Initialized || m_States.empty()) return;
  FsmState* start = FindState(m_StartState);
  if (!start) start = m_States.front().get();
  // Set before Post, because the OnEnter hooks that Post triggers may send events, and those come
  // back here.
  m_Running = true;
  Post({Op::Kind::Switch, {}, start});
}

void StateMachine::StopMachine() {
  // Hooks are on the stack, so the state cannot be torn down yet. The flag makes the hook loops
  // leave early, and Run performs the stop.
  if (m_Busy) {
    m_StopRequested = true;
    return;
  }
  // Keeps events sent from OnExit in the queue, which is then thrown away. The flags are cleared
  // after the hooks, because a hook may have set them again through SwitchState or StopMachine.
  ++m_Busy;
  ExitActive();
  --m_Busy;
  m_Running = false;
  m_StopRequested = false;
  m_Queue.clear();
  m_Delayed.clear();
}

// True means the switch was accepted, not that it has happened: called from a hook, it waits in
// the queue until the hook has returned.
bool StateMachine::SwitchState(std::string_view name) {
  FsmState* to = FindState(name);
  if (!to) {
    Log::Errorf("{}: cannot switch to unknown state '{}'", Describe(), name);
    return false;
  }
  if (!m_Initialized) {
    // Not running yet: the switch decides where it will start.
    m_StartState = std::string(name);
    return true;
  }
  // Also revives a stopped machine, and keeps a later OnStart from going to the start state on top
  // of this switch.
  m_Running = true;
  Post({Op::Kind::Switch, {}, to});
  return true;
}

void StateMachine::SendEvent(std::string_view event) {
  if (!IsActiveAndEnabled()) {
    if (auto* dbg = FsmDebug::Active()) dbg->Record(*this, event, "ignored: machine disabled");
    return;
  }
  // Puts the start state in the queue ahead of the event, so an event that arrives before OnStart
  // is still handled by the start state.
  EnsureStarted();
  Post({Op::Kind::Event, std::string(event), nullptr});
}

void StateMachine::SendEvent(const FsmEventTarget& target, std::string_view event, float delay) {
  GameObject* object = nullptr;
  // The object is resolved now, even for a delayed event, so a later change of the target variable
  // does not redirect it. For Self it stays null.
  if (target.kind != FsmEventTarget::Kind::Self) {
    object = target.ownerObject ? &gameObject() : target.object.Value();
    if (!object) {
      Log::Warningf("{}: event '{}' not sent, its target object is unset or gone", Describe(), event);
      return;
    }
  }
  if (delay > 0) {
    // The sender keeps the delayed event, so stopping the sender drops it. The weak reference lets
    // the target die meanwhile, and the machine name is looked up when the time comes.
    m_Delayed.push_back({delay, target.kind, WeakRef<GameObject>(object), target.machine, std::string(event)});
    return;
  }
  Dispatch(target.kind, object, target.machine, event);
}

// For Machine and AllOfObject the object must not be null; SendEvent and Update check that before
// calling.
void StateMachine::Dispatch(FsmEventTarget::Kind kind, GameObject* object, std::string_view machine,
                            std::string_view event) {
  switch (kind) {
    case FsmEventTarget::Kind::Self:
      SendEvent(event);
      return;
    case FsmEventTarget::Kind::Machine: {
      StateMachine* m = Find(*object, machine);
      if (!m) {
        Log::Warningf("{}: event '{}' not sent, '{}' has no state machine '{}'", Describe(), event, FsmObjectPath(*object),
                      machine);
        return;
      }
      m->SendEvent(event);
      return;
    }
    case FsmEventTarget::Kind::AllOfObject:
      BroadcastEvent(*object, event);
      return;
  }
}

void StateMachine::SendEventTo(GameObject& object, std::string_view machineName, std::string_view event) {
  if (StateMachine* m = Find(object, machineName)) m->SendEvent(event);
}

void StateMachine::BroadcastEvent(GameObject& object, std::string_view event) {
  // Handling the event in one machine may destroy another, so the list is held as weak references
  // and each is checked again just before its turn.
  std::vector<StateMachine*> machines;
  object.GetComponents(machines);
  std::vector<WeakRef<StateMachine>> refs(machines.begin(), machines.end());
  for (auto& r : refs)
    if (StateMachine* m = r.Get()) m->SendEvent(event);
}

StateMachine* StateMachine::Find(const GameObject& object, std::string_view machineName) {
  for (auto& c : object.components()) {
    auto* m = dynamic_cast<StateMachine*>(c.get());
    // An empty name matches the first machine on the object; with equal names, too, the first in
    // component order wins.
    if (m && !m->IsBeingDestroyed() && (machineName.empty() || m->m_MachineName == machineName)) return m;
  }
  return nullptr;
}

void StateMachine::Update(float dt) {
  if (!m_Running) return;
  if (!m_Delayed.empty()) {
    // Due events are moved out before any is sent, because the hooks they trigger may add to
    // m_Delayed or clear it. A delay of 0.5 with a dt of 0.2 leaves 0.3, then 0.1, then about
    // -0.1, and so fires in the third update.
    std::vector<Delayed> due;
    for (auto it = m_Delayed.begin(); it != m_Delayed.end();) {
      it->remaining -= dt;
      if (it->remaining <= 0) {
        due.push_back(std::move(*it));
        it = m_Delayed.erase(it);
      } else {
        ++it;
      }
    }
    for (auto& d : due) {
      GameObject* object = d.object.Get();
      if (d.kind != FsmEventTarget::Kind::Self && !object) continue;  // the target went meanwhile
      Dispatch(d.kind, object, d.machine, d.event);
    }
  }
  if (m_Active) {
    // Holding m_Busy keeps m_Active and the cached action range fixed during the walk: switches
    // are queued, and AddAction refuses the active state.
    ++m_Busy;
    for (auto* it = m_ActiveBegin; it != m_ActiveEnd; ++it) {
      FsmAction* a = it->get();
      if (!a->m_Finished) Guard(*a, "OnUpdate", [a] { a->OnUpdate(); });
      if (m_StopRequested) break;
    }
    --m_Busy;
  }
  // The steady frame: nothing queued and nothing newly finished.
  if (m_Queue.empty() && !m_StopRequested && (m_FinishedRaised || m_Unfinished > 0)) return;
  // Catches up on what the loop above held back: queued events, a requested stop, or FINISHED
  // after the last action ended in its OnUpdate.
  Run();
}

void StateMachine::Post(Op op) {
  // If nothing is busy the operation is done when this returns; otherwise the Run further up the
  // stack reaches it in order.
  m_Queue.push_back(std::move(op));
  Run();
}

void StateMachine::Run() {
  // A nested call has nothing to do, because the outer loop looks at the queue and flags again
  // before it ends.
  if (m_Busy) return;
  ++m_Busy;
  m_ChangesThisRun = 0;
  for (;;) {
    // Comes first in each round, so a stop discards everything still queued, FINISHED included.
    if (m_StopRequested) {
      m_StopRequested = false;
      ExitActive();
      m_Running = false;
      m_Queue.clear();
      m_Delayed.clear();
      break;
    }
    // The 1001st change brings the counter over the limit of 1000. Marking FINISHED as raised
    // stops the chain from going on in the next frame, while the machine stays in its state and
    // still reacts to new events.
    if (m_ChangesThisRun > kMaxStateChangesPerRun) {
      Log::Errorf(
          "{}: more than {} state changes without a frame in between (a loop of transitions?); stopped in "
          "state '{}'",
          Describe(), kMaxStateChangesPerRun, activeStateName());
      m_Queue.clear();
      m_FinishedRaised = true;
      break;
    }
    // Queued work goes before FINISHED: if an action finishes and also sends an event, the event
    // is handled first and may leave the state.
    if (!m_Queue.empty()) {
      Op op = std::move(m_Queue.front());
      m_Queue.pop_front();
      if (op.kind == Op::Kind::Event)
        HandleEvent(op.event);
      else
        Enter(op.state);
      continue;
    }
    if (m_Active && !m_FinishedRaised && AllFinished()) {
      // Has to be set before HandleEvent. A transition calls Enter, which clears it for the new
      // state; setting it afterwards would mark that state as done, and its FINISHED would not be
      // raised.
      m_FinishedRaised = true;
      HandleEvent(std::string(kFsmFinishedEvent));
      continue;
    }
    break;
  }
  --m_Busy;
}

// A state without actions starts at zero and so finishes as soon as it is entered.
bool StateMachine::AllFinished() const { return m_Unfinished <= 0; }

// Offers the event to the active state's actions in order, finished ones included. If none
// consumes it, the state's own transition is tried, and then the global ones.
void StateMachine::HandleEvent(const std::string& event) {
  FsmDebug* dbg = FsmDebug::Active();
  FsmState* state = m_Active;
  if (!state) {
    if (dbg) dbg->Record(*this, event, "ignored: no active state");
    return;
  }
  for (auto& a : state->m_Actions) {
    // Stays false if OnEvent throws, so a failing action lets the event pass on to the next.
    bool consumed = false;
    Guard(*a, "OnEvent", [&] { consumed = a->OnEvent(event); });
    if (consumed) {
      if (dbg) dbg->Record(*this, event, "consumed by " + a->m_TypeName);
      return;
    }
    if (m_StopRequested) return;
  }
  FsmState* to = state->TransitionFor(event);
  if (!to)
    for (auto& [e, target] : m_GlobalTransitions)
      if (e == event) {
        to = target;
        break;
      }
  if (dbg) dbg->Record(*this, event, to ? "-> " + to->name() : std::string("no transition"));
  if (to) Enter(to);
}

// A transition from a state to itself takes the full path too: its actions get OnExit and then
// OnEnter.
void StateMachine::Enter(FsmState* state) {
  ExitActive();
  // OnExit asked for a stop, so the new state is not entered and no state is left active.
  if (m_StopRequested) return;
  ++m_ChangesThisRun;
  m_Active = state;
  // Changes on re-entering the same state as well, which m_Active alone would not show.
  ++m_EntrySerial;
  m_FinishedRaised = false;
  // Flags and counter must be complete before the first OnEnter, because an action may finish
  // right there. With three actions of which two finish at once, the counter goes from 3 to 1, and
  // FINISHED waits for the third.
  for (auto& a : state->m_Actions) a->m_Finished = false;
  m_Unfinished = static_cast<int>(state->m_Actions.size());
  m_ActiveBegin = state->m_Actions.data();
  m_ActiveEnd = m_ActiveBegin + state->m_Actions.size();
  for (auto& a : state->m_Actions) {
    Guard(*a, "OnEnter", [&] { a->OnEnter(); });
    // The remaining actions miss their OnEnter, but ExitActive still calls OnExit on all of them,
    // so OnExit must cope with an action that was not entered.
    if (m_StopRequested) return;
  }
}

// The callers hold m_Busy, so an OnExit hook cannot start another switch in the middle. m_Active
// is cleared last, so the hooks still see the state they are leaving.
void StateMachine::ExitActive() {
  FsmState* state = m_Active;
  if (!state) return;
  for (auto& a : state->m_Actions) Guard(*a, "OnExit", [&] { a->OnExit(); });
  m_Active = nullptr;
}

// ---- registration ---------------------------------------------------------------------

void StateMachine::RegisterType(TypeRegistry& r) {
  // SetState and SwitchState are two names for the same method. The fields do not hold live
  // values: reading one collects its JSON for BuildPending.
  r.Register<StateMachine, Component>("StateMachine", "fsm")
      .Field("name", &StateMachine::m_NameField)
      .Field("startState", &StateMachine::m_StartField)
      .Field("restartOnEnable", &StateMachine::m_RestartField)
      .Field("variables", &StateMachine::m_VariablesField)
      .Field("states", &StateMachine::m_StatesField)
      .Field("globalTransitions", &StateMachine::m_GlobalField)
      .Method("SendEvent", &StateMachine::SendEventByName)
      .Method("SwitchState", &StateMachine::SwitchStateByName)
      .Method("SetState", &StateMachine::SwitchStateByName);
}

void StateMachine::SendEventByName(std::string event) { SendEvent(std::string_view(event)); }
bool StateMachine::SwitchStateByName(std::string state) { return SwitchState(std::string_view(state)); }

// ---- field codecs ---------------------------------------------------------------------

void FieldCodec<StateMachine::DefinitionField>::Read(const nlohmann::json& j, StateMachine::DefinitionField& out,
                                                     LoadContext& ctx) {
  StateMachine& m = *out.owner;
  // The value is copied, and copying is recursive: a tree built in code may
  // be deeper than any file the parser lets through.
  if (detail::FsmJsonDeeperThan(j, kMaxJsonDepth))
    ctx.Fail(fmt::format("\"{}\" is nested deeper than {} levels", out.key, kMaxJsonDepth));
  // Each field adds its JSON under its own key, and the first one read schedules the build. The
  // machine is thus built once from all its fields, in whatever order the file lists them.
  if (!m.m_Pending.is_object()) m.m_Pending = nlohmann::json::object();
  m.m_Pending[out.key] = j;
  if (m.m_BuildScheduled) return;
  m.m_BuildScheduled = true;
  LoadContext* outer = &ctx;
  // The fixup is stored in the very context it points to, so ctx must stay at its address, and the
  // machine alive, until the fixups have run.
  ctx.fixups.push_back([&m, outer] { m.BuildPending(*outer); });
}

void FieldCodec<FsmTarget>::Read(const nlohmann::json& j, FsmTarget& out, LoadContext& ctx) {
  // Starts from the defaults so that nothing from an earlier value survives; null and "owner" keep
  // them.
  out = FsmTarget();
  if (j.is_null() || (j.is_string() && j.get<std::string>() == "owner")) return;
  if (j.is_string()) ctx.Fail("a target is \"owner\" or an object value");
  out.owner = false;
  FieldCodec<FsmObject>::Read(j, out.object, ctx);
}

void FieldCodec<FsmEventTarget>::Read(const nlohmann::json& j, FsmEventTarget& out, LoadContext& ctx) {
  out = FsmEventTarget();
  if (j.is_null() || (j.is_string() && j.get<std::string>() == "self")) return;
  if (!j.is_object() || j.empty())
    ctx.Fail(
        "an event target is \"self\", {\"machine\": name}, {\"object\": ...} or {\"object\": ..., \"machine\": name}");
  for (auto& [k, v] : j.items()) {
    (void)v;
    if (k != "object" && k != "machine") ctx.Fail("unknown event target key '" + k + "'");
  }
  // {"machine": "Door"} means that machine on the sender's own object, {"object": ...} alone means
  // every machine on that object, and both together mean the named machine there.
  if (j.contains("object")) {
    out.ownerObject = false;
    FieldCodec<FsmObject>::Read(j["object"], out.object, ctx);
  }
  if (j.contains("machine")) {
    if (!j["machine"].is_string()) ctx.Fail("\"machine\" must be a machine name");
    out.kind = FsmEventTarget::Kind::Machine;
    out.machine = j["machine"].get<std::string>();
  } else {
    out.kind = FsmEventTarget::Kind::AllOfObject;
  }
}

void FieldCodec<FsmMachineRef>::Read(const nlohmann::json& j, FsmMachineRef& out, LoadContext& ctx) {
  out = FsmMachineRef();
  if (j.is_null()) return;
  out.set = true;
  if (j.is_string() && j.get<std::string>() == "self") {
    out.self = true;
    return;
  }
  if (!j.is_object())
    ctx.Fail("a state machine is \"self\", {\"machine\": name} or {\"object\": ..., \"machine\": name}");
  // A bare object value names no machine, so the machine field keeps its default. This has to come
  // before the key check below, which would refuse these keys.
  if (j.contains("ref") || j.contains("var") || j.contains("global")) {
    out.ownerObject = false;
    FieldCodec<FsmObject>::Read(j, out.object, ctx);
    return;
  }
  for (auto& [k, v] : j.items()) {
    (void)v;
    if (k != "object" && k != "machine") ctx.Fail("unknown state machine key '" + k + "'");
  }
  if (j.contains("object")) {
    out.ownerObject = false;
    FieldCodec<FsmObject>::Read(j["object"], out.object, ctx);
  }
  if (j.contains("machine")) {
    if (!j["machine"].is_string()) ctx.Fail("\"machine\" must be a machine name");
    out.machine = j["machine"].get<std::string>();
  }
}

// ---- globals ----------------------------------------------------------------------------

FsmGlobals::FsmGlobals(Engine& engine) : m_Engine(engine) { Load(kDefaultPath); }

FsmGlobals& FsmGlobals::Of(Engine& engine) { return engine.GetSystem<FsmGlobals>(); }
FsmGlobals& FsmGlobals::Of() { return Of(Engine::Current()); }

Random& FsmGlobals::random() { return Random::Of(m_Engine); }
void FsmGlobals::Seed(std::uint32_t seed) { random().Seed(seed); }

// The file is optional, so a missing one counts as success. Errors are logged and reported as
// false, not thrown, which lets the constructor finish even with a broken file.
bool FsmGlobals::Load(std::string_view path) {
  std::string why;
  auto file = m_Engine.resources().Locate(path, {".json"}, &why);
  if (!file) return true;
  std::string shown = std::string(path) + ".json";
  try {
    nlohmann::json j = Resources::ReadJsonFile(*file);
    if (!j.is_object()) throw std::runtime_error("must be an object with \"variables\"");
    for (auto& [k, v] : j.items()) {
      (void)v;
      if (k != "variables") throw std::runtime_error("unknown key '" + k + "'");
    }
    // Loaded into a separate set first, so a failure leaves the current globals untouched.
    FsmVariables loaded;
    if (j.contains("variables")) loaded.LoadJson(j["variables"], FsmObjectSource{nullptr, &m_Engine.resources()});
    // All types are checked before the first value is written. If one of ten variables changes its
    // type, none of the ten is applied. Globals that the file does not mention keep their values.
    for (auto& [name, var] : loaded.all()) {
      FsmVariable* existing = m_Variables.Find(name);
      if (existing && existing->type() != var.type())
        throw std::runtime_error("variable '" + name + "' changes its type");
    }
    for (auto& [name, var] : loaded.all()) m_Variables.Add(name, var.type()) = var;
  } catch (const std::exception& e) {
    Log::Errorf("Cannot load the state machine globals '{}': {}", shown, e.what());
    return false;
  }
  return true;
}

std::string FsmObjectPath(const GameObject& go) {
  // Built from the object upwards by putting each parent in front, so a Hand under Arm under Robot
  // gives "Robot/Arm/Hand".
  std::string p = go.name();
  for (Transform* t = go.transform().parent(); t; t = t->parent()) p = t->name() + "/" + p;
  return p;
}

}  // namespace engine
