#include "engine/host/sdl_host.h"

#include "engine/host/engine_setup.h"
#include "engine/host/png_file.h"
#include "engine/ui/scripted_input.h"
#include "engine/ui/ui_renderer.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "engine/render/render_types.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"

namespace engine {

namespace {

constexpr float kDefaultFixedDelta = 1.0f / 60.0f;
// A real-time frame never advances the game by more than this, so a stall
// (dragging the window, a breakpoint) does not jump the game ahead.
constexpr float kMaxRealDelta = 0.1f;
// Share of the usable desktop that a scaled-down window may take.
constexpr float kDesktopShare = 0.9f;

void UseDummyDrivers() {
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
  // The audio module opens its device later, possibly without these hints.
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
}

bool DisplayAvailable() {
#if defined(__linux__) && !defined(__ANDROID__)
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x11 && *x11) || (wayland && *wayland);
#else
  return true;
#endif
}

}  // namespace

void ApplyHostSettings(const HostSettings& host, EngineSettings& engine) {
  engine.screenWidth = host.width;
  engine.screenHeight = host.height;
  engine.safeArea = host.safeArea;
}

KeyCode KeyFromSdl(const SDL_Keysym& key) {
  if (key.sym == SDLK_AC_BACK || key.scancode == SDL_SCANCODE_AC_BACK) return KeyCode::Escape;
  SDL_Scancode s = key.scancode;
  if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (s - SDL_SCANCODE_A));
  // SDL orders the digit row 1..9, 0.
  if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_9)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha1) + (s - SDL_SCANCODE_1));
  if (s >= SDL_SCANCODE_F1 && s <= SDL_SCANCODE_F12)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (s - SDL_SCANCODE_F1));
  switch (s) {
    case SDL_SCANCODE_0:
      return KeyCode::Alpha0;
    case SDL_SCANCODE_ESCAPE:
      return KeyCode::Escape;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
      return KeyCode::Return;
    case SDL_SCANCODE_SPACE:
      return KeyCode::Space;
    case SDL_SCANCODE_TAB:
      return KeyCode::Tab;
    case SDL_SCANCODE_BACKSPACE:
      return KeyCode::Backspace;
    case SDL_SCANCODE_DELETE:
      return KeyCode::Delete;
    case SDL_SCANCODE_UP:
      return KeyCode::UpArrow;
    case SDL_SCANCODE_DOWN:
      return KeyCode::DownArrow;
    case SDL_SCANCODE_LEFT:
      return KeyCode::LeftArrow;
    case SDL_SCANCODE_RIGHT:
      return KeyCode::RightArrow;
    case SDL_SCANCODE_LSHIFT:
      return KeyCode::LeftShift;
    case SDL_SCANCODE_RSHIFT:
      return KeyCode::RightShift;
    case SDL_SCANCODE_LCTRL:
      return KeyCode::LeftControl;
    case SDL_SCANCODE_RCTRL:
      return KeyCode::RightControl;
    case SDL_SCANCODE_LALT:
      return KeyCode::LeftAlt;
    case SDL_SCANCODE_RALT:
      return KeyCode::RightAlt;
    default:
      return KeyCode::None;
  }
}

// ---- SdlEventTranslator ---------------------------------------------------------

int SdlEventTranslator::FingerSlot(SDL_FingerID finger, bool allocate) {
  if (auto it = m_Fingers.find(finger); it != m_Fingers.end()) return it->second;
  if (!allocate) return -1;
  // Phones number fingers from 0 and reuse the lowest free number.
  int slot = 0;
  while (std::any_of(m_Fingers.begin(), m_Fingers.end(), [slot](const auto& f) { return f.second == slot; })) ++slot;
  m_Fingers[finger] = slot;
  return slot;
}

Vec2 SdlEventTranslator::FingerPosition(float x, float y) const {
  return {x * static_cast<float>(m_Width), (1.0f - y) * static_cast<float>(m_Height)};
}

Vec2 SdlEventTranslator::MousePosition(int x, int y) const {
  return {static_cast<float>(x), static_cast<float>(m_Height - y)};
}

void SdlEventTranslator::SetFocus(Engine& engine, bool focused) {
  if (engine.isFocused() == focused) return;
  if (!focused) m_Fingers.clear();  // the engine forgets every touch
  engine.NotifyFocus(focused);
}

// Pausing always comes with losing focus, and resuming with regaining it,
// focus first: the director turns (no focus, paused) into going to the
// background and (focus, resumed) into coming back, whatever order the
// platform reports the two in.
void SdlEventTranslator::SetPaused(Engine& engine, bool paused) {
  if (m_Paused == paused) return;
  m_Paused = paused;
  SetFocus(engine, !paused);
  engine.NotifyPause(paused);
}

