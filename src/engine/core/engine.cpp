#include "engine/core/engine.h"

#include <algorithm>
#include <chrono>

#include "engine/core/log.h"
#include "engine/core/template.h"
#include "engine/core/type_registry.h"

namespace engine {

namespace {
Engine* g_Current = nullptr;

double WallSeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

// ---- routines ------------------------------------------------------------------

struct Engine::Routines {
  struct Entry {
    std::uint64_t id;
    const Component* owner;
    WeakRef<Component> ownerRef;
    std::string name;
    Routine::Handle handle;
    RoutineWait wait = RoutineWait::None;
    float resumeAt = 0;
    std::uint64_t frame = 0;  // frame in which the current wait began
    bool running = false;
    bool finished = false;
  };
  std::vector<std::unique_ptr<Entry>> entries;
  std::uint64_t nextId = 1;
  bool dirty = false;

  void Finish(Entry& e) {
    e.finished = true;
    dirty = true;
    // A routine that stops itself (or its object) is torn down once its
    // resume has returned.
    if (!e.running && e.handle) {
      e.handle.destroy();
      e.handle = {};
    }
  }

  // Runs a routine to its next wait. Returns false when it ended.
  void Resume(Entry& e, Engine& eng) {
    e.running = true;
    e.handle.promise().wait = RoutineWait::None;
    e.handle.resume();
    e.running = false;
    auto& p = e.handle.promise();
    if (p.error) {
      try {
        std::rethrow_exception(p.error);
      } catch (const std::exception& ex) {
        Log::Errorf("Routine '{}' failed: {}", e.name, ex.what());
      } catch (...) {
        Log::Errorf("Routine '{}' failed", e.name);
      }
      Finish(e);
      return;
    }
    if (e.finished || e.handle.done()) {
      Finish(e);
      return;
    }
    e.wait = p.wait;
    e.frame = eng.m_Frame;
    if (e.wait == RoutineWait::Seconds) e.resumeAt = eng.m_Time.time + p.seconds;
    else if (e.wait == RoutineWait::SecondsRealtime) e.resumeAt = eng.m_Time.unscaledTime + p.seconds;
    else if (e.wait == RoutineWait::None) e.wait = RoutineWait::Frame;  // a bare co_await of nothing: next frame
  }

  void RunPass(Engine& eng, bool endOfFrame) {
    const std::size_t n = entries.size();
    for (std::size_t i = 0; i < n; ++i) {
      Entry& e = *entries[i];
      if (e.finished) continue;
      if (!e.ownerRef) {
        Finish(e);
        continue;
      }
      bool due = false;
      switch (e.wait) {
        case RoutineWait::EndOfFrame: due = endOfFrame; break;
        case RoutineWait::Frame: due = !endOfFrame && e.frame < eng.m_Frame; break;
        case RoutineWait::Seconds: due = !endOfFrame && e.frame < eng.m_Frame && eng.m_Time.time >= e.resumeAt; break;
        case RoutineWait::SecondsRealtime:
          due = !endOfFrame && e.frame < eng.m_Frame && eng.m_Time.unscaledTime >= e.resumeAt;
          break;
        case RoutineWait::None: break;
      }
      if (due) Resume(e, eng);
    }
    Compact();
  }

  void Compact() {
    if (!dirty) return;
    dirty = false;
    std::erase_if(entries, [](const std::unique_ptr<Entry>& e) { return e->finished && !e->running; });
  }

