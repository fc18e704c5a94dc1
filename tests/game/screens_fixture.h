#pragma once
// The game screens on a booted framework: the shipped templates, art and
// sounds on a private copy of the resource root, small level, tip and answer
// tables of the test's own, fixture level scenes, every screen controller
// registered, and an ads adapter that records what the screens ask of it.

#include <gtest/gtest.h>

#include <any>
#include <filesystem>
#include <string>
#include <vector>

#include "audio/EXAtlasManager.h"
#include "data/AnswerVoCfgMgr.h"
#include "data/EXExecuteTag.h"
#include "data/EXUserDataManager.h"
#include "data/LevelVoCfgMgr.h"
#include "data/TipVoCfgMgr.h"
#include "engine/bridge/java_bridge.h"
#include "engine/core/box.h"
#include "engine/core/type_registry.h"
#include "engine/ui/scripted_input.h"
#include "framework/ZRDirector.h"
#include "framework/ZREventManager.h"
#include "framework/ZRExecuteMgr.h"
#include "framework/ZRLaunchApp.h"
#include "framework/ZRSchedule.h"
#include "game/actions/EXHelpUtils.h"
#include "game/ads/EXADSManager.h"
#include "game/flow/LevelManager.h"
#include "game/screens/ScreenRegistration.h"
#include "support/test_host.h"
#include "ui/EXUIConfig.h"
#include "ui/UIConfig.h"
#include "ui/ZRDialogManager.h"
#include "ui/ZRUIEvent.h"
#include "ui/ZRUIMananger.h"

namespace screens_testing {

// Starts what the screens need, as the game's launch does.
class ScreensLaunch : public Zarn::ZRLaunchApp {
 public:
  void StartUp() override {
    LevelManager::SP()->Init();
    Zarn::ZRExecuteMgr::SP()->Init(EXExecuteTag::TagMaxNum);
    EXAtlasManager::SP()->LoadAtlas("SpriteAtlas/ItemAtlas");
    LevelVoCfgMgr::SP()->Load(LevelVoCfgMgr::kResourcePath);
    TipVoCfgMgr::SP()->Load(TipVoCfgMgr::kResourcePath);
    AnswerVoCfgMgr::SP()->Load(AnswerVoCfgMgr::kResourcePath);
    EXUserDataManager::SP()->Init();
    UIConfig::Init();
    RegisterScreenControllers();
  }
};

// Level "A": Order 0, one answer page with one picture. "B": Order 1, three
// pages, the first with a picture per language. "C": Order 2, the last.
constexpr const char* kLevels = R"([
  {"ID": "A", "Path": "TLevelA", "Order": 0, "AnswerID": 1, "NextID": "B"},
  {"ID": "B", "Path": "TLevelB", "Order": 1, "AnswerID": 2, "NextID": "C", "LockType": 1},
  {"ID": "C", "Path": "TLevelC", "Order": 2, "AnswerID": 3, "NextID": "", "LockType": 1}])";
constexpr const char* kTips = R"([
  {"LevelID": 1, "LangTxt": {"en": "Look at the lamp.", "zh-cn": "看看灯。"}},
  {"LevelID": 2, "LangTxt": {"en": "Two rooms."}},
  {"LevelID": 3, "LangTxt": {"en": "Cut blue."}}])";
constexpr const char* kAnswers = R"([
  {"LevelID": 1, "TipImg": "Sprites/UI/Guide", "LangTxt": {"en": "Tap the lamp.", "zh-cn": "点灯。"}},
  {"LevelID": 2, "TipImg": "Sprites/UI/Guide,Sprites/UI/Card", "LangTxt": {"en": "Page one."}},
  {"LevelID": 2, "TipImg": "Sprites/UI/Home", "LangTxt": {"en": "Page two."}},
  {"LevelID": 2, "TipImg": "Sprites/UI/Next", "LangTxt": {"en": "Page three."}},
  {"LevelID": 3, "TipImg": "Sprites/UI/Close", "LangTxt": {"en": "Only page."}}])";

constexpr const char* kLevelScene = R"({"objects": [
  {"name": "Main Camera", "tag": "MainCamera", "transform": {"position": [0, 0, -10]},
   "components": [{"type": "Camera", "orthographicSize": 5.68, "backgroundColor": "#35406e"}]}]})";

// Records the ads calls; permission, readiness and the video's end are set
// by the test.
class RecordingAds : public IADSAdapter {
 public:
  void ShowBanner(const std::string& adsID) override { calls.push_back("show " + adsID); }
  void ShowBanner(const std::string& adsID, engine::Vec2 pos, engine::Camera* camera) override {
    calls.push_back("show " + adsID + " at box");
    lastPos = pos;
    lastCamera = camera;
  }
  void HideBanner(const std::string& adsID) override { calls.push_back("hide " + adsID); }
  void ForceUpdatePosition(const std::string&, std::int32_t, std::int32_t) override {}
  void PreLoadInterstitial() override {}
  void PreLoadRewardedVideo() override {}
  Zarn::ZRAdsCode ShowInterstitial() override { return Zarn::ZRAdsCode::OK; }
  Zarn::ZRAdsCode ShowRewardedVideo() override {
    calls.push_back("video");
    return Zarn::ZRAdsCode::OK;
  }
  bool AdsIsPermission(const std::string&) override { return permitted; }
  bool AdsIsReady(const std::string&) override { return ready; }

