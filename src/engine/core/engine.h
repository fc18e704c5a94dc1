#pragma once
// The engine instance: owns every scene object, the scenes, the resources,
// the input state and time, and runs the frame in a fixed order:
//
//   1. (host) platform events become this frame's input state
//   2. a scene load requested in the previous frame completes
//   3. trigger enter/exit hooks                         (Phase::Triggers)
//   4. OnStart of enabled components not started yet
//   5. Update: lower ExecutionOrder first (the event system runs first),
//      then hierarchy order
//   6. routines waiting for a frame or seconds resume;   (Phase::Tweens)
//   7. LateUpdate, in the same order as Update (the director's is last)
//   8. render                                            (Phase::Render)
//   9. routines waiting for the end of the frame resume
//  10. deferred destructions, repeated until none is left; after a scene
//      change, the cached resources nothing holds any more are released
//
// One engine is current at a time; the static facades (Time, Screen,
// SceneManager, GameObject::Find...) read it.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/delegate.h"
#include "engine/core/game_object.h"
#include "engine/core/input.h"
#include "engine/core/resources.h"
#include "engine/core/routine.h"
#include "engine/core/scene.h"

namespace engine {

class Template;

struct EngineSettings {
  std::filesystem::path assetRoot = "assets";
  int screenWidth = 640;
  int screenHeight = 1136;
  Rect safeArea{};  // empty: the whole screen
  float dpi = 326;
  std::string persistentDataPath;
  std::string applicationIdentifier = "com.zarn.game";
  std::string systemLanguage = "en";
  RuntimePlatform platform = RuntimePlatform::Desktop;
};

class Engine {
 public:
  enum class Phase { Triggers, Tweens, Render };

