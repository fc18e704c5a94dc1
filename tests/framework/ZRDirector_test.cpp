// The director: boot sequence and its failures, screen adaptation, camera
// set-up on scene changes, the per-frame loop, application events and the
// back key.

#include <gtest/gtest.h>

#include "engine/render/camera.h"
#include "engine/render/render_types.h"
#include "framework/ZRDirector.h"
#include "framework/ZREventManager.h"
#include "framework/ZR2DRaycaster.h"
#include "framework/ZRInputModule.h"
#include "framework/ZRLaunchApp.h"
#include "framework/ZRSchedule.h"
#include "support/test_host.h"

using namespace engine;
using namespace Zarn;
using testing_support::TestHost;

namespace {

std::vector<std::string>& Trace() {
  static std::vector<std::string> t;
  return t;
}

class ProbeLaunch : public ZRLaunchApp {
 public:
  void StartUp() override {
    Trace().push_back(std::string("startup bus=") + (ZREventManager::SP() ? "yes" : "no") +
                      " schedule=" + (ZRSchedule::SP() ? "yes" : "no"));
  }
};
class NotALaunch : public Object {};

constexpr const char* kConfig = R"({"m_AssemblyName": "Tests", "m_LaunchClassName": "ProbeLaunch"})";
constexpr const char* kScene = R"({"objects": [
  {"name": "Main Camera", "tag": "MainCamera", "transform": {"position": [1.5, -2, 0]},
   "components": [{"type": "Camera"}]}]})";

class DirectorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Trace().clear();
    auto& r = TypeRegistry::Global();
    RegisterRenderTypes(r);
    RegisterFrameworkTypes(r);
    r.Register<ProbeLaunch>("ProbeLaunch", "Tests");
    r.Register<NotALaunch>("NotALaunch", "Tests");
    host.WriteAsset("Scenes/Level.scene.json", kScene);
    host.WriteAsset("Scenes/Other.scene.json", kScene);
  }
  // Each case normally runs in its own process; this keeps a whole-binary run
  // independent of the order too.
  void TearDown() override {
    ZREventManager::SetSP(nullptr);
    ZRSchedule::SetSP(nullptr);
  }
  void Boot(const char* config = kConfig) {
    host.WriteAsset("ZREngineConfig.json", config);
    ZRDirector::Initialize();
  }
  TestHost host{{.width = 1080, .height = 1920}};
};

TEST_F(DirectorTest, BootCreatesBusAndSchedulerBeforeTheLaunchClassStarts) {
  Boot();
  EXPECT_EQ(Trace(), (std::vector<std::string>{"startup bus=yes schedule=yes"}));
  ASSERT_NE(ZRDirector::SP(), nullptr);
  GameObject* root = GameObject::Find("ZRDirectorGo");
  ASSERT_NE(root, nullptr);
  EXPECT_TRUE(root->flags().hidden);
  EXPECT_EQ(root->scene(), &host.engine().persistentScene());
}

TEST_F(DirectorTest, MissingConfigurationStopsTheBootWithItsMessage) {
  try {
    ZRDirector::Initialize();
    FAIL() << "boot went on";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Resources文件夹下没有引擎配置文件!");
  }
  EXPECT_EQ(ZREventManager::SP(), nullptr);
  EXPECT_EQ(ZRSchedule::SP(), nullptr);
}

// Out-of-range numbers were converted unchecked (undefined behaviour for
// 1e300 into a float); now the record is refused and named like a missing one.
TEST_F(DirectorTest, ConfigurationWithNumbersThatDoNotFitIsRefusedWithTheFile) {
  const char* bad[] = {
      R"({"m_AssemblyName": "Tests", "m_LaunchClassName": "ProbeLaunch", "CameraPosZ": 1e300})",
      R"({"m_AssemblyName": "Tests", "m_LaunchClassName": "ProbeLaunch", "m_ReferenceResolution": [640, -1e300]})",
      R"({"m_AssemblyName": "Tests", "m_LaunchClassName": "ProbeLaunch", "m_ScreenAdaptationEnum": 1e20})",
      R"({"m_AssemblyName": "Tests", "m_LaunchClassName": "ProbeLaunch", "m_ReferenceResolution": [640]})",
  };
  for (const char* config : bad) {
    engine::LogCapture log;
    try {
      Boot(config);
      FAIL() << config;
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "Resources文件夹下没有引擎配置文件!") << config;
    }
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "ZREngineConfig.json")) << config;
    EXPECT_TRUE(Trace().empty());
  }
}

