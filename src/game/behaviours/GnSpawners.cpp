/*
 * Runs the timed spawning of a level and the reactions around it. Start and stop requests travel
 * as events: the controller raises them, the spawner manager listens, and when its last spawn is
 * done it raises an event that makes the controller switch its state machine. While a run lasts,
 * Update creates objects and a routine sweeps the same parent for those that have scrolled down;
 * both depend on isRun. The trigger handler can end a run through the stop event. The barrier
 * spawner works apart from this, with its own routine and counter.
 */
#include "game/behaviours/GnSpawners.h"

#include "audio/PoolManager.h"
#include "engine/core/random.h"
#include "engine/fsm/state_machine.h"
#include "engine/physics/physics2d.h"
#include "engine/render/sprite_renderer.h"
#include "game/actions/EXHelpUtils.h"
#include "game/behaviours/GnBehaviourSupport.h"
#include "game/behaviours/GnEventManager.h"

using engine::GameObject;
using engine::StateMachine;
using engine::Transform;

namespace {

StateMachine* MachineOf(const GameObject& go) { return go.GetComponent<StateMachine>(); }

// A machine already assigned is kept; the one on the component's own object is only the fallback.
void FindOwnMachine(engine::WeakRef<StateMachine>& slot, engine::Component& self) {
  if (!slot.Get()) slot = engine::WeakRef<StateMachine>(MachineOf(self.gameObject()));
}

}  // namespace

// ---- GnSpawner ----------------------------------------------------------------

GameObject* GnSpawner::Spawner(const std::string& name, Transform* parentTrans) {
  GameObject* go = PoolManager::Instance()->ExtractGo(name);
  if (!go) return nullptr;
  // The parent comes first because the position set next is a world position, which a later change
  // of parent could shift.
  go->transform().SetParent(parentTrans, false);
  go->transform().SetPosition(engine::Vec3(0, kSpawnY, 0));
  return go;
}

void GnSpawner::Recyle(GameObject* go) { PoolManager::Instance()->RecyleGo(go); }

// ---- GnSetSortingOder ---------------------------------------------------------

void GnSetSortingOder::OnCreate() {
  std::vector<engine::SpriteRenderer*> found;
  gameObject().GetComponentsInChildren(found, true);
  // Both lists are rebuilt together, so one index means the same renderer in each. ResetOder
  // relies on this pairing, and a renderer that has since gone keeps its slot and is skipped.
  render.clear();
  originOders.clear();
  for (engine::SpriteRenderer* r : found) {
    render.emplace_back(r);
    originOders.push_back(r->sortingOrder());
  }
}

void GnSetSortingOder::ChangeOder() {
  for (auto& r : render)
    if (engine::SpriteRenderer* sr = r.Get()) sr->SetSortingOrder(targetOder);
}

void GnSetSortingOder::ResetOder() {
  for (std::size_t i = 0; i < render.size() && i < originOders.size(); ++i)
    if (engine::SpriteRenderer* sr = render[i].Get()) sr->SetSortingOrder(originOders[i]);
}

// ---- GnSpawnerManager ---------------------------------------------------------

void GnSpawnerManager::OnCreate() {
  gs = GnSpawner();
  Gn::Listen(*this, Gn::GnEventName::Level22StartMove, [this] { StartRunFunc(); });
  Gn::Listen(*this, Gn::GnEventName::Level22StopMove, [this] { StopRunFunc(); });
}

const std::vector<std::string>& GnSpawnerManager::GroupFor(int count) const {
  if (count <= 2) return formatCJ;
  if (count <= 9) return formatZJ;
  return formatGJ;
}