  bool permitted = true;
  bool ready = true;
  std::vector<std::string> calls;
  engine::Vec2 lastPos{};
  engine::Camera* lastCamera = nullptr;
};

class ScreensTest : public ::testing::Test {
 protected:
  explicit ScreensTest(testing_support::TestHostOptions options = {}) : host(options) {
    std::filesystem::copy(std::filesystem::path(ZARN_SOURCE_DIR) / "assets", host.assetRoot(),
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    host.WriteAsset("ZREngineConfig.json",
                    R"({"m_ReferenceResolution": [640, 1136], "m_EngineEventSystem": true, "m_CameraFar": 1000,
                        "m_AssemblyName": "ScreensTests", "m_LaunchClassName": "ScreensLaunch", "CameraPosZ": -10})");
    host.WriteAsset("Configs/LevelCfg.json", kLevels);
    host.WriteAsset("Configs/TipCfg.json", kTips);
    host.WriteAsset("Configs/AnswerCfg.json", kAnswers);
    for (const char* scene : {"TLevelA", "TLevelB", "TLevelC", "StageScene", "Welcome"})
      host.WriteAsset(std::string("Scenes/") + scene + ".scene.json", kLevelScene);
    auto& r = engine::TypeRegistry::Global();
    Zarn::RegisterFrameworkTypes(r);
    RegisterScreenTypes(r);
    r.Register<ScreensLaunch>("ScreensLaunch", "ScreensTests");
    EXHelpUtils::SetLanguageOverride("en");
    // The native dialog side: records each dialog's texts.
    engine::java::InProcess()
        .Register(Zarn::ZRDialogManager::kJavaClass)
        .Static("ZRShowDialogClose",
                [this](engine::java::Args a) -> std::any {
                  std::string call;
                  for (const std::any& v : a) call += "[" + engine::Unbox<std::string>(v) + "]";
                  dialogs.push_back(call);
                  return static_cast<int>(dialogs.size());
                })
        .Static("ZRDissmissDialog", [](engine::java::Args) -> std::any { return {}; });
  }

  void SetUp() override {
    auto recorder = std::make_unique<RecordingAds>();
    ads = recorder.get();
    EXADSManager::Init(std::move(recorder));
    Zarn::ZRDirector::Initialize();
    // A fresh profile opens only the first level.
    for (const char* id : {"B", "C"}) EXUserDataManager::SP()->ForceUnlockLevelData(id);
  }

  void TearDown() override {
    for (int id : {1, 3, 4, 6, 7, 8, 9}) Zarn::ZRUIMananger::SP()->RemoveUICtrl(id);
    host.Step();
    EXADSManager::Init(nullptr);
    Zarn::ZREventManager::SetSP(nullptr);
    Zarn::ZRSchedule::SetSP(nullptr);
  }

  // Enters a level as the stage-select screen does and shows the HUD as the
  // level scene does.
  void EnterLevel(const std::string& id, bool showHud = true) {
    LevelManager::SP()->CreateLevel(id);
    host.Step();
    if (showHud) Raise(Zarn::ZRUIEvent::UIShow, EXUIConfig::GameUI);
    host.Step();
  }

  template <class... A>
  static void Raise(std::string_view tag, A... args) {
    const std::any boxed[] = {std::any(args)..., std::any()};
    Zarn::ZREventManager::SP()->ExecuteEvent(tag, std::span<const std::any>(boxed, sizeof...(A)));
  }

  template <class Ctrl>
  static Ctrl& CtrlOf(int uiid) {
    auto* ctrl = dynamic_cast<Ctrl*>(Zarn::ZRUIMananger::SP()->GetUICtrl(uiid));
    EXPECT_NE(ctrl, nullptr) << "no controller of the expected type under UI id " << uiid;
    return *ctrl;
  }

  engine::ScriptedInput& script() { return host.engine().GetSystem<engine::ScriptedInput>(); }
  // Taps a named object (a path "Parent/Child" where names repeat) and lets the tap land.
  void Tap(const std::string& name) {
    script().Tap(engine::ScriptedInput::Named(name), engine::ScriptedInput::Device::Mouse);
    host.Step(4);
  }

  testing_support::TestHost host;
  RecordingAds* ads = nullptr;
  std::vector<std::string> dialogs;
};

}  // namespace screens_testing
