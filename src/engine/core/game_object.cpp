#include "engine/core/game_object.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/type_registry.h"

namespace engine {

// ---- Component -------------------------------------------------------------

Transform& Component::transform() const { return m_GameObject->transform(); }
const std::string& Component::name() const { return m_GameObject->name(); }
const std::string& Component::tag() const { return m_GameObject->tag(); }

void Component::SetEnabled(bool enabled) {
  if (m_Enabled == enabled) return;
  m_Enabled = enabled;
  if (m_GameObject && m_GameObject->m_Registered) Engine::Current().ComponentEnabledChanged(*this);
}

bool Component::IsActiveAndEnabled() const { return m_Active; }

RoutineHandle Component::StartRoutine(Routine routine) { return Engine::Current().StartRoutine(*this, {}, std::move(routine)); }
RoutineHandle Component::StartRoutine(std::string name, Routine routine) {
  return Engine::Current().StartRoutine(*this, std::move(name), std::move(routine));
}
void Component::StopRoutine(RoutineHandle handle) { Engine::Current().StopRoutine(handle); }
void Component::StopRoutine(std::string_view name) { Engine::Current().StopRoutine(*this, name); }
void Component::StopAllRoutines() { Engine::Current().StopAllRoutines(*this); }

// ---- Transform ---------------------------------------------------------------

void Transform::MarkWorldDirty() {
  // A dirty transform always has dirty descendants, so the walk can stop at
  // the first one that is dirty already.
  if (m_WorldDirty) return;
  m_WorldDirty = true;
  // Counted on the way from clean to dirty only: a transform still dirty has
  // not been read since the last count, and reading a collider's matrix
  // cleans its ancestors too, so no change a reader cares about goes uncounted.
  ++s_ChangeCount;
  for (Transform* c : m_Children) c->MarkWorldDirty();
}

void Transform::SetLocalPosition(Vec3 p) {
  m_LocalPosition = p;
  m_WorldDirty = false;  // force the walk below to reach the children
  MarkWorldDirty();
}
void Transform::SetLocalRotation(float degrees) {
  m_LocalRotation = degrees;
  m_WorldDirty = false;
  MarkWorldDirty();
}
void Transform::SetLocalScale(Vec3 s) {
  m_LocalScale = s;
  m_WorldDirty = false;
  MarkWorldDirty();
}

const Matrix4& Transform::localToWorldMatrix() const {
  if (m_WorldDirty) {
    Matrix4 local = Matrix4::TRS(m_LocalPosition, m_LocalRotation, m_LocalScale);
    m_World = m_Parent ? m_Parent->localToWorldMatrix() * local : local;
    m_WorldDirty = false;
  }
  return m_World;
}

Vec3 Transform::position() const { return localToWorldMatrix().GetPosition(); }

void Transform::SetPosition(Vec3 worldPosition) {
  SetLocalPosition(m_Parent ? m_Parent->InverseTransformPoint(worldPosition) : worldPosition);
}

float Transform::rotation() const { return m_Parent ? m_Parent->rotation() + m_LocalRotation : m_LocalRotation; }
void Transform::SetRotation(float worldDegrees) {
  SetLocalRotation(m_Parent ? worldDegrees - m_Parent->rotation() : worldDegrees);
}

Vec3 Transform::lossyScale() const {
  if (!m_Parent) return m_LocalScale;
  Vec3 p = m_Parent->lossyScale();
  return {p.x * m_LocalScale.x, p.y * m_LocalScale.y, p.z * m_LocalScale.z};
}

bool Transform::IsChildOf(const Transform* ancestor) const {
  for (const Transform* t = this; t; t = t->m_Parent)
    if (t == ancestor) return true;
  return false;
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->m_Parent) t = t->m_Parent;
  return t;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == m_Parent) return;
  if (parent && parent->IsChildOf(this)) {
    Log::Errorf("Cannot make '{}' a child of its own descendant '{}'", name(), parent->name());
    return;
  }
  Vec3 worldPos = position();
  float worldRot = rotation();
  Vec3 worldScale = lossyScale();
  Scene* scene = gameObject().scene();

  if (m_Parent) {
    std::erase(m_Parent->m_Children, this);
  } else if (scene) {
    std::erase(scene->m_Roots, &gameObject());
  }
  m_Parent = parent;
  if (parent) {
    parent->m_Children.push_back(this);
    gameObject().m_Scene = nullptr;
  } else {
    if (!scene) scene = &Engine::Current().activeScene();
    scene->m_Roots.push_back(&gameObject());
    gameObject().m_Scene = scene;
  }
  if (worldPositionStays) {
    Vec3 ps = parent ? parent->lossyScale() : Vec3::One();
    auto div = [](float a, float b) { return std::fabs(b) > 1e-9f ? a / b : a; };
    m_LocalScale = {div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)};
    m_LocalRotation = parent ? worldRot - parent->rotation() : worldRot;
    m_LocalPosition = parent ? parent->InverseTransformPoint(worldPos) : worldPos;
  }
  m_WorldDirty = false;
  MarkWorldDirty();
  Engine& eng = Engine::Current();
  eng.HierarchyChanged();
  if (gameObject().m_Registered) eng.RefreshActive(gameObject());
  OnParentChanged();
}