bool GnSpawnerManager::CheckFields() {
  if (!parentTrans.Get()) {
    Gn::ReportFieldError(*this, "GnSpawnerManager", "parentTrans", "is missing");
    return false;
  }
  if (!nanzhuTrans.Get()) {
    Gn::ReportFieldError(*this, "GnSpawnerManager", "nanzhuTrans", "is missing");
    return false;
  }
  // Every group the run reaches must hold a template.
  struct Group {
    const char* field;
    int firstCount;
    const std::vector<std::string>* names;
  };
  for (const Group& g :
       {Group{"formatCJ", 1, &formatCJ}, Group{"formatZJ", 3, &formatZJ}, Group{"formatGJ", 10, &formatGJ}}) {
    // Only groups that the run's length reaches are required: a maximum of 5 needs formatCJ and
    // formatZJ, but formatGJ may be empty since 5 is below 10. Once all spawns are used up, no
    // group is demanded.
    if (spawnCountMax >= g.firstCount && spawnerCount < spawnCountMax && g.names->empty()) {
      Gn::ReportFieldError(*this, "GnSpawnerManager", g.field,
                           "is empty, but a run of " + std::to_string(spawnCountMax) + " spawns reaches it");
      return false;
    }
  }
  return true;
}

void GnSpawnerManager::StartRunFunc() {
  if (!CheckFields()) return;
  // isRun must be set before the routine first looks at it, or the sweep would end at once.
  // Filling the timer makes the first Update spawn without waiting. spawnerCount is left alone, so
  // a run started again after a stop goes on counting.
  isRun = true;
  timer = offsetTime;
  StartRoutine(CleanUp());
}

void GnSpawnerManager::Update(float dt) {
  if (!isRun) return;
  timer += dt;
  if (timer < offsetTime) return;
  // Subtracting keeps the remainder, so the rhythm does not drift: with offsetTime 2, a timer at
  // 2.1 spawns and goes on from 0.1. One call makes at most one spawn, however long the frame was.
  timer -= offsetTime;
  ++spawnerCount;
  Spawn();
}

void GnSpawnerManager::Spawn() {
  const std::vector<std::string>& group = GroupFor(spawnerCount);
  if (!group.empty()) {
    const std::string& name = group[engine::Random::Current().Index(group.size())];
    gs.Spawner(name, parentTrans.Get());
  }
  // The count rises even when the pool returned nothing, so the run still ends. isRun is cleared
  // before the event, so listeners find the run already stopped.
  if (spawnerCount >= spawnCountMax) {
    isRun = false;
    Gn::GnEventManager::Instance()->ExecuteEvent(Gn::GnEventName::Level22SpawnOver);
  }
}

engine::Routine GnSpawnerManager::CleanUp() {
  std::vector<Transform*> children;
  for (;;) {
    // The flag is checked once per sweep, so after a stop the routine ends at its next wake-up, up
    // to kCleanUpInterval later.
    if (!isRun) co_return;
    Transform* parent = parentTrans.Get();
    Transform* mark = nanzhuTrans.Get();
    if (parent && mark) {
      const float markY = mark->position().y;
      // A copy: recycling may take children out of the list.
      children = parent->children();
      for (Transform* child : children) {
        GameObject& go = child->gameObject();
        if (!go.activeSelf()) continue;
        const float y = child->position().y;
        // With the mark at -3, a child at -2 is left alone, one at -4 is drawn in front, and one
        // at -7 is also recycled.
        if (y > markY && y > kRecycleY) continue;
        auto* order = go.GetComponent<GnSetSortingOder>();
        if (!order) order = &go.AddComponent<GnSetSortingOder>();
        if (y <= markY) order->ChangeOder();
        if (y <= kRecycleY) {
          // The remembered orders go back before the object does, so it does not enter the pool
          // with the raised draw order.
          order->ResetOder();
          gs.Recyle(&go);
        }
      }
    }
    co_await engine::WaitForSeconds{kCleanUpInterval};
  }
}

void GnSpawnerManager::OnDestroy() {
  // Both calls go to shared singletons, so their effect is not limited to what this object spawned
  // or listened to.
  PoolManager::Instance()->DesAll();
  Gn::GnEventManager::Instance()->ClearDic();
}

// ---- GnLevel22Ctrl ------------------------------------------------------------