  explicit Engine(EngineSettings settings = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine& Current();
  static Engine* TryCurrent();

  // Runs one frame (steps 2 to 10) with this delta, in seconds.
  void Step(float dt);
  std::uint64_t frameCount() const { return m_Frame; }

  EngineSettings& settings() { return m_Settings; }
  Input& input() { return m_Input; }
  Resources& resources() { return m_Resources; }

  // Systems of later layers (triggers, tweens, rendering) hook into the frame.
  int AddHook(Phase phase, std::function<void()> fn);
  void RemoveHook(int id);

  // One instance of T per engine, made on first use with T(Engine&) and
  // destroyed after the scene objects when the engine goes.
  template <class T>
  T& GetSystem() {
    auto& slot = m_Systems[std::type_index(typeid(T))];
    if (!slot) slot = std::make_shared<T>(*this);
    return *std::static_pointer_cast<T>(slot);
  }
  template <class T>
  T* FindSystem() {
    auto it = m_Systems.find(std::type_index(typeid(T)));
    return it == m_Systems.end() ? nullptr : std::static_pointer_cast<T>(it->second).get();
  }

  // ---- scenes ----------------------------------------------------------------
  void LoadScene(std::string_view name);
  bool HasPendingSceneLoad() const { return !m_PendingScene.empty(); }
  Scene& activeScene() { return *m_ActiveScene; }
  Scene& persistentScene() { return *m_PersistentScene; }
  Scene* FindScene(std::int64_t id);
  Event<SceneHandle, SceneHandle> activeSceneChanged;
  // A requested scene that could not be loaded: its name and the reason. The
  // active scene stays as it was.
  Event<std::string, std::string> sceneLoadFailed;
  // Loads a scene file's objects into the active scene now (tests and tools);
  // throws LoadError.
  std::vector<GameObject*> LoadSceneObjects(const nlohmann::json& sceneJson, const std::string& file);

  // Builds a scene's objects (or a template's) as a load would, then discards
  // them: throws the load's LoadError and runs no hook. For asset checks.
  void CheckSceneObjects(const nlohmann::json& sceneJson, const std::string& file);
  void CheckTemplate(const Template& tpl);
  // Instantiates a template (throws LoadError for a malformed one).
  GameObject* Instantiate(const Template& tpl, Transform* parent = nullptr);
  // Loads "path" as a template and instantiates it; nullptr and a logged
  // error when it is missing or malformed.
  GameObject* Instantiate(std::string_view templatePath, Transform* parent = nullptr);

  // ---- application ------------------------------------------------------------
  void NotifyFocus(bool focused);
  void NotifyPause(bool paused);
  void NotifyQuit();
  bool isFocused() const { return m_Focused; }
  void RequestQuit() { m_QuitRequested = true; }
  bool quitRequested() const { return m_QuitRequested; }
  std::function<bool(const std::string&)> urlOpener;

  // ---- routines -----------------------------------------------------------------
  RoutineHandle StartRoutine(Component& owner, std::string name, Routine routine);
  void StopRoutine(RoutineHandle handle);
  void StopRoutine(const Component& owner, std::string_view name);
  void StopAllRoutines(const Component& owner);
  std::size_t RunningRoutineCount() const;

  // ---- time -----------------------------------------------------------------------
  struct TimeState {
    float deltaTime = 0, unscaledDeltaTime = 0, time = 0, unscaledTime = 0, timeScale = 1;
  };
  TimeState& time() { return m_Time; }
  float RealtimeSinceStartup() const;

  // ---- object management (used by GameObject, Transform, Component) ----------
  GameObject* CreateObject(std::string name, Transform* parent);
  void RequestDestroy(GameObject* go, float delay);
  void RequestDestroy(Component* c, float delay);
  void MoveToPersistent(GameObject* go);
  void HierarchyChanged() { m_OrderDirty = true; }
  void AttachComponent(GameObject& go, std::unique_ptr<Component> c);
  void RefreshActive(GameObject& go);
  void ComponentEnabledChanged(Component& c);
  // Walks all loaded objects in hierarchy order (persistent scene last).
  void ForEachObject(const std::function<void(GameObject&)>& fn);
  std::size_t objectCount() const { return m_Objects.size(); }

 private:
  struct Routines;
  struct Destruction {
    WeakRef<Object> target;
    GameObject* object;
    Component* component;
    float dueTime;
  };

  void CompleteSceneLoad();
  void RunStarts();
  void RunUpdates(bool late, float dt);
  void RunDestructions();
  void RebuildOrder();
  void ActivateComponent(Component& c);
  void DeactivateComponent(Component& c);
  void BringToLife(const std::vector<GameObject*>& objects);
  void DestroyNow(GameObject* go);
  void DestroyComponentNow(Component* c);
  void DestroyScene(Scene& scene);
  void RunHooks(Phase phase);
  Scene& NewScene(std::string name);
  std::vector<GameObject*> BuildSceneObjects(const nlohmann::json& sceneJson, const std::string& file, Scene& into);
  struct SceneBuilder;

  EngineSettings m_Settings;
  Resources m_Resources;
  Input m_Input;
  TimeState m_Time;
  std::uint64_t m_Frame = 0;
  double m_StartWall = 0;
  bool m_Focused = true;
  bool m_QuitRequested = false;

  std::vector<std::unique_ptr<GameObject>> m_Objects;
  std::vector<std::unique_ptr<Scene>> m_Scenes;
  Scene* m_ActiveScene = nullptr;
  Scene* m_PersistentScene = nullptr;
  std::int64_t m_NextSceneId = 1;
  std::string m_PendingScene;
  // Set by a completed scene load: once the replaced scene's objects are
  // freed at the end of the frame, the resources only they used are let go.
  bool m_ReleaseUnusedResources = false;

  std::vector<Component*> m_Order;  // Update/LateUpdate order, rebuilt when dirty
  bool m_OrderDirty = true;
  std::vector<Component*> m_StartQueue;
  std::vector<Destruction> m_Destructions;

  struct Hook {
    int id;
    Phase phase;
    std::function<void()> fn;
  };
  std::vector<Hook> m_Hooks;
  int m_NextHookId = 1;

  std::unique_ptr<Routines> m_Routines;
  std::unordered_map<std::type_index, std::shared_ptr<void>> m_Systems;
  Engine* m_PreviousCurrent = nullptr;
};

}  // namespace engine
