// Grey images, the animator wrapper, mirrored graphics, the safe-area fitter,
// the canvas-scaler set-up, the scene-view link and the vignette's settings.

#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/graphic.h"
#include "ui/ZRAnimatorCtrl.h"
#include "ui/ZRBloomComponent.h"
#include "ui/ZRCanvasMatch.h"
#include "ui/ZRImageGray.h"
#include "ui/ZRLayoutSafeArea.h"
#include "engine/ui/image.h"
#include "ui/ZRUIFlippable.h"
#include "ui/ZRUILink.h"
#include "ui/ZRVignetteComponent.h"
#include "uifx_fixture.h"

using namespace engine;
using namespace Zarn;
using Zarn::ImageEffect::ZRVignetteComponent;

namespace {

class EffectsTest : public uifx_testing::UifxTest {
 protected:
  using UifxTest::UifxTest;
};

// ---- grey images -----------------------------------------------------------------------

TEST_F(EffectsTest, GreyModeSwitchesTheKeywordOfTheImagesOwnMaterial) {
  Canvas& canvas = MakeOverlayCanvas();
  Image& first = MakeRect("First", canvas.transform(), {}, {10, 10}).gameObject().AddComponent<Image>();
  Image& second = MakeRect("Second", canvas.transform(), {}, {10, 10}).gameObject().AddComponent<Image>();
  auto& gray = first.gameObject().AddComponent<ZRImageGray>();
  second.gameObject().AddComponent<ZRImageGray>();
  EXPECT_EQ(gray.m_image.Get(), &first);
  EXPECT_NE(first.material(), second.material());
  EXPECT_EQ(first.material()->shader(), "ZarnUI/Default");

  gray.SetIsGray(true);
  EXPECT_TRUE(first.materialForRendering()->gray());
  EXPECT_FALSE(second.materialForRendering()->gray());
  gray.SetIsGray(false);
  EXPECT_FALSE(first.materialForRendering()->gray());
}

TEST_F(EffectsTest, SettingTheCurrentGreyValueLeavesTheMaterialAlone) {
  Canvas& canvas = MakeOverlayCanvas();
  Image& image = MakeRect("Image", canvas.transform(), {}, {10, 10}).gameObject().AddComponent<Image>();
  auto& gray = image.gameObject().AddComponent<ZRImageGray>();
  gray.m_Material->EnableKeyword(Material::kGrayKeyword);  // changed behind its back
  gray.SetIsGray(false);
  EXPECT_TRUE(gray.m_Material->gray());
}

TEST_F(EffectsTest, TheRenderingMaterialIsTheBaseGreyedInPlace) {
  Canvas& canvas = MakeOverlayCanvas();
  Image& image = MakeRect("Image", canvas.transform(), {}, {10, 10}).gameObject().AddComponent<Image>();
  auto& gray = image.gameObject().AddComponent<ZRImageGray>();
  gray.SetIsGray(true);
  auto replacement = std::make_shared<Material>();
  image.SetMaterial(replacement);
  EXPECT_EQ(image.materialForRendering(), replacement.get());
  EXPECT_TRUE(replacement->gray());
  EXPECT_EQ(gray.m_Material, replacement);
}

// ---- animator wrapper --------------------------------------------------------------------

class AnimatorCtrlTest : public EffectsTest {
 protected:
  void SetUp() override {
    // "Move" runs x from 0 to 10 over one second and ends with the completion
    // event; "Spin" is the same clip looping; both report a step at 0.5.
    const char* clip = R"({"length": 1, "loop": %s,
      "curves": [{"path": "", "property": "position.x", "keys": [{"time": 0, "value": 0}, {"time": 1, "value": 10}]}],
      "events": [{"time": 0.5, "function": "onZREvent", "argument": "step"},
                 {"time": 1, "function": "onZRAnimateComplete"}]})";
    host.WriteAsset("Anim/Move.anim.json", Format(clip, "false"));
    host.WriteAsset("Anim/Spin.anim.json", Format(clip, "true"));
    host.WriteAsset("Anim/Ctrl.controller.json", R"({"layers": [{"defaultState": "Spin", "states": [
      {"name": "Move", "clip": "Anim/Move"}, {"name": "Spin", "clip": "Anim/Spin", "loop": true}]}]})");
  }
  static std::string Format(const char* f, const char* loop) {
    std::string s = f;
    s.replace(s.find("%s"), 2, loop);
    return s;
  }
  ZRAnimatorCtrl& Make(bool autoPlay) {
    auto objects = host.LoadObjects(std::string(R"({"objects": [{"name": "Actor", "components": [
      {"type": "Animator", "controller": "Anim/Ctrl"},
      {"type": "ZRAnimatorCtrl", "m_IsAutoPlay": )") +
                                    (autoPlay ? "true" : "false") + "}]}]}");
    auto& ctrl = *objects.at(0)->GetComponent<ZRAnimatorCtrl>();
    ctrl.onComplete =
        ZRAnimatorCtrl::ClipHandler::FromCallable([this](const std::string& c) { log.push_back("complete " + c); });
    ctrl.onLoopComplete =
        ZRAnimatorCtrl::ClipHandler::FromCallable([this](const std::string& c) { log.push_back("loop " + c); });
    ctrl.onEvent = ZRAnimatorCtrl::EventHandler::FromCallable(
        [this](const std::string& c, const std::string& e) { log.push_back("event " + c + " " + e); });
    return ctrl;
  }
  float X(ZRAnimatorCtrl& c) const { return c.transform().localPosition().x; }
  Animator& animatorOf(ZRAnimatorCtrl& c) const { return *c.gameObject().GetComponent<Animator>(); }
  std::vector<std::string> log;
};