SdlEventTranslator::Result SdlEventTranslator::Handle(const SDL_Event& e, Engine& engine) {
  Input& in = engine.input();
  switch (e.type) {
    case SDL_QUIT:
    case SDL_APP_TERMINATING:
      engine.NotifyQuit();
      return Result::Quit;

    case SDL_APP_WILLENTERBACKGROUND:
      SetPaused(engine, true);
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      SetPaused(engine, false);
      break;

    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          SetFocus(engine, true);
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          SetFocus(engine, false);
          break;
        case SDL_WINDOWEVENT_MINIMIZED:
          SetPaused(engine, true);
          break;
        case SDL_WINDOWEVENT_RESTORED:
          SetPaused(engine, false);
          break;
        default:
          break;
      }
      break;

    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // Touches that SDL makes up from the mouse are already mouse events.
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
      int slot = FingerSlot(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
      if (slot < 0) break;
      Vec2 p = FingerPosition(e.tfinger.x, e.tfinger.y);
      if (e.type == SDL_FINGERDOWN) {
        in.FeedTouchDown(slot, p);
      } else if (e.type == SDL_FINGERMOTION) {
        in.FeedTouchMove(slot, p);
      } else {
        in.FeedTouchUp(slot, p);
        m_Fingers.erase(e.tfinger.fingerId);
      }
      break;
    }

    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      in.FeedMouseMove(MousePosition(e.motion.x, e.motion.y));
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) break;
      int button = e.button.button == SDL_BUTTON_LEFT     ? 0
                   : e.button.button == SDL_BUTTON_RIGHT  ? 1
                   : e.button.button == SDL_BUTTON_MIDDLE ? 2
                                                          : -1;
      if (button < 0) break;
      in.FeedMouseMove(MousePosition(e.button.x, e.button.y));
      in.FeedMouseButton(button, e.type == SDL_MOUSEBUTTONDOWN);
      break;
    }
    case SDL_MOUSEWHEEL: {
      if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
      float sign = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
      in.FeedMouseWheel({e.wheel.preciseX * sign, e.wheel.preciseY * sign});
      break;
    }

    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      if (e.key.repeat) break;
      bool down = e.type == SDL_KEYDOWN;
      if (down && e.key.keysym.scancode == SDL_SCANCODE_F12) return Result::Screenshot;
      KeyCode k = KeyFromSdl(e.key.keysym);
      if (k != KeyCode::None) in.FeedKey(k, down);
      break;
    }
    default:
      break;
  }
  return Result::None;
}

// ---- SdlHost ---------------------------------------------------------------------------

SdlHost::SdlHost(Engine& engine, HostSettings settings) : m_Engine(engine), m_Settings(std::move(settings)) {
  if (m_Settings.width <= 0 || m_Settings.height <= 0) {
    Log::Errorf("host: screen size {}x{} is not valid; using 640x1136", m_Settings.width, m_Settings.height);
    m_Settings.width = 640;
    m_Settings.height = 1136;
  }
  if (!(m_Settings.fixedDelta >= 0) || !std::isfinite(m_Settings.fixedDelta)) m_Settings.fixedDelta = 0;
  ApplyHostSettings(m_Settings, m_Engine.settings());
  RegisterEngine(m_Engine);
  m_Translator.emplace(m_Settings.width, m_Settings.height);
  m_Renderer = std::make_unique<Renderer>(m_Engine);
  m_UiRenderer = std::make_unique<UiRenderer>(*m_Renderer);

  m_Headless = m_Settings.headless;
  if (!m_Headless && !DisplayAvailable()) {
    Log::Warning("host: no display (DISPLAY and WAYLAND_DISPLAY are unset); running headless");
    m_Headless = true;
  }
  if (!m_Headless && !InitWindow()) {
    Log::Warning("host: no window could be opened; running headless");
    m_Headless = true;
  }
  if (m_Headless && !InitHeadless()) Log::Error("host: cannot render headless; frames run without drawing");
  m_Renderer->SetTarget(m_SdlRenderer, m_Surface);
  m_Renderer->SetFullRedraw(m_Settings.fullRedraw);

  Input& in = m_Engine.input();
  in.SetMouseAsTouch(m_Settings.mouseAsTouch);
  in.SetTouchSupported(!m_Headless && SDL_GetNumTouchDevices() > 0);

  bool headless = m_Headless;
  // Application::OpenURL has refused everything but web and store links already.
  m_Engine.urlOpener = [headless](const std::string& url) {
    if (headless) {
      Log::Infof("OpenURL: headless, not opening '{}'", url);
      return false;
    }
    if (SDL_OpenURL(url.c_str()) != 0) {
      Log::Warningf("OpenURL: cannot open '{}': {}", url, SDL_GetError());
      return false;
    }
    return true;
  };
}

