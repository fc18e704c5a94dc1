#pragma once
// The director: boots the application from the engine configuration record,
// adapts to the screen, keeps a hidden root object (kept across scene loads)
// whose component drives the framework's per-frame loop, sets up the main
// camera on every active-scene change, turns application pause, resume and
// quit into bus events, and polls the back key.

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/engine.h"
#include "engine/core/type_registry.h"
#include "framework/ZREngineConfig.h"
#include "framework/ZRMulticast.h"

namespace engine {
class Camera;
}

namespace Zarn {

class ZRDirector;
class ZRInputModule;
class ZRUICanvas;

// The per-frame driver on the root object; runs after every other late update.
class ZRDirectorGo : public engine::Component {
 public:
  ZRDirector* m_Director = nullptr;

  int ExecutionOrder() const override { return kExecutionOrder; }
  void LateUpdate(float dt) override;
  void OnApplicationPause(bool pause) override;
  void OnApplicationQuit() override;

  static constexpr int kExecutionOrder = 1 << 30;

 private:
  void enterBackground();
};

class ZRDirector {
 public:
  static inline const std::string Application_EnterBackground = "Application_EnterBackground";
  static inline const std::string Application_EnterForeground = "Application_EnterForeground";
  // Declared beside the other two; never raised.
  static inline const std::string Application_Exite = "Application_Exite";

  using SceneIsReadyHandle = engine::Delegate<void()>;
  using EscapeButtonHandle = engine::Delegate<void()>;
  static ZRMulticast<>& SceneIsReadyMethod();
  static ZRMulticast<>& EscapeButtonMethod();

  // Creates the director on the current engine and runs the boot sequence.
  // Throws std::runtime_error with the fixed message when the configuration
  // record or the launch class is missing.
  static void Initialize();
  static ZRDirector* SP();

  // Asks the engine for the named scene in single mode; arrives next frame.
  void LoadScene(std::string_view sceneName);
  // Routines on the root object, so that they survive scene loads.
  engine::RoutineHandle StartRoutine(engine::Routine routine);
  engine::RoutineHandle StartRoutine(std::string methodName, engine::Routine routine);
  void StopRoutine(engine::RoutineHandle routine);
  void StopRoutine(std::string_view methodName);

  engine::SceneHandle CurScene() const { return m_curScene; }
  const ZREngineConfig& EngineConfig() const { return *m_EngineConfig; }
  float MatchWidthOrHeight() const { return m_MatchWidthOrHeight; }
  float UIScale() const { return m_UIScale; }
  float CameraSize() const { return m_CameraSize; }
  engine::Camera* MainCamera() const { return m_MainCamera.Get(); }
  ZRDirectorGo* Root() const { return m_Root.Get(); }
  Zarn::ZRInputModule* ZRInputModule() const { return m_ZRInputModule.Get(); }
  // The shared UI canvas; null when its template could not be loaded.
  Zarn::ZRUICanvas* ZRUICanvas() const { return m_ZRUICanvas.Get(); }

  ~ZRDirector();

 private:
  friend class ZRDirectorGo;
  ZRDirector();
  void _init();
  void _calculateScreenAdaptation();
  void _createUICanvas();
  void _onActiveSceneChanged(engine::SceneHandle cur, engine::SceneHandle next);
  void checkEscapeButton();

  engine::WeakRef<ZRDirectorGo> m_Root;
  engine::WeakRef<Zarn::ZRInputModule> m_ZRInputModule;
  engine::WeakRef<engine::Camera> m_MainCamera;
  engine::WeakRef<Zarn::ZRUICanvas> m_ZRUICanvas;
  std::shared_ptr<ZREngineConfig> m_EngineConfig;
  float m_MatchWidthOrHeight = 0;
  float m_CameraSize = 0;
  float m_UIScale = 1;
  engine::SceneHandle m_curScene;
  // Kept alive for the subscriptions its StartUp makes; never used here.
  std::unique_ptr<engine::Object> m_LaunchApp;
  engine::Engine* m_Engine = nullptr;
};

// Screen adaptation as the director computes it, for the callers that need
// it without a running director.
struct ScreenAdaptation {
  float matchWidthOrHeight;  // 0 = width, 1 = height
  float uiScale;             // design pixels per screen pixel
  float cameraSize;          // orthographic half-height in world units
};
ScreenAdaptation CalculateScreenAdaptation(float screenWidth, float screenHeight, engine::Vec2 reference,
                                           ScreenAdaptationEnum mode);

void RegisterFrameworkTypes(engine::TypeRegistry& r);

}  // namespace Zarn
