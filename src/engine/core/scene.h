#pragma once
// Scenes: named sets of root objects loaded from JSON files under
// assets/Scenes/. One scene is active at a time; objects marked with
// DontDestroyOnLoad live in a separate scene that no load replaces.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/delegate.h"

namespace engine {

class GameObject;
class Scene;

// Value handle of a scene; Get() reads null once the scene is unloaded.
struct SceneHandle {
  std::int64_t id = 0;
  std::string name;
  Scene* Get() const;
  bool IsValid() const { return Get() != nullptr; }
  bool operator==(const SceneHandle& o) const { return id == o.id; }
};

class Scene {
 public:
  const std::string& name() const { return m_Name; }
  std::int64_t id() const { return m_Id; }
  SceneHandle handle() const { return {m_Id, m_Name}; }
  const std::vector<GameObject*>& GetRootGameObjects() const { return m_Roots; }
  int rootCount() const { return static_cast<int>(m_Roots.size()); }

 private:
  friend class Engine;
  friend class GameObject;
  friend class Transform;
  Scene(std::int64_t id, std::string name) : m_Id(id), m_Name(std::move(name)) {}
  std::int64_t m_Id;
  std::string m_Name;
  std::vector<GameObject*> m_Roots;
};

// Static facade over the current engine's scene management.
class SceneManager {
 public:
  // Single mode: at the start of the next frame every loaded scene except the
  // kept objects is replaced by the named one. A scene that fails to load is
  // reported and the current one stays.
  static void LoadScene(std::string_view name);
  static SceneHandle GetActiveScene();
  // (previous, next), after the new scene's objects are created.
  static Event<SceneHandle, SceneHandle>& activeSceneChanged();
};

}  // namespace engine