TEST_F(AnimatorCtrlTest, StartEnablesTheAnimatorOnlyWhenAutoPlaying) {
  ZRAnimatorCtrl& idle = Make(false);
  ZRAnimatorCtrl& playing = Make(true);
  host.Step();
  EXPECT_FALSE(animatorOf(idle).enabled());
  EXPECT_TRUE(animatorOf(playing).enabled());
  EXPECT_EQ(playing.m_clipName, "Anim/Spin");  // the clip's name, not the state's
  EXPECT_EQ(idle.m_clipName, "");
}

TEST_F(AnimatorCtrlTest, AClipThatEndsDisablesTheAnimatorAndCompletesOnce) {
  ZRAnimatorCtrl& ctrl = Make(false);
  host.Step();
  ctrl.Play("Move");
  host.StepSeconds(2);
  EXPECT_EQ(log, (std::vector<std::string>{"event Move step", "complete Move"}));
  EXPECT_FALSE(animatorOf(ctrl).enabled());
  EXPECT_NEAR(X(ctrl), 10, 0.3f);
}

TEST_F(AnimatorCtrlTest, ALoopingClipReportsEveryPassAndKeepsPlaying) {
  ZRAnimatorCtrl& ctrl = Make(false);
  host.Step();
  ctrl.Play("Spin");
  host.StepSeconds(2.25f);
  EXPECT_EQ(log, (std::vector<std::string>{"event Spin step", "loop Spin", "event Spin step", "loop Spin"}));
  EXPECT_TRUE(animatorOf(ctrl).enabled());
}

TEST_F(AnimatorCtrlTest, StopEndPosesTheLastFrameFrozenAndResumeGoesOn) {
  ZRAnimatorCtrl& ctrl = Make(false);
  host.Step();
  ctrl.StopBegain("Spin");
  EXPECT_NEAR(X(ctrl), 0, 1e-4f);
  EXPECT_FALSE(animatorOf(ctrl).enabled());
  ctrl.StopEnd("Spin");
  EXPECT_NEAR(X(ctrl), 10, 1e-4f);
  EXPECT_FALSE(animatorOf(ctrl).enabled());
  host.StepSeconds(0.5f);
  EXPECT_NEAR(X(ctrl), 10, 1e-4f);
  ctrl.Resume();
  host.StepSeconds(0.25f);
  EXPECT_TRUE(animatorOf(ctrl).enabled());
  EXPECT_GT(X(ctrl), 1);  // into the next pass of the loop
  EXPECT_LT(X(ctrl), 4);
}

