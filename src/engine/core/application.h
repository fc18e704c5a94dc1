#pragma once
// Platform facts the host sets: screen size and safe area, data folder,
// identifier, language, focus; and the request to quit.

#include <string>

#include "engine/core/math.h"

namespace engine {

enum class RuntimePlatform { Desktop, Android, IPhone };

class Screen {
 public:
  static int width();
  static int height();
  // In pixels, origin bottom-left; the whole screen when the host sets none.
  static Rect safeArea();
  static float dpi();
};

class Application {
 public:
  static const std::string& persistentDataPath();
  static const std::string& identifier();
  // Locale code of the operating system, e.g. "en", "zh-CN", "ja".
  static const std::string& systemLanguage();
  static RuntimePlatform platform();
  static bool isFocused();
  static bool isPlaying();
  // Asks the host to stop after the current frame.
  static void Quit();
  // Hands a URL to the platform's opener (the host decides what is allowed).
  static bool OpenURL(const std::string& url);
};

}  // namespace engine
