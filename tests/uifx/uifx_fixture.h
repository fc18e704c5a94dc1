#pragma once
// A headless engine with the engine's and this folder's types registered, an
// event system with the stock pointer module, and builders for an overlay
// canvas (one canvas unit per screen pixel, world x/y = screen x/y) and its
// rects.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/type_registry.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/input_module.h"
#include "engine/ui/raycaster.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scripted_input.h"
#include "framework/ZRDirector.h"
#include "framework/ZRLaunchApp.h"
#include "support/test_host.h"
#include "ui/UiEffectsRegistration.h"

namespace uifx_testing {

// The director needs a launch class; this one does nothing.
class IdleLaunch : public Zarn::ZRLaunchApp {
 public:
  void StartUp() override {}
};

inline testing_support::TestHostOptions Screen(int w, int h, engine::Rect safe = {}) {
  testing_support::TestHostOptions o;
  o.width = w;
  o.height = h;
  o.safeArea = safe;
  return o;
}

class UifxTest : public ::testing::Test {
 protected:
  explicit UifxTest(testing_support::TestHostOptions o = {}) : host(o) {
    engine::TypeRegistry& r = engine::TypeRegistry::Global();
    Zarn::RegisterFrameworkTypes(r);
    Zarn::RegisterUiEffectsTypes(r);
    r.Register<IdleLaunch>("IdleLaunch", "UifxTests");
  }

  engine::ScriptedInput& script() { return host.engine().GetSystem<engine::ScriptedInput>(); }
  void Frames(int n) { script().StepFrames(n, host.dt()); }

  // Boots the director on the test's resource root.
  void BootDirector() {
    host.WriteAsset("ZREngineConfig.json", R"({"m_AssemblyName": "UifxTests", "m_LaunchClassName": "IdleLaunch"})");
    Zarn::ZRDirector::Initialize();
  }

  void MakeEventSystem() {
    auto* go = engine::GameObject::Create("EventSystem");
    go->AddComponent<engine::EventSystem>();
    go->AddComponent<engine::PointerInputModule>();
  }

  engine::Canvas& MakeOverlayCanvas(const char* name = "Canvas") {
    engine::RectTransform& rt = engine::CreateUiObject(name);
    auto& canvas = rt.gameObject().AddComponent<engine::Canvas>();
    canvas.SetRenderMode(engine::CanvasRenderMode::ScreenSpaceOverlay);
    rt.gameObject().AddComponent<engine::GraphicRaycaster>();
    return canvas;
  }

  static engine::RectTransform& MakeRect(const std::string& name, engine::Transform& parent, engine::Vec2 position,
                                         engine::Vec2 size) {
    engine::RectTransform& rt = engine::CreateUiObject(name, &parent);
    rt.SetSizeDelta(size);
    rt.SetAnchoredPosition(position);
    return rt;
  }

  testing_support::TestHost host;
};

}  // namespace uifx_testing