  ~Routines() {
    for (auto& e : entries)
      if (e->handle) e->handle.destroy();
  }
};

RoutineHandle Engine::StartRoutine(Component& owner, std::string name, Routine routine) {
  Routine::Handle h = routine.Release();
  if (!h) return {};
  if (!owner.m_GameObject || !owner.gameObject().activeInHierarchy() || owner.m_Destroying) {
    Log::Warningf("Routine '{}' not started: '{}' is inactive", name, owner.m_GameObject ? owner.name() : "?");
    h.destroy();
    return {};
  }
  auto entry = std::make_unique<Routines::Entry>();
  entry->id = m_Routines->nextId++;
  entry->owner = &owner;
  entry->ownerRef = &owner;
  entry->name = std::move(name);
  entry->handle = h;
  Routines::Entry& e = *entry;
  m_Routines->entries.push_back(std::move(entry));
  RoutineHandle handle{e.id};
  m_Routines->Resume(e, *this);
  return handle;
}

void Engine::StopRoutine(RoutineHandle handle) {
  if (!handle) return;
  for (auto& e : m_Routines->entries)
    if (e->id == handle.id && !e->finished) m_Routines->Finish(*e);
}

void Engine::StopRoutine(const Component& owner, std::string_view name) {
  for (auto& e : m_Routines->entries)
    if (e->owner == &owner && e->name == name && !e->finished) m_Routines->Finish(*e);
}

void Engine::StopAllRoutines(const Component& owner) {
  for (auto& e : m_Routines->entries)
    if (e->owner == &owner && !e->finished) m_Routines->Finish(*e);
}

std::size_t Engine::RunningRoutineCount() const {
  return static_cast<std::size_t>(std::count_if(m_Routines->entries.begin(), m_Routines->entries.end(),
                                                [](auto& e) { return !e->finished; }));
}

// ---- construction ----------------------------------------------------------------

Engine::Engine(EngineSettings settings)
    : m_Settings(std::move(settings)), m_Resources(m_Settings.assetRoot), m_Routines(std::make_unique<Routines>()) {
  m_PreviousCurrent = g_Current;
  g_Current = this;
  m_StartWall = WallSeconds();
  RegisterCoreTypes(TypeRegistry::Global());
  m_Resources.RegisterLoader<Template>({".tpl.json"}, [](const std::filesystem::path& f, const std::string& path) {
    nlohmann::json j = Resources::ReadJsonFile(f);
    if (!j.is_object() || !j.contains("root") || !j["root"].is_object())
      throw LoadError(f.string() + ": a template must be an object with a \"root\" object");
    return std::make_shared<Template>(path, std::move(j["root"]));
  });
  m_PersistentScene = &NewScene("DontDestroyOnLoad");
  m_ActiveScene = &NewScene("");
}

Engine::~Engine() {
  g_Current = this;
  // Everything still loaded is torn down with its hooks, scene objects first.
  for (auto& s : m_Scenes)
    if (s.get() != m_PersistentScene) DestroyScene(*s);
  DestroyScene(*m_PersistentScene);
  m_Routines.reset();
  m_Objects.clear();
  m_Systems.clear();
  g_Current = m_PreviousCurrent;
}

Engine& Engine::Current() {
  if (!g_Current) {
    Log::Error("No engine is running");
    std::abort();
  }
  return *g_Current;
}

Engine* Engine::TryCurrent() { return g_Current; }

Scene& Engine::NewScene(std::string name) {
  m_Scenes.push_back(std::unique_ptr<Scene>(new Scene(m_NextSceneId++, std::move(name))));
  return *m_Scenes.back();
}

Scene* Engine::FindScene(std::int64_t id) {
  for (auto& s : m_Scenes)
    if (s->m_Id == id) return s.get();
  return nullptr;
}

float Engine::RealtimeSinceStartup() const { return static_cast<float>(WallSeconds() - m_StartWall); }

int Engine::AddHook(Phase phase, std::function<void()> fn) {
  m_Hooks.push_back({m_NextHookId, phase, std::move(fn)});
  return m_NextHookId++;
}

void Engine::RemoveHook(int id) {
  for (auto& h : m_Hooks)
    if (h.id == id) h.fn = nullptr;
}

void Engine::RunHooks(Phase phase) {
  const std::size_t n = m_Hooks.size();
  for (std::size_t i = 0; i < n; ++i)
    if (m_Hooks[i].phase == phase && m_Hooks[i].fn) {
      auto fn = m_Hooks[i].fn;  // a hook may add hooks
      fn();
    }
  std::erase_if(m_Hooks, [](const Hook& h) { return !h.fn; });
}

// ---- the frame ---------------------------------------------------------------------

void Engine::Step(float dt) {
  Engine* saved = g_Current;
  g_Current = this;
  ++m_Frame;
  m_Time.unscaledDeltaTime = dt;
  m_Time.deltaTime = dt * m_Time.timeScale;
  m_Time.time += m_Time.deltaTime;
  m_Time.unscaledTime += dt;

  if (!m_PendingScene.empty()) CompleteSceneLoad();
  RunHooks(Phase::Triggers);
  RunStarts();
  RunUpdates(false, m_Time.deltaTime);
  m_Routines->RunPass(*this, false);
  RunHooks(Phase::Tweens);
  RunUpdates(true, m_Time.deltaTime);
  RunHooks(Phase::Render);
  m_Routines->RunPass(*this, true);
  RunDestructions();
  if (m_ReleaseUnusedResources) {
    m_ReleaseUnusedResources = false;
    m_Resources.ReleaseUnused();
  }
  g_Current = saved;
}

void Engine::RunStarts() {
  // Components enabled by an OnStart wait for the next frame.
  const std::size_t n = m_StartQueue.size();
  for (std::size_t i = 0; i < n && i < m_StartQueue.size(); ++i) {
    Component* c = m_StartQueue[i];
    if (!c) continue;
    m_StartQueue[i] = nullptr;
    if (c->m_Started || !c->m_Active) {
      // Disabled before its start: started when it is next enabled.
      if (!c->m_Started) c->m_StartQueued = false;
      continue;
    }
    c->m_Started = true;
    c->m_StartQueued = false;
    c->OnStart();
  }
  std::erase(m_StartQueue, nullptr);
}

void Engine::RebuildOrder() {
  m_Order.clear();
  auto visit = [this](auto& self, GameObject& go) -> void {
    for (auto& c : go.m_Components)
      if (c.get() != go.m_Transform) m_Order.push_back(c.get());  // transforms have no frame hooks
    for (Transform* child : go.m_Transform->m_Children) self(self, child->gameObject());
  };
  for (auto& s : m_Scenes)
    if (s.get() != m_PersistentScene)
      for (GameObject* root : s->m_Roots) visit(visit, *root);
  for (GameObject* root : m_PersistentScene->m_Roots) visit(visit, *root);
  std::stable_sort(m_Order.begin(), m_Order.end(),
                   [](Component* a, Component* b) { return a->ExecutionOrder() < b->ExecutionOrder(); });
  m_OrderDirty = false;
}

void Engine::RunUpdates(bool late, float dt) {
  if (m_OrderDirty) RebuildOrder();
  // Objects created during the walk join from the next frame on; nothing is
  // freed before the end of the frame, so the pointers stay valid.
  const std::size_t n = m_Order.size();
  Component* const* order = m_Order.data();
  if (late) {
    for (std::size_t i = 0; i < n; ++i)
      if (order[i]->m_Active && order[i]->m_Started) order[i]->LateUpdate(dt);
  } else {
    for (std::size_t i = 0; i < n; ++i)
      if (order[i]->m_Active && order[i]->m_Started) order[i]->Update(dt);
  }
}

// ---- objects -------------------------------------------------------------------------

GameObject* Engine::CreateObject(std::string name, Transform* parent) {
  auto go = std::unique_ptr<GameObject>(new GameObject(std::move(name)));
  GameObject* raw = go.get();
  raw->m_PoolIndex = m_Objects.size();
  m_Objects.push_back(std::move(go));
  auto t = std::make_unique<Transform>();
  t->m_GameObject = raw;
  raw->m_Transform = t.get();
  raw->m_Components.push_back(std::move(t));
  if (parent) {
    raw->m_Transform->m_Parent = parent;
    parent->m_Children.push_back(raw->m_Transform);
  } else {
    raw->m_Scene = m_ActiveScene;
    m_ActiveScene->m_Roots.push_back(raw);
  }
  m_OrderDirty = true;
  BringToLife({raw});
  return raw;
}

void Engine::AttachComponent(GameObject& go, std::unique_ptr<Component> c) {
  Component& ref = *c;
  ref.m_GameObject = &go;
  go.m_Components.push_back(std::move(c));
  m_OrderDirty = true;
  if (!go.m_Registered) return;  // a file being loaded: hooks run once it is complete
  ref.m_Created = true;
  ref.OnCreate();
  ActivateComponent(ref);
}

void Engine::BringToLife(const std::vector<GameObject*>& objects) {
  for (GameObject* go : objects) {
    go->m_Registered = true;
    Transform* p = go->m_Transform->m_Parent;
    go->m_ActiveInHierarchy = go->m_ActiveSelf && (p ? p->gameObject().m_ActiveInHierarchy : true);
  }
  for (GameObject* go : objects) {
    // Hooks may add components to this object; those had their hooks already.
    for (std::size_t i = 0; i < go->m_Components.size(); ++i) {
      Component* c = go->m_Components[i].get();
      if (c->m_Created) continue;
      c->m_Created = true;
      c->OnCreate();
      ActivateComponent(*c);
    }
  }
}

void Engine::ActivateComponent(Component& c) {
  if (c.m_Active || !c.m_Enabled || c.m_Destroying || !c.m_Created) return;
  GameObject& go = *c.m_GameObject;
  if (!go.m_ActiveInHierarchy || go.m_PendingDestroy) return;
  c.m_Active = true;
  if (!c.m_Started && !c.m_StartQueued) {
    c.m_StartQueued = true;
    m_StartQueue.push_back(&c);
  }
  c.OnEnable();
}

void Engine::DeactivateComponent(Component& c) {
  if (!c.m_Active) return;
  c.m_Active = false;
  c.OnDisable();
}

void Engine::ComponentEnabledChanged(Component& c) {
  if (c.m_Enabled) ActivateComponent(c);
  else DeactivateComponent(c);
}

void Engine::RefreshActive(GameObject& root) {
  auto walk = [this](auto& self, GameObject& go, bool parentActive) -> void {
    bool now = go.m_ActiveSelf && parentActive;
    if (now == go.m_ActiveInHierarchy) return;
    go.m_ActiveInHierarchy = now;
    for (std::size_t i = 0; i < go.m_Components.size(); ++i) {
      Component* c = go.m_Components[i].get();
      if (now) {
        ActivateComponent(*c);
      } else {
        DeactivateComponent(*c);
        StopAllRoutines(*c);
      }
    }
    std::vector<Transform*> children = go.m_Transform->m_Children;  // hooks may reparent
    for (Transform* child : children)
      if (child->m_Parent == go.m_Transform) self(self, child->gameObject(), go.m_ActiveInHierarchy);
  };
  Transform* p = root.m_Transform->m_Parent;
  walk(walk, root, p ? p->gameObject().m_ActiveInHierarchy : true);
}

void Engine::MoveToPersistent(GameObject* go) {
  Transform* rootT = go->m_Transform->root();
  GameObject* root = &rootT->gameObject();
  if (root != go) Log::Warningf("DontDestroyOnLoad on '{}', which is not a root: its root '{}' is kept", go->name(), root->name());
  if (root->m_Scene == m_PersistentScene) return;
  if (root->m_Scene) std::erase(root->m_Scene->m_Roots, root);
  root->m_Scene = m_PersistentScene;
  m_PersistentScene->m_Roots.push_back(root);
  m_OrderDirty = true;
}

void Engine::ForEachObject(const std::function<void(GameObject&)>& fn) {
  auto visit = [&](auto& self, GameObject& go) -> void {
    fn(go);
    std::vector<Transform*> children = go.m_Transform->m_Children;
    for (Transform* c : children) self(self, c->gameObject());
  };
  for (auto& s : m_Scenes)
    if (s.get() != m_PersistentScene) {
      std::vector<GameObject*> roots = s->m_Roots;
      for (GameObject* r : roots) visit(visit, *r);
    }
  std::vector<GameObject*> roots = m_PersistentScene->m_Roots;
  for (GameObject* r : roots) visit(visit, *r);
}

// ---- destruction -----------------------------------------------------------------------

void Engine::RequestDestroy(GameObject* go, float delay) {
  float due = delay > 0 ? m_Time.time + delay : -1;
  m_Destructions.push_back({WeakRef<Object>(go), go, nullptr, due});
}

void Engine::RequestDestroy(Component* c, float delay) {
  if (dynamic_cast<Transform*>(c) && c->m_GameObject && c == c->m_GameObject->m_Transform) {
    Log::Errorf("Cannot destroy the transform of '{}'; destroy the object instead", c->name());
    return;
  }
  float due = delay > 0 ? m_Time.time + delay : -1;
  m_Destructions.push_back({WeakRef<Object>(c), nullptr, c, due});
}

void Engine::RunDestructions() {
  // Destroy hooks may request more destructions; they happen in this pass too.
  for (;;) {
    std::vector<Destruction> due;
    for (auto it = m_Destructions.begin(); it != m_Destructions.end();) {
      if (it->dueTime <= m_Time.time) {
        due.push_back(*it);
        it = m_Destructions.erase(it);
      } else {
        ++it;
      }
    }
    if (due.empty()) return;
    for (const Destruction& d : due) {
      if (!d.target) continue;  // gone already (destroyed with its parent)
      if (d.object) DestroyNow(d.object);
      else DestroyComponentNow(d.component);
    }
  }
}

void Engine::DestroyNow(GameObject* go) {
  if (go->m_PendingDestroy) return;
  // Collect the subtree, parents before children.
  std::vector<GameObject*> subtree;
  auto collect = [&](auto& self, GameObject& g) -> void {
    subtree.push_back(&g);
    for (Transform* c : g.m_Transform->m_Children) self(self, c->gameObject());
  };
  collect(collect, *go);
  for (GameObject* g : subtree) g->m_PendingDestroy = true;
  for (GameObject* g : subtree)
    for (auto& c : g->m_Components) {
      DeactivateComponent(*c);
      StopAllRoutines(*c);
    }
  for (GameObject* g : subtree)
    for (std::size_t i = 0; i < g->m_Components.size(); ++i) {
      Component* c = g->m_Components[i].get();
      c->m_Destroying = true;
      if (c->m_Created) c->OnDestroy();
    }
  // Detach the subtree root, then free every object of it.
  if (Transform* p = go->m_Transform->m_Parent) {
    std::erase(p->m_Children, go->m_Transform);
  } else if (go->m_Scene) {
    std::erase(go->m_Scene->m_Roots, go);
  }
  for (GameObject* g : subtree)
    for (auto& c : g->m_Components) std::replace(m_StartQueue.begin(), m_StartQueue.end(), c.get(), static_cast<Component*>(nullptr));
  for (auto it = subtree.rbegin(); it != subtree.rend(); ++it) {
    GameObject* g = *it;
    std::size_t idx = g->m_PoolIndex;
    if (idx != m_Objects.size() - 1) {
      std::swap(m_Objects[idx], m_Objects.back());
      m_Objects[idx]->m_PoolIndex = idx;
    }
    m_Objects.pop_back();
  }
  m_OrderDirty = true;
}

void Engine::DestroyComponentNow(Component* c) {
  if (c->m_Destroying) return;
  DeactivateComponent(*c);
  StopAllRoutines(*c);
  c->m_Destroying = true;
  if (c->m_Created) c->OnDestroy();
  std::replace(m_StartQueue.begin(), m_StartQueue.end(), c, static_cast<Component*>(nullptr));
  auto& comps = c->m_GameObject->m_Components;
  std::erase_if(comps, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
  m_OrderDirty = true;
}

void Engine::DestroyScene(Scene& scene) {
  std::vector<GameObject*> roots = scene.m_Roots;
  for (GameObject* r : roots) {
    // Deactivate before destroying, as the old scene of a load is.
    DestroyNow(r);
  }
}

// ---- application -----------------------------------------------------------------------

namespace {
template <class F>
void ForEachActive(std::vector<Component*>& order, F f) {
  std::vector<Component*> snapshot = order;  // hooks may change the hierarchy
  std::vector<WeakRef<Component>> refs(snapshot.begin(), snapshot.end());
  for (auto& r : refs)
    if (Component* c = r.Get(); c && c->IsActiveAndEnabled()) f(*c);
}
}  // namespace

void Engine::NotifyFocus(bool focused) {
  m_Focused = focused;
  if (!focused) m_Input.ReleaseAll();
  if (m_OrderDirty) RebuildOrder();
  ForEachActive(m_Order, [&](Component& c) { c.OnApplicationFocus(focused); });
}

void Engine::NotifyPause(bool paused) {
  if (m_OrderDirty) RebuildOrder();
  ForEachActive(m_Order, [&](Component& c) { c.OnApplicationPause(paused); });
}

void Engine::NotifyQuit() {
  if (m_OrderDirty) RebuildOrder();
  ForEachActive(m_Order, [&](Component& c) { c.OnApplicationQuit(); });
}

}  // namespace engine
