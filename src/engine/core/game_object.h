#pragma once
// Scene objects, their transforms and their components.
//
// Ownership: the engine owns every GameObject; a GameObject owns its
// components (the first one is always its Transform). Everything else refers
// to objects through WeakRef or through raw pointers whose use the owner's
// lifetime plainly covers. Destroy() is deferred to the end of the frame.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {

class Engine;
class GameObject;
class Scene;
class Transform;
class Collider2D;

class Component : public Object {
 public:
  Component() = default;
  ~Component() override = default;

  GameObject& gameObject() const { return *m_GameObject; }
  Transform& transform() const;
  const std::string& name() const;
  const std::string& tag() const;

  // Behaviour switch; a component is active only when it is enabled and its
  // object is active in the hierarchy.
  bool enabled() const { return m_Enabled; }
  void SetEnabled(bool enabled);
  bool IsActiveAndEnabled() const;
  bool IsBeingDestroyed() const { return m_Destroying; }

  // Lower values run earlier within Update and LateUpdate; objects of equal
  // order run in hierarchy order.
  virtual int ExecutionOrder() const { return 0; }

  // ---- lifecycle hooks (called by the engine) -------------------------------
  virtual void OnCreate() {}
  virtual void OnEnable() {}
  virtual void OnStart() {}
  virtual void Update(float /*dt*/) {}
  virtual void LateUpdate(float /*dt*/) {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnTriggerEnter2D(Collider2D& /*other*/) {}
  virtual void OnTriggerExit2D(Collider2D& /*other*/) {}
  virtual void OnApplicationFocus(bool /*focused*/) {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationQuit() {}

  // ---- routines ---------------------------------------------------------------
  // The routine runs at once up to its first wait. Routines stop when the
  // object is deactivated or destroyed (not when the component is disabled).
  RoutineHandle StartRoutine(Routine routine);
  RoutineHandle StartRoutine(std::string name, Routine routine);
  void StopRoutine(RoutineHandle handle);
  void StopRoutine(std::string_view name);
  void StopAllRoutines();

 private:
  friend class GameObject;
  friend class Engine;
  GameObject* m_GameObject = nullptr;
  bool m_Enabled = true;
  bool m_Created = false;   // OnCreate ran
  bool m_Started = false;   // OnStart ran
  bool m_Active = false;    // OnEnable ran without a matching OnDisable
  bool m_StartQueued = false;
  bool m_Destroying = false;
};

class Transform : public Component {
 public:
  Vec3 localPosition() const { return m_LocalPosition; }
  void SetLocalPosition(Vec3 p);
  // Rotation about z in degrees.
  float localRotation() const { return m_LocalRotation; }
  void SetLocalRotation(float degrees);
  Vec3 localScale() const { return m_LocalScale; }
  void SetLocalScale(Vec3 s);

  Vec3 position() const;
  void SetPosition(Vec3 worldPosition);
  float rotation() const;
  void SetRotation(float worldDegrees);
  Vec3 lossyScale() const;

  const Matrix4& localToWorldMatrix() const;
  Matrix4 worldToLocalMatrix() const { return localToWorldMatrix().InverseAffine(); }
  Vec3 TransformPoint(Vec3 local) const { return localToWorldMatrix().MultiplyPoint(local); }
  Vec3 InverseTransformPoint(Vec3 world) const { return worldToLocalMatrix().MultiplyPoint(world); }

  Transform* parent() const { return m_Parent; }
  // Keeps the world position when worldPositionStays (the usual default).
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(m_Children.size()); }
  Transform* GetChild(int index) const { return m_Children.at(static_cast<std::size_t>(index)); }
  const std::vector<Transform*>& children() const { return m_Children; }
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  Transform* Find(std::string_view path) const;  // "child/grandchild"
  Transform* root();
  bool IsChildOf(const Transform* ancestor) const;

  // Grows whenever some transform's world matrix goes out of date (moved,
  // turned, scaled or re-parented, itself or an ancestor), so a cache of
  // world-space data can tell in O(1) that nothing moved since it was built.
  static std::uint64_t ChangeCount() { return s_ChangeCount; }

 protected:
  // Subclasses (the UI's rect transform) react to hierarchy changes.
  virtual void OnParentChanged() {}
  void MarkWorldDirty();

 private:
  friend class GameObject;
  friend class Engine;
  Vec3 m_LocalPosition;
  float m_LocalRotation = 0;
  Vec3 m_LocalScale = Vec3::One();
  Transform* m_Parent = nullptr;
  std::vector<Transform*> m_Children;
  mutable Matrix4 m_World;
  mutable bool m_WorldDirty = true;
  static inline std::uint64_t s_ChangeCount = 0;
};

// Object flags beyond the active flag.
struct ObjectFlags {
  bool hidden = false;  // not listed in hierarchy views
};

class GameObject final : public Object {
 public:
  // Creates an object at the root of the active scene (or under `parent`).
  static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr);