SdlHost::~SdlHost() {
  m_Engine.urlOpener = nullptr;
  // Textures belong to the SDL renderer and go before it.
  m_UiRenderer.reset();
  m_Renderer.reset();
  if (m_SdlRenderer) SDL_DestroyRenderer(m_SdlRenderer);
  if (m_Surface) SDL_FreeSurface(m_Surface);
  if (m_Window) SDL_DestroyWindow(m_Window);
  if (m_SdlStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

bool SdlHost::InitWindow() {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    Log::Warningf("host: SDL video does not start: {}", SDL_GetError());
    return false;
  }
  m_SdlStarted = true;
  int w = m_Settings.width, h = m_Settings.height;
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
    float scale = std::min({1.0f, kDesktopShare * static_cast<float>(usable.w) / static_cast<float>(w),
                            kDesktopShare * static_cast<float>(usable.h) / static_cast<float>(h)});
    w = std::max(1, static_cast<int>(std::lround(static_cast<float>(w) * scale)));
    h = std::max(1, static_cast<int>(std::lround(static_cast<float>(h) * scale)));
  }
  m_Window = SDL_CreateWindow(m_Settings.windowTitle.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                              SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!m_Window) {
    Log::Warningf("host: cannot create a window: {}", SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    m_SdlStarted = false;
    return false;
  }
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  m_SdlRenderer = SDL_CreateRenderer(m_Window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!m_SdlRenderer) {
    Log::Warningf("host: no accelerated renderer ({}); using the software one", SDL_GetError());
    m_SdlRenderer = SDL_CreateRenderer(m_Window, -1, SDL_RENDERER_SOFTWARE);
    m_SoftwareWindow = true;
  }
  if (!m_SdlRenderer) {
    Log::Warningf("host: cannot create a renderer: {}", SDL_GetError());
    SDL_DestroyWindow(m_Window);
    m_Window = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    m_SdlStarted = false;
    return false;
  }
  // The game always sees width x height pixels, whatever the window's size;
  // SDL scales drawing and mouse coordinates.
  SDL_RenderSetLogicalSize(m_SdlRenderer, m_Settings.width, m_Settings.height);
  return true;
}

bool SdlHost::InitHeadless() {
  UseDummyDrivers();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0) {
    m_SdlStarted = true;
  } else {
    Log::Warningf("host: SDL does not start headless: {}", SDL_GetError());
  }
  m_Surface = SDL_CreateRGBSurfaceWithFormat(0, m_Settings.width, m_Settings.height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!m_Surface) {
    Log::Errorf("host: cannot create the frame buffer: {}", SDL_GetError());
    return false;
  }
  m_SdlRenderer = SDL_CreateSoftwareRenderer(m_Surface);
  if (!m_SdlRenderer) {
    Log::Errorf("host: cannot create the software renderer: {}", SDL_GetError());
    return false;
  }
  return true;
}

void SdlHost::HandleEvent(const SDL_Event& event) {
  switch (m_Translator->Handle(event, m_Engine)) {
    case SdlEventTranslator::Result::Quit:
      m_Stopped = true;
      break;
    case SdlEventTranslator::Result::Screenshot:
      m_PendingScreenshot = m_Settings.screenshotPath.empty()
                                ? "screenshot-" + std::to_string(m_Engine.frameCount()) + ".png"
                                : m_Settings.screenshotPath;
      break;
    case SdlEventTranslator::Result::None:
      break;
  }
}

float SdlHost::NextDelta() {
  if (m_Headless) return m_Settings.fixedDelta > 0 ? m_Settings.fixedDelta : kDefaultFixedDelta;
  if (m_Settings.fixedDelta > 0) return m_Settings.fixedDelta;
  std::uint64_t now = SDL_GetPerformanceCounter();
  float dt = m_LastCounter == 0 ? kDefaultFixedDelta
                                : static_cast<float>(static_cast<double>(now - m_LastCounter) /
                                                     static_cast<double>(SDL_GetPerformanceFrequency()));
  m_LastCounter = now;
  return std::clamp(dt, 0.0f, kMaxRealDelta);
}