TEST_F(AnimatorCtrlTest, PauseFreezesAndResumeContinues) {
  ZRAnimatorCtrl& ctrl = Make(false);
  host.Step();
  ctrl.Play("Move");
  host.StepSeconds(0.25f);
  ctrl.Pasue();
  const float frozen = X(ctrl);
  host.StepSeconds(0.5f);
  EXPECT_EQ(X(ctrl), frozen);
  ctrl.Resume();
  host.StepSeconds(0.25f);
  EXPECT_GT(X(ctrl), frozen);
}

// ---- mirrored graphics -------------------------------------------------------------------

TEST_F(EffectsTest, FlippableMirrorsVerticesAboutTheRectCentre) {
  Canvas& canvas = MakeOverlayCanvas();
  RectTransform& rt = MakeRect("Arrow", canvas.transform(), {}, {100, 50});
  rt.SetPivot({0, 0});  // the rect runs 0..100 x 0..50 in local space
  auto& flip = rt.gameObject().AddComponent<ZRUIFlippable>();
  struct Case {
    bool h, v;
    Vec2 expected;
  };
  for (const Case& c : {Case{false, false, {10, 5}}, Case{true, false, {90, 5}}, Case{false, true, {10, 45}},
                        Case{true, true, {90, 45}}}) {
    flip.SetHorizontal(c.h);
    flip.SetVertical(c.v);
    UiMesh mesh;
    mesh.AddVertex({10, 5}, {0, 0}, {});
    flip.ModifyMesh(mesh);
    EXPECT_EQ(mesh.vertices[0].position, c.expected) << c.h << c.v;
  }
  // The graphic on the object is drawn through it.
  auto& image = rt.gameObject().AddComponent<Image>();
  flip.SetHorizontal(true);
  flip.SetVertical(false);
  UiMesh plain, drawn;
  image.PopulateMesh(plain);
  image.PopulateMesh(drawn);
  image.ApplyMeshModifiers(drawn);
  ASSERT_EQ(plain.vertices.size(), drawn.vertices.size());
  ASSERT_FALSE(plain.vertices.empty());
  for (std::size_t i = 0; i < plain.vertices.size(); ++i)
    EXPECT_NEAR(drawn.vertices[i].position.x, 100 - plain.vertices[i].position.x, 1e-4);
  flip.SetEnabled(false);
  UiMesh off;
  image.PopulateMesh(off);
  image.ApplyMeshModifiers(off);
  EXPECT_EQ(off.vertices[0].position, plain.vertices[0].position);
}

// ---- scene-view link -----------------------------------------------------------------------

TEST_F(EffectsTest, LinkHandsTheObjectAndItsIdToTheUiManager) {
  std::vector<std::pair<int, std::string>> linked;
  ZRUILink::SetLinkHandler([&linked](std::int32_t id, GameObject& go) { linked.emplace_back(id, go.name()); });
  host.LoadObjects(R"({"objects": [{"name": "BagPanel", "components": [{"type": "ZRUILink", "UIID": 2}]}]})");
  EXPECT_EQ(linked, (std::vector<std::pair<int, std::string>>{{2, "BagPanel"}}));
  ZRUILink::SetLinkHandler(nullptr);
  host.LoadObjects(R"({"objects": [{"name": "Orphan", "components": [{"type": "ZRUILink", "UIID": 5}]}]})");
  EXPECT_TRUE(host.log().Contains(LogLevel::Error, "UI id 5"));
}

// ---- safe area and canvas scaler -------------------------------------------------------------

struct SafeAreaCase {
  const char* name;
  Rect safe;       // pixels; empty: the whole screen
  Vec2 offsetMin;  // expected, UI units
  Vec2 offsetMax;
};

class SafeAreaTest : public uifx_testing::UifxTest, public ::testing::WithParamInterface<SafeAreaCase> {
 protected:
  // 1080 x 1920 against the 640 x 1136 reference: the director matches the
  // width, 640 / 1080 UI units per pixel.
  SafeAreaTest() : UifxTest(uifx_testing::Screen(1080, 1920, GetParam().safe)) {}
};