  const std::string& name() const { return m_Name; }
  void SetName(std::string n) { m_Name = std::move(n); }
  const std::string& tag() const { return m_Tag; }
  void SetTag(std::string t) { m_Tag = std::move(t); }
  bool CompareTag(std::string_view t) const { return m_Tag == t; }
  int layer() const { return m_Layer; }
  void SetLayer(int l) { m_Layer = l; }
  ObjectFlags& flags() { return m_Flags; }
  const ObjectFlags& flags() const { return m_Flags; }

  bool activeSelf() const { return m_ActiveSelf; }
  bool activeInHierarchy() const { return m_ActiveInHierarchy; }
  void SetActive(bool active);

  Transform& transform() const { return *m_Transform; }
  Scene* scene() const;
  bool IsBeingDestroyed() const { return m_PendingDestroy; }

  template <class T, class... A>
  T& AddComponent(A&&... args) {
    auto c = std::make_unique<T>(std::forward<A>(args)...);
    T& ref = *c;
    Attach(std::move(c));
    return ref;
  }
  // Adds a component by its registered type name; nullptr for unknown names.
  Component* AddComponent(std::string_view typeName);

  template <class T>
  T* GetComponent() const {
    for (auto& c : m_Components)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->m_Destroying) return t;
    return nullptr;
  }
  template <class T>
  void GetComponents(std::vector<T*>& out) const {
    for (auto& c : m_Components)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->m_Destroying) out.push_back(t);
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;
  const std::vector<std::unique_ptr<Component>>& components() const { return m_Components; }

  // Scene queries over loaded scenes; inactive objects are not found.
  static GameObject* FindWithTag(std::string_view tag);
  static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);
  static GameObject* Find(std::string_view name);

 private:
  friend class Engine;
  friend class Transform;
  friend class Component;
  explicit GameObject(std::string name);
  void Attach(std::unique_ptr<Component> c);
  void UpdateActiveInHierarchy(bool parentActive);

  std::string m_Name;
  std::string m_Tag = "Untagged";
  int m_Layer = 0;
  ObjectFlags m_Flags;
  bool m_ActiveSelf = true;
  bool m_ActiveInHierarchy = false;  // set when the object joins the engine
  bool m_PendingDestroy = false;
  bool m_Registered = false;  // hooks may run (the object has been brought to life)
  Transform* m_Transform = nullptr;
  Scene* m_Scene = nullptr;  // scene of a root object; children use their root's
  std::vector<std::unique_ptr<Component>> m_Components;
  std::size_t m_PoolIndex = 0;
};

// Deferred destruction, at the end of the frame (or `delay` seconds later).
void Destroy(GameObject* object, float delay = 0);
void Destroy(Component* component, float delay = 0);
// Moves a root object into the scene that survives scene loads.
void DontDestroyOnLoad(GameObject* object);

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !m_ActiveInHierarchy) return nullptr;
  if (auto* t = GetComponent<T>()) return t;
  for (Transform* child : m_Transform->children())
    if (auto* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
  if (!includeInactive && !m_ActiveInHierarchy) return;
  GetComponents<T>(out);
  for (Transform* child : m_Transform->children()) child->gameObject().GetComponentsInChildren<T>(out, includeInactive);
}

template <class T>
T* GameObject::GetComponentInParent() const {
  for (const Transform* t = m_Transform; t; t = t->parent())
    if (auto* c = t->gameObject().GetComponent<T>()) return c;
  return nullptr;
}

}  // namespace engine