TEST_F(DirectorTest, MissingOrWrongLaunchClassStopsTheBootAfterTheManagers) {
  for (const char* config : {R"({"m_AssemblyName": "Tests", "m_LaunchClassName": "Nobody"})",
                             R"({"m_AssemblyName": "Elsewhere", "m_LaunchClassName": "ProbeLaunch"})",
                             R"({"m_AssemblyName": "Tests", "m_LaunchClassName": "NotALaunch"})"}) {
    try {
      Boot(config);
      FAIL() << config;
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "你没有设置游戏启动类!") << config;
    }
    EXPECT_NE(ZREventManager::SP(), nullptr);
    EXPECT_NE(ZRSchedule::SP(), nullptr);
    EXPECT_TRUE(Trace().empty());
  }
}

struct AdaptCase {
  float w, h;
  ScreenAdaptationEnum mode;
  float match, uiScale, cameraSize;
};

TEST(ScreenAdaptation, MatchesTheSideTheModeAndAspectChoose) {
  const Vec2 ref{640, 1136};
  const AdaptCase cases[] = {
      {1536, 2048, ScreenAdaptationEnum::FixHeight, 1, 1136.0f / 2048, 5.68f},
      {1080, 1920, ScreenAdaptationEnum::FixHeight, 0, 640.0f / 1080, 1137.78f / 200},
      {640, 1136, ScreenAdaptationEnum::FixHeight, 1, 1, 5.68f},  // exactly the reference: height
      {1080, 1920, ScreenAdaptationEnum::FixWidth, 0, 640.0f / 1080, 1137.78f / 200},
      {1920, 1080, ScreenAdaptationEnum::FixWidth, 1, 1136.0f / 1080, 5.68f},
  };
  for (const auto& c : cases) {
    ScreenAdaptation a = CalculateScreenAdaptation(c.w, c.h, ref, c.mode);
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    EXPECT_EQ(a.matchWidthOrHeight, c.match);
    EXPECT_NEAR(a.uiScale, c.uiScale, 1e-4);
    EXPECT_NEAR(a.cameraSize, c.cameraSize, 1e-3);
  }
}

TEST_F(DirectorTest, EachSceneChangeSetsUpItsMainCameraBeforeTheSceneStarts) {
  Boot();
  int ready = 0;
  auto onReady = Delegate<void()>::FromCallable([&] { ++ready; });
  ZRDirector::SceneIsReadyMethod().Add(onReady);
  ZRDirector::SP()->LoadScene("Level");
  EXPECT_EQ(ZRDirector::SP()->MainCamera(), nullptr);  // the change arrives next frame
  host.Step();
  Camera* cam = ZRDirector::SP()->MainCamera();
  ASSERT_NE(cam, nullptr);
  EXPECT_TRUE(cam->orthographic());
  EXPECT_NEAR(cam->orthographicSize(), ZRDirector::SP()->CameraSize(), 1e-6);
  EXPECT_NEAR(cam->farClipPlane(), 1010, 1e-4);
  EXPECT_EQ(cam->transform().position(), (Vec3{1.5f, -2, -10}));
  EXPECT_EQ(ZRDirector::SP()->CurScene().name, "Level");
  EXPECT_EQ(ready, 1);

  ZRDirector::SP()->LoadScene("Other");
  EXPECT_EQ(ZRDirector::SP()->MainCamera(), cam);  // still the old one until the change
  host.Step();
  EXPECT_NE(ZRDirector::SP()->MainCamera(), nullptr);
  EXPECT_EQ(ZRDirector::SP()->CurScene().name, "Other");
  EXPECT_EQ(ready, 2);
  ZRDirector::SceneIsReadyMethod().Remove(onReady);

  // The camera gets the 2D raycaster once, however often the scene is announced.
  GameObject* camGo = &ZRDirector::SP()->MainCamera()->gameObject();
  host.engine().activeSceneChanged.Invoke(ZRDirector::SP()->CurScene(), ZRDirector::SP()->CurScene());
  std::vector<ZR2DRaycaster*> raycasters;
  camGo->GetComponents(raycasters);
  EXPECT_EQ(raycasters.size(), 1u);
}