int Transform::GetSiblingIndex() const {
  if (m_Parent) {
    auto& v = m_Parent->m_Children;
    return static_cast<int>(std::find(v.begin(), v.end(), this) - v.begin());
  }
  Scene* s = gameObject().scene();
  if (!s) return 0;
  auto& v = s->GetRootGameObjects();
  return static_cast<int>(std::find(v.begin(), v.end(), &gameObject()) - v.begin());
}

template <class T>
static void MoveTo(std::vector<T>& v, T item, int index) {
  auto it = std::find(v.begin(), v.end(), item);
  if (it == v.end()) return;
  v.erase(it);
  index = std::clamp(index, 0, static_cast<int>(v.size()));
  v.insert(v.begin() + index, item);
}

void Transform::SetSiblingIndex(int index) {
  if (m_Parent) {
    MoveTo(m_Parent->m_Children, this, index);
  } else if (Scene* s = gameObject().scene()) {
    MoveTo(s->m_Roots, &gameObject(), index);
  }
  Engine::Current().HierarchyChanged();
  OnParentChanged();
}

void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

Transform* Transform::Find(std::string_view path) const {
  const Transform* cur = this;
  while (!path.empty()) {
    std::size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Transform* next = nullptr;
    for (Transform* c : cur->m_Children)
      if (c->name() == part) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    cur = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<Transform*>(cur);
}

// ---- GameObject ----------------------------------------------------------------

GameObject::GameObject(std::string name) : m_Name(std::move(name)) {}

GameObject* GameObject::Create(std::string name, Transform* parent) {
  return Engine::Current().CreateObject(std::move(name), parent);
}

Scene* GameObject::scene() const {
  const Transform* t = m_Transform;
  while (t && t->parent()) t = t->parent();
  return t ? t->gameObject().m_Scene : m_Scene;
}

void GameObject::SetActive(bool active) {
  if (m_ActiveSelf == active) return;
  m_ActiveSelf = active;
  if (m_Registered) Engine::Current().RefreshActive(*this);
}

void GameObject::Attach(std::unique_ptr<Component> c) { Engine::Current().AttachComponent(*this, std::move(c)); }

Component* GameObject::AddComponent(std::string_view typeName) {
  const TypeInfo* t = TypeRegistry::Global().Find(typeName);
  if (!t || !t->factory) {
    Log::Errorf("AddComponent: unknown component type '{}' on '{}'", typeName, m_Name);
    return nullptr;
  }
  std::unique_ptr<Object> o = t->factory();
  auto* c = dynamic_cast<Component*>(o.get());
  if (!c || dynamic_cast<Transform*>(c)) {
    Log::Errorf("AddComponent: '{}' is not a component type", typeName);
    return nullptr;
  }
  o.release();
  Attach(std::unique_ptr<Component>(c));
  return c;
}

namespace {
template <class Pred>
GameObject* FindFirst(Transform& t, Pred& pred) {
  GameObject& go = t.gameObject();
  if (!go.activeInHierarchy() || go.IsBeingDestroyed()) return nullptr;
  if (pred(go)) return &go;
  for (Transform* c : t.children())
    if (GameObject* hit = FindFirst(*c, pred)) return hit;
  return nullptr;
}
template <class Pred>
GameObject* FindInScenes(Pred pred) {
  GameObject* hit = nullptr;
  Engine& eng = Engine::Current();
  auto search = [&](Scene& s) {
    for (GameObject* root : s.GetRootGameObjects())
      if ((hit = FindFirst(root->transform(), pred))) return true;
    return false;
  };
  if (search(eng.activeScene())) return hit;
  search(eng.persistentScene());
  return hit;
}
}  // namespace

GameObject* GameObject::FindWithTag(std::string_view tag) {
  return FindInScenes([&](GameObject& g) { return g.m_Tag == tag; });
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
  std::vector<GameObject*> out;
  FindInScenes([&](GameObject& g) {
    if (g.m_Tag == tag) out.push_back(&g);
    return false;
  });
  return out;
}

GameObject* GameObject::Find(std::string_view name) {
  if (name.find('/') != std::string_view::npos) {
    std::string_view first = name.substr(0, name.find('/'));
    GameObject* root = FindInScenes([&](GameObject& g) { return g.transform().parent() == nullptr && g.m_Name == first; });
    if (!root) return nullptr;
    Transform* t = root->transform().Find(name.substr(first.size() + 1));
    return t && t->gameObject().activeInHierarchy() ? &t->gameObject() : nullptr;
  }
  return FindInScenes([&](GameObject& g) { return g.m_Name == name; });
}

void Destroy(GameObject* object, float delay) {
  if (object) Engine::Current().RequestDestroy(object, delay);
}
void Destroy(Component* component, float delay) {
  if (component) Engine::Current().RequestDestroy(component, delay);
}
void DontDestroyOnLoad(GameObject* object) {
  if (object) Engine::Current().MoveToPersistent(object);
}

}  // namespace engine
