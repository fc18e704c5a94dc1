#include "support/test_host.h"

#include <stdlib.h>

#include <fstream>

#include "engine/core/json_text.h"
#include "engine/core/template.h"
#include "engine/host/engine_setup.h"
#include "engine/ui/scripted_input.h"
#include "platform/desktop/DesktopPlatform.h"

namespace testing_support {

namespace fs = std::filesystem;

namespace {
// Tests never open a window or a sound device, wherever they run.
const bool kDummyDrivers = [] {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  return true;
}();

fs::path MakeTempDir(const char* prefix) {
  std::string pattern = (fs::temp_directory_path() / (std::string(prefix) + "XXXXXX")).string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  return pattern;
}
}  // namespace

TestHost::TestHost(TestHostOptions options) : m_Options(std::move(options)) {
  (void)kDummyDrivers;
  if (m_Options.quietConsole) engine::Log::SetConsoleLevel(engine::LogLevel::Error);
  if (m_Options.assetRoot.empty()) {
    m_AssetRoot = MakeTempDir("zarn-assets-");
    m_OwnsAssetRoot = true;
  } else {
    m_AssetRoot = m_Options.assetRoot;
  }
  m_DataDir = MakeTempDir("zarn-data-");
  engine::EngineSettings s;
  s.assetRoot = m_AssetRoot;
  s.screenWidth = m_Options.width;
  s.screenHeight = m_Options.height;
  s.safeArea = m_Options.safeArea;
  s.persistentDataPath = m_DataDir.string();
  m_Engine = std::make_unique<engine::Engine>(s);
  engine::RegisterEngine(*m_Engine);
  // The desktop's native side, as the game executable has it.
  Zarn::InstallDesktopPlatform(*m_Engine, m_Options.platform);
}

TestHost::~TestHost() {
  Zarn::ShutdownDesktopPlatform();
  m_Engine.reset();
  std::error_code ec;
  if (m_OwnsAssetRoot) fs::remove_all(m_AssetRoot, ec);
  fs::remove_all(m_DataDir, ec);
  engine::Log::SetConsoleLevel(engine::LogLevel::Info);
}

void TestHost::Step(int frames) {
  for (int i = 0; i < frames; ++i) {
    if (auto* scripted = m_Engine->FindSystem<engine::ScriptedInput>()) scripted->BeforeFrame();
    m_Engine->input().BeginFrame(m_Engine->time().unscaledTime + m_Options.dt);
    m_Engine->Step(m_Options.dt);
  }
}

void TestHost::StepSeconds(float seconds) {
  float end = m_Engine->time().time + seconds - 1e-5f;
  while (m_Engine->time().time < end) Step();
}

void TestHost::WriteAsset(std::string_view relativePath, std::string_view content) {
  fs::path p = m_AssetRoot / relativePath;
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << content;
  m_Engine->resources().ClearCache();
}

std::vector<engine::GameObject*> TestHost::LoadObjects(std::string_view sceneJson) {
  return m_Engine->LoadSceneObjects(engine::ParseJsonText(sceneJson), "<test scene>");
}

engine::GameObject* TestHost::Instantiate(std::string_view templateJson, engine::Transform* parent) {
  nlohmann::json j = engine::ParseJsonText(templateJson);
  engine::Template tpl("<test template>", j.at("root"));
  return m_Engine->Instantiate(tpl, parent);
}

void TestHost::PressKey(engine::KeyCode k) {
  Key(k, true);
  Step();
  Key(k, false);
  Step();
}

}  // namespace testing_support
