#pragma once
// Command-line options of the game executable.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace app {

struct Options {
  bool headless = false;
  int frames = 0;
  float dt = 0;  // 0: real time in a window, 1/60 headless
  int width = 0, height = 0;  // 0: the default screen
  engine::Rect safeArea{};
  std::string screenshot;
  std::string dataDir;
  std::string assets;
  std::string scene = "Welcome";
  bool help = false;
  bool printAppId = false;
  bool fsmDebug = false;
  bool fullRedraw = false;  // draw every frame whole, not only what changed
  bool validate = false;  // check the assets and exit
  bool watch = false;     // reload the current scene when one of its files changes
  std::optional<std::uint32_t> seed;  // fixes every random draw of the run
  std::string replay;  // a replay file to play
  std::string lang;    // language instead of the system's
  std::string ads = "plugin";     // "plugin": the desktop plug-in; "debug": every ad available; "none": no ads
  std::string channel = "desktop";  // the store channel the plug-in reports
  std::string bridge = "inprocess";  // the Java bridge: "inprocess" stand-ins, or "jni" (a Java runtime)
};

// Parses argv (without the program name). On a bad or unknown flag returns
// nullopt and sets `error`.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error);
std::string Usage();

}  // namespace app