void GnLevel22Ctrl::OnCreate() {
  FindOwnMachine(mFsm, *this);
  Gn::Listen(*this, Gn::GnEventName::Level22SpawnOver, [this] { EXHelpUtils::ChangeFSMState(mFsm.Get(), fsmName); });
}

void GnLevel22Ctrl::StartFunc() { Gn::GnEventManager::Instance()->ExecuteEvent(Gn::GnEventName::Level22StartMove); }

void GnLevel22Ctrl::StopFunc() { Gn::GnEventManager::Instance()->ExecuteEvent(Gn::GnEventName::Level22StopMove); }

// ---- GnLevel22Collider --------------------------------------------------------

void GnLevel22Collider::OnCreate() { FindOwnMachine(mFsm, *this); }

void GnLevel22Collider::OnTriggerEnter2D(engine::Collider2D& other) {
  const std::string& otherTag = other.gameObject().tag();
  StateMachine* machine = mFsm.Get();
  // The "Gou" tag counts as a hit only while isJump is false; the configured tag counts in either
  // case. Without a state machine a hit has no effect and the run goes on.
  const bool hit = otherTag == tag || (!isJump && otherTag == "Gou");
  if (hit && machine) {
    EXHelpUtils::ChangeFSMState(machine, mFsmName);
    Gn::GnEventManager::Instance()->ExecuteEvent(Gn::GnEventName::Level22StopMove);
  }
  // The weak reference is read again because the state change and the event above run other code,
  // after which the machine may be gone.
  if (otherTag == "Qianbao" && (machine = mFsm.Get())) EXHelpUtils::ChangeFSMState(machine, "S_GetQianBao");
}

// ---- GnSpawnBarrier -----------------------------------------------------------

void GnSpawnBarrier::OnCreate() {
  originBarrierPos.clear();
  // A missing barrier gets a zero vector as placeholder, so the positions keep the same indices as
  // barrierTrans.
  for (auto& b : barrierTrans) originBarrierPos.push_back(b.Get() ? b.Get()->localPosition() : engine::Vec3());
}

void GnSpawnBarrier::StartSpawn() {
  if (barrierTrans.empty()) {
    Gn::ReportFieldError(*this, "GnSpawnBarrier", "barrierTrans", "needs at least one barrier");
    return;
  }
  StartRoutine(SpawnRoutine());
}

int GnSpawnBarrier::ShowBarrier() {
  const int count = static_cast<int>(barrierTrans.size());
  if (count == 0) return -1;
  // Every barrier returns to its starting place before the next one is shown, whatever its last
  // appearance did to its position.
  for (std::size_t i = 0; i < barrierTrans.size() && i < originBarrierPos.size(); ++i)
    if (Transform* t = barrierTrans[i].Get()) t->SetLocalPosition(originBarrierPos[i]);
  int index = engine::Random::Current().Range(0, count);
  // A repeated draw steps one back and wraps: with three barriers, 1 after 1 becomes 0, and 0
  // after 0 becomes 2. The initial -1 matches no draw, and a single barrier always wraps to
  // itself.
  if (index == lastBarrierIndex) {
    --index;
    if (index < 0) index = count - 1;
  }
  lastBarrierIndex = index;
  if (Transform* t = barrierTrans[static_cast<std::size_t>(index)].Get())
    EXHelpUtils::ChangeFSMState(MachineOf(t->gameObject()), "S_ShowSelf");
  return index;
}

engine::Routine GnSpawnBarrier::SpawnRoutine() {
  co_await engine::WaitForSeconds{delayTime};
  for (;;) {
    // The test comes before the decrement, so a spawnCount of 5 shows barriers at 5, 4, 3, 2, 1
    // and 0, six in all. One more delay passes before the game-over state.
    if (spawnCount < 0) {
      EXHelpUtils::ChangeFSMState(MachineOf(gameObject()), "S_GameOver");
      co_return;
    }
    ShowBarrier();
    spawnCount -= 1;
    co_await engine::WaitForSeconds{delayTime};
  }
}
