// The static facades over the current engine.

#include "engine/core/application.h"

#include <cctype>
#include <string_view>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"

namespace engine {

namespace {

bool HasPrefixNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  return true;
}

}  // namespace

// Declared with the hosts (engine/host/sdl_host.h). Blanks and control
// characters are refused outright: no opener may ever see a link that could
// read as more than one word.
bool IsOpenableUrl(std::string_view url) {
  for (char c : url)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f || c == ' ') return false;
  return HasPrefixNoCase(url, "https:") || HasPrefixNoCase(url, "http:") || HasPrefixNoCase(url, "market:");
}

Scene* SceneHandle::Get() const {
  Engine* e = Engine::TryCurrent();
  return e && id ? e->FindScene(id) : nullptr;
}

void SceneManager::LoadScene(std::string_view name) { Engine::Current().LoadScene(name); }
SceneHandle SceneManager::GetActiveScene() { return Engine::Current().activeScene().handle(); }
Event<SceneHandle, SceneHandle>& SceneManager::activeSceneChanged() { return Engine::Current().activeSceneChanged; }

float Time::deltaTime() { return Engine::Current().time().deltaTime; }
float Time::unscaledDeltaTime() { return Engine::Current().time().unscaledDeltaTime; }
float Time::time() { return Engine::Current().time().time; }
float Time::unscaledTime() { return Engine::Current().time().unscaledTime; }
float Time::realtimeSinceStartup() { return Engine::Current().RealtimeSinceStartup(); }
std::uint64_t Time::frameCount() { return Engine::Current().frameCount(); }
float Time::timeScale() { return Engine::Current().time().timeScale; }
void Time::SetTimeScale(float scale) { Engine::Current().time().timeScale = scale < 0 ? 0 : scale; }

int Screen::width() { return Engine::Current().settings().screenWidth; }
int Screen::height() { return Engine::Current().settings().screenHeight; }
Rect Screen::safeArea() {
  auto& s = Engine::Current().settings();
  if (s.safeArea.width <= 0 || s.safeArea.height <= 0)
    return {0, 0, static_cast<float>(s.screenWidth), static_cast<float>(s.screenHeight)};
  return s.safeArea;
}
float Screen::dpi() { return Engine::Current().settings().dpi; }

const std::string& Application::persistentDataPath() { return Engine::Current().settings().persistentDataPath; }
const std::string& Application::identifier() { return Engine::Current().settings().applicationIdentifier; }
const std::string& Application::systemLanguage() { return Engine::Current().settings().systemLanguage; }
RuntimePlatform Application::platform() { return Engine::Current().settings().platform; }
bool Application::isFocused() { return Engine::Current().isFocused(); }
bool Application::isPlaying() { return Engine::TryCurrent() != nullptr; }
void Application::Quit() { Engine::Current().RequestQuit(); }
bool Application::OpenURL(const std::string& url) {
  // Checked here rather than in each opener, so that every platform's opener
  // only ever gets web and store links.
  if (!IsOpenableUrl(url)) {
    Log::Warningf("OpenURL: refusing '{}' (only https:, http: and market: links are opened)", url);
    return false;
  }
  Engine& e = Engine::Current();
  if (!e.urlOpener) {
    Log::Warningf("No URL opener on this platform; not opening '{}'", url);
    return false;
  }
  return e.urlOpener(url);
}

}  // namespace engine