TEST_P(SafeAreaTest, TheRectShrinksByTheUnsafeMarginsInUiUnitsAndStaysWhereItWas) {
  BootDirector();
  const float s = ZRDirector::SP()->UIScale();
  ASSERT_NEAR(s, 640.0f / 1080.0f, 1e-6f);
  Canvas& canvas = MakeOverlayCanvas();
  RectTransform& panel = MakeRect("Panel", canvas.transform(), {}, {0, 0});
  panel.SetAnchorMin({0, 0});
  panel.SetAnchorMax({1, 1});
  panel.SetOffsetMin({0, 0});
  panel.SetOffsetMax({0, 0});
  panel.gameObject().AddComponent<ZRLayoutSafeArea>();
  const Vec3 before = panel.localPosition();
  host.Step();
  const SafeAreaCase& c = GetParam();
  // The offsets are set, then the position is put back: the rect keeps the
  // size the offsets give it, centred where it was.
  const Vec2 size = panel.offsetMax() - panel.offsetMin();
  EXPECT_NEAR(size.x, (c.offsetMax.x - c.offsetMin.x) * s, 1e-3f);
  EXPECT_NEAR(size.y, (c.offsetMax.y - c.offsetMin.y) * s, 1e-3f);
  EXPECT_EQ(panel.localPosition(), before);
  if (c.safe == Rect{}) {
    EXPECT_EQ(panel.offsetMin(), (Vec2{0, 0}));
    EXPECT_EQ(panel.offsetMax(), (Vec2{0, 0}));
  }
}

// Expected offsets in pixels; the test converts them.
INSTANTIATE_TEST_SUITE_P(Screens, SafeAreaTest,
                         ::testing::Values(SafeAreaCase{"WholeScreen", {}, {0, 0}, {0, 0}},
                                           SafeAreaCase{"NotchAndHomeBar", {0, 68, 1080, 1764}, {0, 68}, {0, -88}},
                                           SafeAreaCase{"Landscape", {90, 0, 900, 1920}, {90, 0}, {-90, 0}}),
                         [](const ::testing::TestParamInfo<SafeAreaCase>& p) { return std::string(p.param.name); });

TEST_F(EffectsTest, CanvasMatchTakesTheReferenceAndTheDirectorsMatch) {
  BootDirector();
  auto objects = host.LoadObjects(R"({"objects": [{"name": "Canvas", "rect": {},
    "components": [{"type": "Canvas"}, {"type": "CanvasScaler", "referenceResolution": [100, 100]},
                   {"type": "ZRCanvasMatch"}]}]})");
  host.Step();
  auto* scaler = objects.at(0)->GetComponent<CanvasScaler>();
  EXPECT_EQ(scaler->uiScaleMode(), CanvasScaleMode::ScaleWithScreenSize);
  EXPECT_EQ(scaler->screenMatchMode(), ScreenMatchMode::MatchWidthOrHeight);
  EXPECT_EQ(scaler->referenceResolution(), (Vec2{640, 1136}));
  EXPECT_EQ(scaler->matchWidthOrHeight(), ZRDirector::SP()->MatchWidthOrHeight());
}

TEST_F(EffectsTest, CanvasMatchWithoutADirectorSaysSoAndKeepsTheScaler) {
  auto objects = host.LoadObjects(R"({"objects": [{"name": "Canvas", "rect": {},
    "components": [{"type": "Canvas"}, {"type": "CanvasScaler", "referenceResolution": [100, 100]},
                   {"type": "ZRCanvasMatch"}]}]})");
  host.Step();
  EXPECT_EQ(objects.at(0)->GetComponent<CanvasScaler>()->referenceResolution(), (Vec2{100, 100}));
  EXPECT_TRUE(host.log().Contains(LogLevel::Error, "ZRCanvasMatch on 'Canvas'"));
}

// ---- vignette and bloom ------------------------------------------------------------------

