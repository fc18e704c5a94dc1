#pragma once
// A booted framework for the UI tests: the director (bus, scheduler, input
// module) with the shipped shared-canvas template, a scene with a main
// camera, and helpers to write screen templates and to point at the screen.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/type_registry.h"
#include "engine/render/camera.h"
#include "engine/render/render_types.h"
#include "framework/ZRDirector.h"
#include "framework/ZREventManager.h"
#include "framework/ZRLaunchApp.h"
#include "framework/ZRSchedule.h"
#include "support/test_host.h"
#include "ui/ZRUICanvas.h"
#include "ui/ZRUIMananger.h"
#include "ui/ZRUIVo.h"

namespace ui_framework_testing {

class NoopLaunch : public Zarn::ZRLaunchApp {
 public:
  void StartUp() override {}
};

inline std::string ShippedAsset(const char* relativePath) {
  std::ifstream in(std::string(ZARN_SOURCE_DIR) + "/assets/" + relativePath, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

constexpr const char* kConfig = R"({"m_AssemblyName": "UITests", "m_LaunchClassName": "NoopLaunch"})";
constexpr const char* kScene = R"({"objects": [
  {"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera"}]}]})";

class FrameworkTest : public ::testing::Test {
 protected:
  FrameworkTest() {
    auto& r = engine::TypeRegistry::Global();
    engine::RegisterRenderTypes(r);
    Zarn::RegisterFrameworkTypes(r);
    r.Register<NoopLaunch>("NoopLaunch", "UITests");
    host.WriteAsset("ZREngineConfig.json", kConfig);
    host.WriteAsset("Scenes/Main.scene.json", kScene);
    host.WriteAsset("Scenes/Other.scene.json", kScene);
  }

  // Boots the director and enters the scene "Main".
  void Boot(bool withCanvasTemplate = true) {
    if (withCanvasTemplate) host.WriteAsset("ZRUICanvas.tpl.json", ShippedAsset("ZRUICanvas.tpl.json"));
    Zarn::ZRDirector::Initialize();
    Zarn::ZRDirector::SP()->LoadScene("Main");
    host.Step();
  }

  void TearDown() override {
    // The manager outlives the test; its controllers and their views go now,
    // while the engine still runs.
    for (int id : m_Registered) Zarn::ZRUIMananger::SP()->RemoveUICtrl(id);
    host.Step();
    Zarn::ZREventManager::SetSP(nullptr);
    Zarn::ZRSchedule::SetSP(nullptr);
  }

  template <class Ctrl>
  Ctrl& Register(const Zarn::ZRUIVo& vo) {
    auto ctrl = std::make_unique<Ctrl>(vo);
    Ctrl& ref = *ctrl;
    EXPECT_TRUE(Zarn::ZRUIMananger::SP()->RegisterUICtrl(vo.UIID, std::move(ctrl)));
    m_Registered.push_back(vo.UIID);
    return ref;
  }

  static void Raise(const char* tag, int uiid) {
    const std::any args[] = {uiid};
    Zarn::ZREventManager::SP()->ExecuteEvent(tag, args);
  }

  Zarn::ZRUICanvas& canvas() { return *Zarn::ZRDirector::SP()->ZRUICanvas(); }

  // A mouse click with one button (0 left, 1 right, 2 middle) at a screen
  // point: down in one frame, up in the next.
  void MouseClick(int button, engine::Vec2 p) {
    host.engine().input().FeedMouseMove(p);
    host.engine().input().FeedMouseButton(button, true);
    host.Step();
    host.engine().input().FeedMouseButton(button, false);
    host.Step();
  }

  static constexpr engine::Vec2 kCentre{320, 568};

  testing_support::TestHost host;
  std::vector<int> m_Registered;
};

}  // namespace ui_framework_testing
