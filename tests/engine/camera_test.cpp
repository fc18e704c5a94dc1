// Orthographic cameras: world, viewport and screen conversions, the main
// camera and camera order, and camera fields from scene JSON.

#include "engine/render/camera.h"

#include <gtest/gtest.h>

#include "engine/core/type_registry.h"
#include "engine/render/render_types.h"
#include "support/test_host.h"

using namespace engine;
using testing_support::TestHost;

namespace {

void ExpectNear(Vec3 a, Vec3 b, float tol = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

struct ProjectionCase {
  int width, height;
  float size;
  Vec3 position;
  float rotation;
};

// Screen sizes and orthographic sizes the director produces (640x1136 design
// on phones, tablets and a landscape desktop), some off-centre and turned.
const ProjectionCase kCases[] = {
    {640, 1136, 5.68f, {0, 0, -10}, 0},      {1080, 1920, 5.689f, {3, -2, -10}, 0},
    {1536, 2048, 5.68f, {-1.5f, 4, -10}, 0}, {1920, 1080, 5.68f, {0, 0, -10}, 30},
    {320, 480, 2.5f, {10, 10, 0}, -90},
};

TEST(OrthoProjectionTest, ScreenAndWorldRoundTripAndEdgesMatchTheVisibleArea) {
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " size " << c.size << " rot " << c.rotation);
    OrthoProjection p{c.position, c.rotation, c.size,
                      Rect{0, 0, static_cast<float>(c.width), static_cast<float>(c.height)}};
    for (Vec3 s :
         {Vec3{0, 0, 10}, Vec3{17, 911, 3}, Vec3{static_cast<float>(c.width), static_cast<float>(c.height), 1}})
      ExpectNear(p.WorldToScreen(p.ScreenToWorld(s)), s, 2e-3f);
    for (Vec3 w : {Vec3{0, 0, 0}, Vec3{1.25f, -3.5f, 7}}) ExpectNear(p.ScreenToWorld(p.WorldToScreen(w)), w);

    // The camera's position is the screen centre, with z as the distance in front.
    ExpectNear(p.WorldToScreen({c.position.x, c.position.y, c.position.z + 10}), {c.width / 2.0f, c.height / 2.0f, 10});
    // orthographicSize units above the centre (along the camera's up) is the top edge.
    float up = (c.rotation + 90) * kDeg2Rad;
    Vec3 top{c.position.x + c.size * std::cos(up), c.position.y + c.size * std::sin(up), c.position.z};
    ExpectNear(p.WorldToScreen(top), {c.width / 2.0f, static_cast<float>(c.height), 0});
    EXPECT_NEAR(p.pixelsPerUnit(), c.height / (2 * c.size), 1e-3f);
  }
}

TEST(OrthoProjectionTest, HundredDesignPixelsPerUnitOnTheDesignScreen) {
  OrthoProjection p{{0, 0, -10}, 0, 5.68f, Rect{0, 0, 640, 1136}};
  ExpectNear(p.WorldToScreen({1, 2, 0}), {420, 768, 10});
  ExpectNear(p.ViewportToWorld({0, 0, 10}), {-3.2f, -5.68f, 0});
  Rect r = p.VisibleWorldRect();
  EXPECT_NEAR(r.width, 6.4f, 1e-4f);
  EXPECT_NEAR(r.height, 11.36f, 1e-4f);
}

TEST(OrthoProjectionTest, PartialViewportMapsToItsPixelRect) {
  // Right half of a 800x600 screen.
  OrthoProjection p{{0, 0, -10}, 0, 3, Rect{400, 0, 400, 600}};
  ExpectNear(p.WorldToScreen({0, 0, 0}), {600, 300, 10});
  ExpectNear(p.ScreenToViewport({400, 600, 0}), {0, 1, 0});
  ExpectNear(p.ViewportToWorld({1, 0.5f, 0}), {2, 0, -10});  // aspect 400/600 -> half width 2
}

class CameraTest : public ::testing::Test {
 protected:
  void SetUp() override { RegisterRenderTypes(TypeRegistry::Global()); }
  TestHost host{{.width = 1080, .height = 1920}};

