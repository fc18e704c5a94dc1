/*
 * Turns the argument list into an Options value, left to right, and gives up at the first bad
 * argument with a message in `error`. A flag that takes a value consumes the argument after it,
 * and a repeated flag keeps its last value. Numbers must fill their whole text, so trailing
 * characters are refused instead of dropped. Ranges are checked as each flag is read, except the
 * fit of the safe area in the screen, which has to wait until the loop has seen every --size.
 */
#include "options.h"

#include <charconv>
#include <cstdio>
#include <cmath>
#include <filesystem>
#include <limits>

#include "engine/host/sdl_host.h"

namespace app {

namespace {

// Screen sides --size accepts: the smallest usable screen, and a bound well
// above any real one (the headless frame buffer is width * height * 4 bytes).
constexpr int kMinScreenSide = 16;
// With both sides at this bound the frame buffer takes 8192 * 8192 * 4 = 268435456 bytes (256
// MiB), a count that still fits a 32-bit int.
constexpr int kMaxScreenSide = 8192;
// Frame deltas --dt accepts, in seconds: a thousand frames a second at most
// (a smaller step would leave anything timed waiting for ever), one at least.
constexpr float kMinDelta = 0.001f;
constexpr float kMaxDelta = 1;

// from_chars stops at the first character that is not part of the number, so the end pointer has
// to be compared too: "12px" reads 12 but returns false. `out` may already be changed on that
// path, so callers must not use it after a failure. Empty text and values too large for an int
// fail as well.
bool ParseInt(std::string_view s, int& out) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}
// A finite decimal number, the whole text (no "nan", "inf", spaces or signs
// other than a leading minus).
bool ParseFinite(std::string_view s, float& out) {
  // Read as a double so that a number too large for a float, such as 1e39, is seen and refused
  // before the cast, which would be undefined for it.
  double v = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  // from_chars itself accepts "inf" and "nan"; isfinite is what turns them away.
  if (r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(v) ||
      std::fabs(v) > std::numeric_limits<float>::max())
    return false;
  out = static_cast<float>(v);
  return true;
}
// Every part between separators, empty ones included ("1,,2," is four parts).
std::vector<std::string_view> Split(std::string_view s, char sep) {
  // The parts are views into the caller's text, which must outlive them.
  std::vector<std::string_view> parts;
  for (;;) {
    std::size_t at = s.find(sep);
    // On the last part `at` is npos, and substr then takes all that is left. Empty input therefore
    // gives one empty part, never an empty list.
    parts.push_back(s.substr(0, at));
    if (at == std::string_view::npos) return parts;
    s.remove_prefix(at + 1);
  }
}
}  // namespace

// The limits and defaults in this text are written by hand: a change to the constants above or to
// the defaults in Options has to be made here too.
std::string Usage() {
  return "usage: zarn [options]\n"
         "  --headless             run without a window (also the default when there is no display)\n"
         "  --frames N             stop after N frames (N >= 1)\n"
         "  --dt SECONDS           fixed frame delta, 0.001 to 1 (default: real time in a window, 1/60 headless)\n"
         "  --size WxH             screen size in pixels, 16 to 8192 a side (default 640x1136)\n"
         "  --safe-area X,Y,W,H    safe area in pixels, origin bottom-left, inside the screen (default: whole screen)\n"
         "  --screenshot FILE      write a PNG of the last frame\n"
         "  --data-dir DIR         folder for the save file (default: the user's data folder)\n"
         "  --assets DIR           resource root (default: the game's assets folder)\n"
         "  --scene NAME           first scene (default Welcome)\n"
         "  --lang CODE            language instead of the system's: zh-cn, zh-hk, jp, ko, en (or a locale)\n"
         "  --replay FILE          play a replay file (docs/replays.md); the exit status says whether it passed\n"
         "  --ads MODE             plugin: the desktop plug-in's simulated ads (default); debug: every ad\n"
         "                         available at once, so tips and answers are bought without a video; none: no ads\n"
         "  --channel NAME         the store channel the plug-in reports (default desktop: the default table);\n"
         "                         appstore, googleplay, taptap, oppo, meizu, vivo and review have tables of their own\n"
         "  --bridge KIND          the Java bridge: inprocess (default: the desktop's stand-ins) or jni (the\n"
         "                         project's Java classes in a Java runtime started in the process)\n"
         "  --fsm-debug            print each state machine's state changes and events (F3 toggles it in a window)\n"
         "  --full-redraw          draw every frame whole instead of only the rectangles that changed\n"
         "  --watch                reload the current scene when one of its files changes (docs/levels.md)\n"
         "  --validate             check every asset of --assets (and the replays beside it) and exit; 0 when clean\n"
         "  --app-id               print the application identifier (the save file's key) and exit\n"
         "  --seed N               fix every random draw of the run, 0 to 4294967295 (also over a replay's own seed)\n"
         "  --help                 show this text\n";
}

