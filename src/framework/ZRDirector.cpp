#include "framework/ZRDirector.h"

#include <stdexcept>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "audio/ZRAudioManager.h"
#include "engine/render/camera.h"
#include "framework/ZR2DRaycaster.h"
#include "framework/ZREventManager.h"
#include "framework/ZRExecuteMgr.h"
#include "framework/ZRInputModule.h"
#include "framework/ZRLaunchApp.h"
#include "framework/ZRSchedule.h"
#include "ui/UIRegistration.h"
#include "ui/ZRUICanvas.h"

namespace Zarn {

namespace {
std::unique_ptr<ZRDirector> g_Director;
constexpr const char* kNoEngineConfig = "Resources文件夹下没有引擎配置文件!";
constexpr const char* kNoLaunchClass = "你没有设置游戏启动类!";
constexpr const char* kUICanvasTemplate = "ZRUICanvas";
}  // namespace

// ---- ZRDirectorGo ------------------------------------------------------------

void ZRDirectorGo::LateUpdate(float dt) {
  ZREventManager::SP()->Update();
  ZRSchedule::SP()->Update(dt);
  if (ZRAudioManager* audio = ZRAudioManager::SP()) audio->Update();
  m_Director->checkEscapeButton();
}

void ZRDirectorGo::OnApplicationPause(bool pause) {
  bool focus = engine::Application::isFocused();
  if (focus && !pause) ZREventManager::SP()->ExecuteEvent(ZRDirector::Application_EnterForeground);
  else if (!focus && pause) enterBackground();
}

void ZRDirectorGo::OnApplicationQuit() { enterBackground(); }

void ZRDirectorGo::enterBackground() {
  ZREventManager::SP()->ExecuteEvent(ZRDirector::Application_EnterBackground);
  // Requests made so far, or by the handlers just called, are written now.
  ZRExecuteMgr::SP()->Flush();
}

// ---- ZRDirector ------------------------------------------------------------------

ZRMulticast<>& ZRDirector::SceneIsReadyMethod() {
  static ZRMulticast<> m;
  return m;
}

ZRMulticast<>& ZRDirector::EscapeButtonMethod() {
  static ZRMulticast<> m;
  return m;
}

ZRDirector* ZRDirector::SP() { return g_Director.get(); }

ZRDirector::ZRDirector() : m_Engine(&engine::Engine::Current()) {
  // The framework's own resource kinds (the sprite atlas) load from here on.
  RegisterAudioLayerResources(m_Engine->resources());
  engine::GameObject* go = engine::GameObject::Create("ZRDirectorGo");
  auto& root = go->AddComponent<ZRDirectorGo>();
  root.m_Director = this;
  m_Root = &root;
  m_ZRInputModule = &go->AddComponent<Zarn::ZRInputModule>();
  go->flags().hidden = true;
  engine::DontDestroyOnLoad(go);
}

ZRDirector::~ZRDirector() {
  if (engine::Engine::TryCurrent() == m_Engine && m_Engine) {
    m_Engine->activeSceneChanged.Remove(
        engine::Delegate<void(engine::SceneHandle, engine::SceneHandle)>(this, &ZRDirector::_onActiveSceneChanged));
  }
}

void ZRDirector::Initialize() {
  g_Director.reset(new ZRDirector());
  g_Director->_init();
}

void ZRDirector::_init() {
  engine::Engine& eng = *m_Engine;
  m_EngineConfig = eng.resources().LoadRecord<ZREngineConfig>(ZREngineConfig::ZREngineConfigFileName);
  if (!m_EngineConfig) throw std::runtime_error(kNoEngineConfig);

  ZREventManager::SetSP(std::make_unique<ZREventManager>());
  ZRSchedule::SetSP(std::make_unique<ZRSchedule>());
  ZRAudioManager::Create(m_Root->gameObject());
  eng.activeSceneChanged.Add(
      engine::Delegate<void(engine::SceneHandle, engine::SceneHandle)>(this, &ZRDirector::_onActiveSceneChanged));
  _calculateScreenAdaptation();
  _createUICanvas();

  const engine::TypeInfo* type =
      engine::TypeRegistry::Global().Find(m_EngineConfig->m_AssemblyName, m_EngineConfig->m_LaunchClassName);
  std::unique_ptr<engine::Object> app = type && type->factory ? type->factory() : nullptr;
  auto* launch = dynamic_cast<ZRLaunchApp*>(app.get());
  if (!launch) throw std::runtime_error(kNoLaunchClass);
  m_LaunchApp = std::move(app);
  launch->StartUp();
}

ScreenAdaptation CalculateScreenAdaptation(float W, float H, engine::Vec2 reference, ScreenAdaptationEnum mode) {
  const float Rx = reference.x, Ry = reference.y;
  const float ratio = H / W;
  // Both modes divide by ratio = H / W.
  bool matchHeight = mode == ScreenAdaptationEnum::FixHeight ? (Ry / ratio >= Rx) : !(Rx / ratio <= Ry);
  ScreenAdaptation a{};
  float cameraHeight;
  if (matchHeight) {
    a.matchWidthOrHeight = 1;
    a.uiScale = Ry / H;
    cameraHeight = Ry;
  } else {
    a.matchWidthOrHeight = 0;
    a.uiScale = Rx / W;
    cameraHeight = ratio * Rx;
  }
  // 100 design pixels per world unit; the orthographic size is half the height.
  a.cameraSize = cameraHeight / 200;
  return a;
}

void ZRDirector::_calculateScreenAdaptation() {
  ScreenAdaptation a = CalculateScreenAdaptation(static_cast<float>(engine::Screen::width()),
                                                 static_cast<float>(engine::Screen::height()),
                                                 m_EngineConfig->m_ReferenceResolution, m_EngineConfig->m_ScreenAdaptationEnum);
  m_MatchWidthOrHeight = a.matchWidthOrHeight;
  m_UIScale = a.uiScale;
  m_CameraSize = a.cameraSize;
}

// Without the canvas template the game has no screens, but the boot goes on
// so that the launch class and the scenes still run.
void ZRDirector::_createUICanvas() {
  engine::GameObject* go = m_Engine->Instantiate(kUICanvasTemplate);
  if (!go) {
    engine::Log::Errorf("The shared UI canvas was not created: the UI template '{}' is missing or bad",
                        kUICanvasTemplate);
    return;
  }
  engine::DontDestroyOnLoad(go);
  Zarn::ZRUICanvas* canvas = go->GetComponent<Zarn::ZRUICanvas>();
  if (!canvas) {
    engine::Log::Errorf("The UI template '{}' has no ZRUICanvas component on its root", kUICanvasTemplate);
    return;
  }
  m_ZRUICanvas = canvas;
  canvas->init();
}

void ZRDirector::_onActiveSceneChanged(engine::SceneHandle /*cur*/, engine::SceneHandle next) {
  m_curScene = next;
  engine::GameObject* camGo = engine::GameObject::FindWithTag(engine::Camera::kMainCameraTag);
  engine::Camera* cam = camGo ? camGo->GetComponent<engine::Camera>() : nullptr;
  if (!cam) {
    engine::Log::Errorf("Scene '{}' has no object tagged \"MainCamera\" with a camera", next.name);
    m_MainCamera.Reset();
  } else {
    if (m_EngineConfig->m_EngineEventSystem && !camGo->GetComponent<ZR2DRaycaster>())
      camGo->AddComponent<ZR2DRaycaster>().SetMaxRayIntersections(32);
    m_MainCamera = cam;
    cam->SetOrthographic(true);
    cam->SetOrthographicSize(m_CameraSize);
    if (Zarn::ZRUICanvas* canvas = m_ZRUICanvas.Get()) canvas->SetCamera(cam);
    cam->SetFarClipPlane(m_EngineConfig->m_CameraFar - m_EngineConfig->CameraPosZ);
    engine::Vec3 p = camGo->transform().position();
    camGo->transform().SetPosition({p.x, p.y, m_EngineConfig->CameraPosZ});
  }
  if (SceneIsReadyMethod().HasSubscribers()) SceneIsReadyMethod().Invoke();
}

void ZRDirector::checkEscapeButton() {
  if (m_Engine->input().GetKeyDown(engine::KeyCode::Escape) && EscapeButtonMethod().HasSubscribers())
    EscapeButtonMethod().Invoke();
}

void ZRDirector::LoadScene(std::string_view sceneName) { m_Engine->LoadScene(sceneName); }

engine::RoutineHandle ZRDirector::StartRoutine(engine::Routine routine) {
  return m_Root ? m_Root->StartRoutine(std::move(routine)) : engine::RoutineHandle{};
}

engine::RoutineHandle ZRDirector::StartRoutine(std::string methodName, engine::Routine routine) {
  return m_Root ? m_Root->StartRoutine(std::move(methodName), std::move(routine)) : engine::RoutineHandle{};
}

void ZRDirector::StopRoutine(engine::RoutineHandle routine) {
  if (m_Root) m_Root->StopRoutine(routine);
}

void ZRDirector::StopRoutine(std::string_view methodName) {
  if (m_Root) m_Root->StopRoutine(methodName);
}

void RegisterFrameworkTypes(engine::TypeRegistry& r) {
  r.Register<ZRDirectorGo, engine::Component>("ZRDirectorGo");
  RegisterAudioLayerTypes(r);
  RegisterZRInputTypes(r);
  RegisterUiFrameworkTypes(r);
}

}  // namespace Zarn