  Camera& AddCamera(const char* name, const char* tag, float depth) {
    auto* go = GameObject::Create(name);
    go->SetTag(tag);
    auto& cam = go->AddComponent<Camera>();
    cam.SetDepth(depth);
    return cam;
  }
};

TEST_F(CameraTest, MainIsTheEnabledCameraTaggedMainCameraAndAllAreByDepth) {
  EXPECT_EQ(Camera::main(), nullptr);
  Camera& ui = AddCamera("UI", "Untagged", 5);
  Camera& off = AddCamera("Off", "MainCamera", 0);
  off.SetEnabled(false);
  Camera& mainCam = AddCamera("Main", "MainCamera", -1);
  Camera& hidden = AddCamera("Hidden", "MainCamera", 2);
  hidden.gameObject().SetActive(false);

  EXPECT_EQ(Camera::main(), &mainCam);
  EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{&mainCam, &ui}));

  mainCam.SetEnabled(false);
  EXPECT_EQ(Camera::main(), nullptr);
  off.SetEnabled(true);
  EXPECT_EQ(Camera::main(), &off);
}

TEST_F(CameraTest, ConvertsThroughItsTransformAndTheScreen) {
  Camera& cam = AddCamera("Main", "MainCamera", 0);
  cam.transform().SetPosition({2, 1, -10});
  cam.SetOrthographicSize(9.6f);  // 100 screen pixels per unit on 1920 rows
  EXPECT_EQ(cam.pixelWidth(), 1080);
  EXPECT_EQ(cam.pixelHeight(), 1920);
  ExpectNear(cam.WorldToScreenPoint({3, 2, 0}), {640, 1060, 10});
  ExpectNear(cam.ScreenToWorldPoint({540, 960, 10}), {2, 1, 0});
  ExpectNear(cam.ViewportToWorldPoint({1, 1, 10}), {2 + 5.4f, 1 + 9.6f, 0});

  cam.SetRect({0.5f, 0, 1, 1});  // clamped to the screen's right half
  EXPECT_EQ(cam.pixelWidth(), 540);
  ExpectNear(cam.WorldToScreenPoint({2, 1, 0}), {810, 960, 10});
}

TEST_F(CameraTest, InvalidOrthographicSizeIsRefusedAndReported) {
  Camera& cam = AddCamera("Main", "MainCamera", 0);
  for (float bad : {0.0f, -1.0f, std::nanf("")}) cam.SetOrthographicSize(bad);
  EXPECT_EQ(cam.orthographicSize(), 5.0f);
  EXPECT_TRUE(host.log().Contains(LogLevel::Error, "orthographic size must be a positive number"));
}

TEST_F(CameraTest, FieldsComeFromSceneJson) {
  auto objs = host.LoadObjects(R"({"objects": [{"name": "Main Camera", "tag": "MainCamera",
    "transform": {"position": [0, 0, -10]},
    "components": [{"type": "Camera", "orthographicSize": 5.68, "farClipPlane": 1010, "nearClipPlane": 0.5,
                    "backgroundColor": "#102030", "depth": -1, "clearFlags": "Depth", "orthographic": true}]}]})");
  auto* cam = objs.at(0)->GetComponent<Camera>();
  ASSERT_NE(cam, nullptr);
  EXPECT_FLOAT_EQ(cam->orthographicSize(), 5.68f);
  EXPECT_FLOAT_EQ(cam->farClipPlane(), 1010);
  EXPECT_FLOAT_EQ(cam->nearClipPlane(), 0.5f);
  EXPECT_EQ(Color32::From(cam->backgroundColor()), (Color32{0x10, 0x20, 0x30, 255}));
  EXPECT_FLOAT_EQ(cam->depth(), -1);
  EXPECT_EQ(cam->clearFlags(), CameraClearFlags::Depth);
  EXPECT_EQ(Camera::main(), cam);
}

TEST_F(CameraTest, BadClearFlagsFailTheLoadNamingTheFileAndValue) {
  try {
    host.LoadObjects(R"({"objects": [{"name": "Cam", "components": [{"type": "Camera", "clearFlags": "Skybox"}]}]})");
    FAIL() << "expected a load error";
  } catch (const LoadError& e) {
    EXPECT_NE(std::string(e.what()).find("<test scene>"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("Skybox"), std::string::npos) << e.what();
  }
}

}  // namespace
