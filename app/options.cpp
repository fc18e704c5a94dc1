#include "options.h"

#include <charconv>
#include <sstream>

namespace app {

namespace {
bool ParseInt(const std::string& s, int& out) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}
bool ParseFloat(const std::string& s, float& out) {
  try {
    std::size_t n = 0;
    out = std::stof(s, &n);
    return n == s.size();
  } catch (...) {
    return false;
  }
}
std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> parts;
  std::stringstream ss(s);
  std::string p;
  while (std::getline(ss, p, sep)) parts.push_back(p);
  return parts;
}
}  // namespace

std::string Usage() {
  return "usage: zarn [options]\n"
         "  --headless             run without a window (also the default when there is no display)\n"
         "  --frames N             stop after N frames\n"
         "  --dt SECONDS           fixed frame delta (default: real time in a window, 1/60 headless)\n"
         "  --size WxH             screen size in pixels (default 640x1136)\n"
         "  --safe-area X,Y,W,H    safe area in pixels, origin bottom-left (default: whole screen)\n"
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
         "  --fsm-debug            print each state machine's state changes and events (F3 toggles it in a window)\n"
         "  --validate             check every asset of --assets (and the replays beside it) and exit; 0 when clean\n"
         "  --app-id               print the application identifier (the save file's key) and exit\n"
         "  --seed N               fix every random draw of the run, 0 to 4294967295 (also over a replay's own seed)\n"
         "  --help                 show this text\n";
}

std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error) {
  Options o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        error = a + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--lang") {
      if (!value(o.lang)) return std::nullopt;
      if (o.lang.empty()) return error = "--lang needs a language code", std::nullopt;
    } else if (a == "--replay") {
      if (!value(o.replay)) return std::nullopt;
    } else if (a == "--ads") {
      if (!value(o.ads)) return std::nullopt;
      if (o.ads != "plugin" && o.ads != "debug" && o.ads != "none")
        return error = "--ads takes plugin, debug or none", std::nullopt;
    } else if (a == "--channel") {
      if (!value(o.channel)) return std::nullopt;
      if (o.channel.empty()) return error = "--channel needs a channel name", std::nullopt;
    } else if (a == "--fsm-debug") {
      o.fsmDebug = true;
    } else if (a == "--validate") {
      o.validate = true;
    } else if (a == "--app-id") {
      o.printAppId = true;
    } else if (a == "--seed") {
      if (!value(v)) return std::nullopt;
      std::uint32_t seed = 0;
      auto r = std::from_chars(v.data(), v.data() + v.size(), seed);
      if (v.empty() || r.ec != std::errc() || r.ptr != v.data() + v.size())
        return error = "--seed needs a whole number from 0 to 4294967295, got '" + v + "'", std::nullopt;
      o.seed = seed;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--frames") {
      if (!value(v)) return std::nullopt;
      if (!ParseInt(v, o.frames) || o.frames < 0) return error = "--frames needs a whole number >= 0", std::nullopt;
    } else if (a == "--dt") {
      if (!value(v)) return std::nullopt;
      if (!ParseFloat(v, o.dt) || o.dt <= 0 || o.dt > 1) return error = "--dt needs seconds in (0, 1]", std::nullopt;
    } else if (a == "--size") {
      if (!value(v)) return std::nullopt;
      auto parts = Split(v, 'x');
      if (parts.size() != 2 || !ParseInt(parts[0], o.width) || !ParseInt(parts[1], o.height) || o.width < 16 ||
          o.height < 16 || o.width > 16384 || o.height > 16384)
        return error = "--size needs WxH, for example 1080x1920", std::nullopt;
    } else if (a == "--safe-area") {
      if (!value(v)) return std::nullopt;
      auto parts = Split(v, ',');
      float f[4];
      bool ok = parts.size() == 4;
      for (std::size_t k = 0; ok && k < 4; ++k) ok = ParseFloat(parts[k], f[k]) && f[k] >= 0;
      if (!ok) return error = "--safe-area needs X,Y,W,H", std::nullopt;
      o.safeArea = {f[0], f[1], f[2], f[3]};
    } else if (a == "--screenshot") {
      if (!value(o.screenshot)) return std::nullopt;
    } else if (a == "--data-dir") {
      if (!value(o.dataDir)) return std::nullopt;
    } else if (a == "--assets") {
      if (!value(o.assets)) return std::nullopt;
    } else if (a == "--scene") {
      if (!value(o.scene)) return std::nullopt;
    } else {
      error = "unknown option '" + a + "'";
      return std::nullopt;
    }
  }
  return o;
}

}  // namespace app
