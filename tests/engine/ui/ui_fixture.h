#pragma once
// A headless engine with the UI types registered, and small builders for
// canvases and UI objects used by the UI tests.

#include <gtest/gtest.h>

#include "engine/core/type_registry.h"
#include "engine/render/camera.h"
#include "engine/render/render_types.h"
#include "engine/render/sprite.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_resources.h"
#include "engine/ui/ui_types.h"
#include "support/test_host.h"

namespace ui_testing {

inline testing_support::TestHostOptions Screen(int w, int h) {
  testing_support::TestHostOptions o;
  o.width = w;
  o.height = h;
  return o;
}

class UiTest : public ::testing::Test {
 protected:
  explicit UiTest(testing_support::TestHostOptions o = {}) : host(o) {
    engine::RegisterRenderTypes(engine::TypeRegistry::Global());
    engine::RegisterUiTypes(engine::TypeRegistry::Global());
    engine::RegisterUiResources(host.engine().resources());
  }

  // An orthographic camera at `position` with the given half height in units.
  engine::Camera& MakeCamera(engine::Vec3 position = {0, 0, -10}, float orthoSize = 5.68f) {
    auto* go = engine::GameObject::Create("Camera");
    go->SetTag("MainCamera");
    go->transform().SetLocalPosition(position);
    auto& cam = go->AddComponent<engine::Camera>();
    cam.SetOrthographicSize(orthoSize);
    return cam;
  }

  engine::Canvas& MakeCanvas(const char* name, engine::Camera* camera = nullptr) {
    engine::RectTransform& rt = engine::CreateUiObject(name);
    auto& canvas = rt.gameObject().AddComponent<engine::Canvas>();
    canvas.SetRenderMode(camera ? engine::CanvasRenderMode::ScreenSpaceCamera
                                : engine::CanvasRenderMode::ScreenSpaceOverlay);
    canvas.SetWorldCamera(camera);
    return canvas;
  }

  // A child rect of `parent` with centred anchors.
  engine::RectTransform& MakeRect(const char* name, engine::Transform& parent, engine::Vec2 position,
                                  engine::Vec2 size) {
    engine::RectTransform& rt = engine::CreateUiObject(name, &parent);
    rt.SetSizeDelta(size);
    rt.SetAnchoredPosition(position);
    return rt;
  }

  testing_support::TestHost host;
};

}  // namespace ui_testing