TEST_F(EffectsTest, IntensityWritesAreClamped) {
  auto* go = GameObject::Create("Camera");
  auto& v = go->AddComponent<ZRVignetteComponent>();
  EXPECT_EQ(v.Intensity(), 1);
  const std::pair<float, float> cases[] = {{2, 1.5f}, {-1, -0.01f}, {0.7f, 0.7f}, {1.5f, 1.5f}, {-0.01f, -0.01f}};
  for (auto [in, out] : cases) {
    v.SetIntensity(in);
    EXPECT_EQ(v.Intensity(), out) << in;
  }
  auto objects = host.LoadObjects(
      R"({"objects": [{"name": "Cam", "components": [{"type": "ZRVignetteComponent", "m_Intensity": 9}]}]})");
  EXPECT_EQ(objects.at(0)->GetComponent<ZRVignetteComponent>()->Intensity(), 1.5f);
}

TEST_F(EffectsTest, EachFrameSetsTheMaterialFromTheFieldsAndTheProjectedCentre) {
  auto* go = GameObject::Create("Camera");
  go->SetTag("MainCamera");
  go->transform().SetLocalPosition({0, 0, -10});
  go->AddComponent<Camera>().SetOrthographicSize(5.68f);  // 100 pixels per unit on 1136 rows
  auto& v = go->AddComponent<ZRVignetteComponent>();
  v.SetCenterPos({1, -2});
  v.SetIntensity(0.8f);
  v.m_Smooth = 0.3f;
  v.m_Color = {0.1f, 0, 0.2f, 0.9f};
  host.Step(2);
  using U = ZRVignetteComponent::Uniforms;
  ASSERT_NE(v.m_Material, nullptr);
  EXPECT_EQ(v.m_Material->shader(), "Hidden/ZRVignetteShader");
  EXPECT_NEAR(v.m_uvPos.x, 420.0f / 640, 1e-4f);
  EXPECT_NEAR(v.m_uvPos.y, 368.0f / 1136, 1e-4f);
  const auto centre = v.m_Material->GetVector(U::_Vignette_Center);
  EXPECT_NEAR(centre.x, 420.0f / 640, 1e-4f);
  EXPECT_EQ(v.m_Material->GetVector(U::_Vignette_Settings), (ImageEffect::Vec4{0.8f, 0.3f, 0, 0}));
  EXPECT_EQ(v.m_Material->GetColor(U::_Vignette_Color), (Color{0.1f, 0, 0.2f, 0.9f}));
}

TEST_F(EffectsTest, DarknessGrowsWithDistanceAndIntensity) {
  const Vec2 c{0.5f, 0.5f};
  EXPECT_EQ(ZRVignetteComponent::Darkness(c, c, 1.5f, 0.5f), 0);
  EXPECT_EQ(ZRVignetteComponent::Darkness({0, 0}, c, 1, 0.01f), 1);        // a corner
  EXPECT_EQ(ZRVignetteComponent::Darkness({0.3f, 0.5f}, c, 1, 0.01f), 0);  // inside the ellipse
  EXPECT_EQ(ZRVignetteComponent::Darkness({0, 0}, c, -0.01f, 0.5f), 0);    // off
  EXPECT_EQ(ZRVignetteComponent::Darkness({0, 0}, c, 0, 1), 0);
  const float soft = ZRVignetteComponent::Darkness({0.1f, 0.5f}, c, 1, 0.5f);
  EXPECT_GT(soft, 0.5f);
  EXPECT_LT(soft, 1);
  EXPECT_LT(ZRVignetteComponent::Darkness({0.2f, 0.5f}, c, 1, 0.5f), soft);
}

TEST_F(EffectsTest, BloomKeepsItsSettingsAndPropertyNames) {
  auto objects = host.LoadObjects(R"({"objects": [{"name": "Cam", "components": [
    {"type": "ZRBloomComponent", "intensity": 0.5, "threshold": 0.8}]}]})");
  auto* bloom = objects.at(0)->GetComponent<ImageEffect::ZRBloomComponent>();
  EXPECT_EQ(bloom->intensity, 0.5f);
  EXPECT_EQ(bloom->threshold, 0.8f);
  using U = ImageEffect::ZRBloomComponent::Uniforms;
  EXPECT_EQ(U::_Bloom_Settings, ImageEffect::ZRImageEffectMaterial::PropertyToID("_Bloom_Settings"));
  EXPECT_NE(U::_Threshold, U::_Curve);
}

}  // namespace