// Arguments are compared whole, so "--dt=0.5" is an unknown option; the value must be a separate
// argument. --help does not end the parsing, and a bad argument after it still fails the call.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error) {
  Options o;
  bool safeAreaGiven = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next argument as it stands, even one that begins with a dash. `a` was bound before
    // `i` moves, so it still names the flag in messages, and the loop's own ++i then steps past
    // the value.
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        error = a + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    // A value that must not be empty (an empty folder or file name would
    // silently mean something else: the current folder, no file at all).
    auto text = [&](std::string& out, const char* what) {
      if (!value(out)) return false;
      if (out.empty()) {
        error = a + " needs " + what + ", not an empty text";
        return false;
      }
      return true;
    };
    std::string v;
    if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--lang") {
      if (!text(o.lang, "a language code")) return std::nullopt;
    } else if (a == "--replay") {
      if (!text(o.replay, "a replay file")) return std::nullopt;
    } else if (a == "--ads") {
      if (!value(o.ads)) return std::nullopt;
      // The comma expression first sets the message and then yields nullopt as the return value;
      // the checks below use the same form.
      if (o.ads != "plugin" && o.ads != "debug" && o.ads != "none")
        return error = "--ads takes plugin, debug or none", std::nullopt;
    } else if (a == "--bridge") {
      if (!value(o.bridge)) return std::nullopt;
      if (o.bridge != "inprocess" && o.bridge != "jni") return error = "--bridge takes inprocess or jni", std::nullopt;
    } else if (a == "--channel") {
      // Any name that is not empty passes here; it is not compared with the channels listed in
      // Usage.
      if (!value(o.channel)) return std::nullopt;
      if (o.channel.empty()) return error = "--channel needs a channel name", std::nullopt;
    } else if (a == "--fsm-debug") {
      o.fsmDebug = true;
    } else if (a == "--full-redraw") {
      o.fullRedraw = true;
    } else if (a == "--watch") {
      o.watch = true;
    } else if (a == "--validate") {
      o.validate = true;
    } else if (a == "--app-id") {
      o.printAppId = true;
    } else if (a == "--seed") {
      if (!value(v)) return std::nullopt;
      std::uint32_t seed = 0;
      // Parsing into an unsigned 32-bit value makes from_chars refuse "-1" and report 4294967296
      // as out of range. Since the option is an optional, seed 0 stays distinct from no seed.
      auto r = std::from_chars(v.data(), v.data() + v.size(), seed);
      if (v.empty() || r.ec != std::errc() || r.ptr != v.data() + v.size())
        return error = "--seed needs a whole number from 0 to 4294967295, got '" + v + "'", std::nullopt;
      o.seed = seed;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--frames") {
      if (!value(v)) return std::nullopt;
      // 0 is refused when typed, as it is the value Options holds when the flag is absent.
      if (!ParseInt(v, o.frames) || o.frames < 1)
        return error = "--frames needs a whole number of frames from 1 to " +
                       std::to_string(std::numeric_limits<int>::max()) + ", got '" + v + "'",
               std::nullopt;
    } else if (a == "--dt") {
      if (!value(v)) return std::nullopt;
      // Both ends are allowed: the text 0.001 narrows to the same float as kMinDelta.
      if (!ParseFinite(v, o.dt) || !(o.dt >= kMinDelta && o.dt <= kMaxDelta))
        return error = "--dt needs seconds from 0.001 to 1, got '" + v + "'", std::nullopt;
    } else if (a == "--size") {
      if (!value(v)) return std::nullopt;
      auto parts = Split(v, 'x');
      // The count is tested first, because the later terms index both parts. "1080x" has two parts
      // but fails on the empty second one, and "1080X1920" is a single part.
      if (parts.size() != 2 || !ParseInt(parts[0], o.width) || !ParseInt(parts[1], o.height) ||
          o.width < kMinScreenSide || o.height < kMinScreenSide || o.width > kMaxScreenSide ||
          o.height > kMaxScreenSide)
        return error = "--size needs WxH with sides from " + std::to_string(kMinScreenSide) + " to " +
                       std::to_string(kMaxScreenSide) + " pixels, for example 1080x1920; got '" + v + "'",
               std::nullopt;
    } else if (a == "--safe-area") {
      if (!value(v)) return std::nullopt;
      auto parts = Split(v, ',');
      float f[4];
      bool ok = parts.size() == 4;
      // Stops at the first bad part, which may leave the rest of `f` unset; the test below
      // therefore looks at `ok` before it reads f[2] and f[3].
      for (std::size_t k = 0; ok && k < 4; ++k) ok = ParseFinite(parts[k], f[k]) && f[k] >= 0;
      if (!ok || f[2] <= 0 || f[3] <= 0)
        return error = "--safe-area needs X,Y,W,H: four finite numbers of pixels, X and Y at least 0, W and H "
                       "above 0; got '" + v + "'",
               std::nullopt;
      o.safeArea = {f[0], f[1], f[2], f[3]};
      safeAreaGiven = true;
    } else if (a == "--screenshot") {
      if (!text(o.screenshot, "a file name")) return std::nullopt;
      std::error_code ec;
      // The error_code form does not throw, and a path that does not exist yet counts as no
      // folder, so a new file name passes.
      if (std::filesystem::is_directory(o.screenshot, ec))
        return error = "--screenshot needs a file name, and " + o.screenshot + " is a folder", std::nullopt;
    } else if (a == "--data-dir") {
      if (!text(o.dataDir, "a folder")) return std::nullopt;
    } else if (a == "--assets") {
      if (!text(o.assets, "a folder")) return std::nullopt;
    } else if (a == "--scene") {
      if (!text(o.scene, "a scene name")) return std::nullopt;
    } else {
      // Arguments without a dash end up here as well, since no positional ones are taken.
      error = "unknown option '" + a + "'";
      return std::nullopt;
    }
  }
  if (safeAreaGiven) {
    // Checked against the screen once its size is known, whatever the order.
    const engine::HostSettings defaults;
    // A width of 0 means --size was not given, so the host's own default is the screen to compare
    // with.
    const float w = static_cast<float>(o.width > 0 ? o.width : defaults.width);
    const float h = static_cast<float>(o.height > 0 ? o.height : defaults.height);
    const engine::Rect& s = o.safeArea;
    // X and Y are known to be at least 0, so only the far edges need a test. Touching them is
    // allowed: on a 640x1136 screen 0,0,640,1136 passes, while 1,0,640,1136 reaches 641 and fails.
    if (s.x + s.width > w || s.y + s.height > h) {
      char screen[32];
      std::snprintf(screen, sizeof screen, "%gx%g", static_cast<double>(w), static_cast<double>(h));
      return error = "--safe-area must lie inside the " + std::string(screen) + " screen", std::nullopt;
    }
  }
  return o;
}

}  // namespace app