bool SdlHost::RunFrame() {
  if (m_Stopped) return false;
  if (!m_Booted) {
    m_Booted = true;
    if (m_Settings.startUp) m_Settings.startUp(m_Engine);
    if (!m_Settings.firstScene.empty()) m_Engine.LoadScene(m_Settings.firstScene);
  }
  if (m_SdlStarted) {
    SDL_Event e;
    while (!m_Stopped && SDL_PollEvent(&e)) HandleEvent(e);
    if (m_Stopped) {
      // The frame buffer still holds the last frame; a window's is gone once presented.
      if (m_Surface && m_FramesRun > 0 && !m_Settings.screenshotPath.empty() &&
          !SaveScreenshot(m_Settings.screenshotPath))
        m_ScreenshotFailed = true;
      return false;
    }
  }

  float dt = NextDelta();
  // Scripted input (replays) is fed after the platform's events.
  if (auto* scripted = m_Engine.FindSystem<ScriptedInput>()) scripted->BeforeFrame();
  m_Engine.input().BeginFrame(m_Engine.time().unscaledTime + dt);
  m_Engine.Step(dt);
  ++m_FramesRun;

  if (m_Engine.quitRequested() || (m_Settings.frames > 0 && m_FramesRun >= m_Settings.frames)) m_Stopped = true;
  if (m_Stopped && !m_Settings.screenshotPath.empty()) m_PendingScreenshot = m_Settings.screenshotPath;
  // A window's back buffer is only readable before it is presented.
  if (!m_PendingScreenshot.empty()) {
    if (!SaveScreenshot(m_PendingScreenshot) && m_Stopped) m_ScreenshotFailed = true;
    m_PendingScreenshot.clear();
  }
  if (m_SdlRenderer) SDL_RenderPresent(m_SdlRenderer);
  if (m_Window && m_SoftwareWindow && m_Settings.fixedDelta <= 0) {
    // Without vsync, about 60 frames a second.
    std::uint64_t spent = SDL_GetPerformanceCounter() - m_LastCounter;
    double ms = 1000.0 * static_cast<double>(spent) / static_cast<double>(SDL_GetPerformanceFrequency());
    if (ms < 16.0) SDL_Delay(static_cast<Uint32>(16.0 - ms));
  }
  return !m_Stopped;
}

int SdlHost::Run() {
  while (RunFrame()) {
  }
  return m_FramesRun;
}

bool SdlHost::SaveScreenshot(const std::string& path) {
  bool ok = false;
  std::string error;
  if (m_Surface) {
    ok = WritePngFile(m_Surface, path, error);
  } else if (m_SdlRenderer) {
    ok = CaptureWindow(path, error);
  } else {
    error = "nothing is rendered";
  }
  if (ok)
    Log::Infof("host: screenshot written to {}", path);
  else
    Log::Errorf("host: cannot write the screenshot {}: {}", path, error);
  return ok;
}

bool SdlHost::CaptureWindow(const std::string& path, std::string& error) {
  // With a logical size the readable area is the letterboxed viewport, in
  // output pixels; the output size bounds it.
  int outW = 0, outH = 0;
  if (SDL_GetRendererOutputSize(m_SdlRenderer, &outW, &outH) != 0 || outW <= 0 || outH <= 0) {
    error = std::string("cannot read the window: ") + SDL_GetError();
    return false;
  }
  SDL_Rect vp;
  float sx = 1, sy = 1;
  SDL_RenderGetViewport(m_SdlRenderer, &vp);
  SDL_RenderGetScale(m_SdlRenderer, &sx, &sy);
  int w = std::clamp(static_cast<int>(std::floor(static_cast<float>(vp.w) * sx)), 1, outW);
  int h = std::clamp(static_cast<int>(std::floor(static_cast<float>(vp.h) * sy)), 1, outH);
  SDL_Surface* full = SDL_CreateRGBSurfaceWithFormat(0, outW, outH, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!full) {
    error = std::string("cannot read the window: ") + SDL_GetError();
    return false;
  }
  bool ok = false;
  error = std::string("cannot read the window: ");
  if (SDL_RenderReadPixels(m_SdlRenderer, nullptr, SDL_PIXELFORMAT_ARGB8888, full->pixels, full->pitch) == 0) {
    SDL_Surface* view =
        SDL_CreateRGBSurfaceWithFormatFrom(full->pixels, w, h, 32, full->pitch, SDL_PIXELFORMAT_ARGB8888);
    if (view) {
      error.clear();
      ok = WritePngFile(view, path, error);
      SDL_FreeSurface(view);
    }
  }
  if (!ok && error == "cannot read the window: ") error += SDL_GetError();
  SDL_FreeSurface(full);
  return ok;
}

}  // namespace engine
