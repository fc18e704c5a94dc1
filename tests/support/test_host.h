#pragma once
// Test host: boots an engine headless with a fixed delta, on a fresh
// temporary resource root (or a given one), steps frames, injects input and
// reads the log.

#include <filesystem>
#include <string>
#include <string_view>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "platform/desktop/DesktopPlatform.h"

namespace testing_support {

struct TestHostOptions {
  std::filesystem::path assetRoot;  // empty: a fresh temporary folder
  float dt = 1.0f / 60.0f;
  int width = 640;
  int height = 1136;
  engine::Rect safeArea{};
  bool quietConsole = true;  // keep expected errors out of the test output
  Zarn::DesktopPlatformSettings platform;  // the desktop plug-in's settings
};

class TestHost {
 public:
  explicit TestHost(TestHostOptions options = {});
  ~TestHost();
  TestHost(const TestHost&) = delete;
  TestHost& operator=(const TestHost&) = delete;

  engine::Engine& engine() { return *m_Engine; }
  const std::filesystem::path& assetRoot() const { return m_AssetRoot; }
  const std::filesystem::path& dataDir() const { return m_DataDir; }
  engine::LogCapture& log() { return m_Log; }
  float dt() const { return m_Options.dt; }

  // Runs frames: the fed input becomes the frame's input, then the frame runs.
  void Step(int frames = 1);
  // Steps until `seconds` of game time have passed.
  void StepSeconds(float seconds);

  // Writes a file below the resource root (creating folders).
  void WriteAsset(std::string_view relativePath, std::string_view content);
  // Loads scene-format JSON ({"objects": [...]}) into the active scene now.
  std::vector<engine::GameObject*> LoadObjects(std::string_view sceneJson);
  // Instantiates template-format JSON ({"root": {...}}).
  engine::GameObject* Instantiate(std::string_view templateJson, engine::Transform* parent = nullptr);

  // Touch input at a screen point (pixels, origin bottom-left).
  void TouchDown(int finger, engine::Vec2 p) { m_Engine->input().FeedTouchDown(finger, p); }
  void TouchMove(int finger, engine::Vec2 p) { m_Engine->input().FeedTouchMove(finger, p); }
  void TouchUp(int finger, engine::Vec2 p) { m_Engine->input().FeedTouchUp(finger, p); }
  void Key(engine::KeyCode k, bool down) { m_Engine->input().FeedKey(k, down); }
  // Key down in one frame, up in the next.
  void PressKey(engine::KeyCode k);

 private:
  TestHostOptions m_Options;
  std::filesystem::path m_AssetRoot;
  std::filesystem::path m_DataDir;
  bool m_OwnsAssetRoot = false;
  engine::LogCapture m_Log;
  std::unique_ptr<engine::Engine> m_Engine;
};

}  // namespace testing_support