TEST_F(DirectorTest, RootObjectCarriesThePointerInputModule) {
  Boot();
  ASSERT_NE(ZRDirector::SP()->ZRInputModule(), nullptr);
  EXPECT_EQ(&ZRDirector::SP()->ZRInputModule()->gameObject(), GameObject::Find("ZRDirectorGo"));
}

class LateProbe : public Component {
 public:
  void LateUpdate(float) override { Trace().push_back("component late"); }
};
struct Tick {
  void OnTick(float) { Trace().push_back("schedule"); }
};

TEST_F(DirectorTest, FrameworkLoopRunsAfterEveryOtherLateUpdate) {
  Boot();
  Trace().clear();
  Tick tick;
  ZRSchedule::SP()->AddScheduleEntry(ZRLoopHandler(&tick, &Tick::OnTick), &tick, false);
  GameObject::Create("late")->AddComponent<LateProbe>();
  host.Step();
  EXPECT_EQ(Trace(), (std::vector<std::string>{"component late", "schedule"}));
}

TEST_F(DirectorTest, BackKeyCallsTheSubscribersOnlyWhenItGoesDown) {
  Boot();
  host.PressKey(KeyCode::Escape);  // no subscriber: nothing happens
  int presses = 0;
  auto onBack = Delegate<void()>::FromCallable([&] { ++presses; });
  ZRDirector::EscapeButtonMethod().Add(onBack);
  host.Key(KeyCode::Escape, true);
  host.Step(3);  // held for three frames: one press
  host.Key(KeyCode::Escape, false);
  host.Step();
  EXPECT_EQ(presses, 1);
  ZRDirector::EscapeButtonMethod().Remove(onBack);
}

TEST_F(DirectorTest, PauseResumeAndQuitBecomeBusEvents) {
  Boot();
  std::vector<std::string> raised;
  struct Listener {
    std::vector<std::string>* out;
    void On(const std::string& tag, std::span<const std::any>) { out->push_back(tag); }
  } listener{&raised};
  for (const std::string& tag :
       {ZRDirector::Application_EnterBackground, ZRDirector::Application_EnterForeground, ZRDirector::Application_Exite})
    ZREventManager::SP()->AddEvent(tag, ZREventHandler(&listener, &Listener::On), &listener);

  struct Case {
    bool focus, pause;
    const char* expected;
  };
  for (Case c : {Case{true, false, "Application_EnterForeground"}, Case{false, true, "Application_EnterBackground"},
                 Case{true, true, ""}, Case{false, false, ""}}) {
    raised.clear();
    host.engine().NotifyFocus(c.focus);
    host.engine().NotifyPause(c.pause);
    std::vector<std::string> want;
    if (*c.expected) want.push_back(c.expected);
    EXPECT_EQ(raised, want) << "focus " << c.focus << " pause " << c.pause;
  }
  raised.clear();
  host.engine().NotifyQuit();
  EXPECT_EQ(raised, (std::vector<std::string>{"Application_EnterBackground"}));
}

TEST_F(DirectorTest, RoutinesOnTheDirectorSurviveSceneLoads) {
  Boot();
  int ticks = 0;
  auto counter = [](int& n) -> Routine {
    for (;;) {
      ++n;
      co_await WaitForFrame{};
    }
  };
  ZRDirector::SP()->StartRoutine("count", counter(ticks));
  ZRDirector::SP()->LoadScene("Level");
  host.Step(3);
  EXPECT_EQ(ticks, 4);
  ZRDirector::SP()->StopRoutine("count");
  host.Step(2);
  EXPECT_EQ(ticks, 4);
}

}  // namespace
