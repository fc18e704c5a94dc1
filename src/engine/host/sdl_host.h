#pragma once
// The desktop host: SDL2 window (or a headless software surface), the frame
// loop, platform events into the engine's input, screenshots and the URL
// opener.
//
//   engine::Engine engine(settings);
//   engine::SdlHost host(engine, {.headless = true, .frames = 10, .screenshotPath = "out.png"});
//   host.Run();
//
// Every frame: poll SDL events into the input, Input::BeginFrame, Engine::Step,
// present. Headless runs always use a fixed delta.

#include <SDL.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/core/math.h"

namespace engine {

class Renderer;
class UiRenderer;

struct HostSettings {
  bool headless = false;
  int frames = 0;        // 0: until quit
  float fixedDelta = 0;  // 0: real time in a window; headless always fixed (1/60 when 0)
  int width = 640;       // the screen the game sees, in pixels; a window may be smaller
  int height = 1136;
  Rect safeArea{};             // empty: the whole screen
  std::string screenshotPath;  // written after the last frame when set
  std::string windowTitle = "Zarn";
  bool mouseAsTouch = true;
  bool fullRedraw = false;  // draw every frame whole (see Renderer::SetFullRedraw)
  // Run before the first frame (the start-up hook), then the first scene is requested.
  std::function<void(Engine&)> startUp;
  std::string firstScene;
};

// Copies the screen size and safe area into the engine's settings.
void ApplyHostSettings(const HostSettings& host, EngineSettings& engine);

// SDL key to the engine's key; the Android back key is escape. None when unmapped.
KeyCode KeyFromSdl(const SDL_Keysym& key);

// Only web and store links are handed to the platform.
bool IsOpenableUrl(std::string_view url);

// Turns SDL events into input and application notifications of one engine.
// Kept apart from the host so that tests can push synthetic events.
class SdlEventTranslator {
 public:
  enum class Result { None, Quit, Screenshot };

  SdlEventTranslator(int screenWidth, int screenHeight) : m_Width(screenWidth), m_Height(screenHeight) {}
  Result Handle(const SDL_Event& event, Engine& engine);

  bool paused() const { return m_Paused; }

 private:
  int FingerSlot(SDL_FingerID finger, bool allocate);
  Vec2 FingerPosition(float x, float y) const;
  Vec2 MousePosition(int x, int y) const;
  void SetFocus(Engine& engine, bool focused);
  void SetPaused(Engine& engine, bool paused);

  int m_Width, m_Height;
  std::unordered_map<SDL_FingerID, int> m_Fingers;
  bool m_Paused = false;
};

// The engine must outlive its host.
class SdlHost {
 public:
  // Starts SDL and makes the window or the headless surface; falls back to
  // headless (and says so) when there is no display. Registers the render
  // types and the sprite loader, and sets the engine's screen and URL opener.
  SdlHost(Engine& engine, HostSettings settings = {});
  ~SdlHost();
  SdlHost(const SdlHost&) = delete;
  SdlHost& operator=(const SdlHost&) = delete;

  // Runs frames until a quit, the engine's quit request, or `frames` frames;
  // writes the screenshot when one is set. Returns the frames run.
  int Run();
  // One frame; false once the loop should stop.
  bool RunFrame();
  void HandleEvent(const SDL_Event& event);

  // The current frame as PNG (see png_file.h); false (and reported) when it
  // cannot be written.
  bool SaveScreenshot(const std::string& path);
  // The screenshot the settings ask for after the last frame could not be written.
  bool screenshotFailed() const { return m_ScreenshotFailed; }

  bool headless() const { return m_Headless; }
  bool stopped() const { return m_Stopped; }
  int framesRun() const { return m_FramesRun; }
  const HostSettings& settings() const { return m_Settings; }
  Engine& engine() { return m_Engine; }
  Renderer& renderer() { return *m_Renderer; }
  SDL_Renderer* sdlRenderer() const { return m_SdlRenderer; }
  SDL_Window* window() const { return m_Window; }
  // The headless frame buffer (null in a window).
  SDL_Surface* surface() const { return m_Surface; }

 private:
  bool InitWindow();
  bool InitHeadless();
  float NextDelta();
  bool CaptureWindow(const std::string& path, std::string& error);

  Engine& m_Engine;
  HostSettings m_Settings;
  bool m_Headless = false;
  bool m_SdlStarted = false;
  bool m_Booted = false;
  bool m_Stopped = false;
  bool m_SoftwareWindow = false;
  bool m_ScreenshotFailed = false;
  int m_FramesRun = 0;
  SDL_Window* m_Window = nullptr;
  SDL_Renderer* m_SdlRenderer = nullptr;
  SDL_Surface* m_Surface = nullptr;
  std::unique_ptr<Renderer> m_Renderer;
  std::unique_ptr<UiRenderer> m_UiRenderer;  // draws the canvases through m_Renderer; goes first
  std::optional<SdlEventTranslator> m_Translator;
  std::uint64_t m_LastCounter = 0;
  std::string m_PendingScreenshot;
};

}  // namespace engine
