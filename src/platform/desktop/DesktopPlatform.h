#pragma once
// Everything the desktop puts where a phone has its native side, installed
// by one call: the in-process stand-ins for the native dialogs, for the
// plug-in SDK ("com.zarn.zrpluginsdk.ZRPluginSDK" with its listener
// interface "com.zarn.zrpluginsdk.ZRADSListener"), for the Java runtime
// classes the plug-in layer builds, and for the engine's player class; and a
// log line for every link the engine opens. A phone build installs its JNI
// backend in this one place instead.
//
// The plug-in (docs/plugins.md): ads drawn in the game, loading after a
// delay and calling back from a thread of their own; analytics appended to
// a log in the data folder; the exit flow asking with a native dialog; the
// channel name from the settings.

#include <string>

namespace engine {
class Engine;
}

namespace Zarn {

struct DesktopPlatformSettings {
  // What the plug-in reports as the store channel; "desktop" has the
  // default channel table.
  std::string channelName = "desktop";
};

// Registers (again: replaces) every stand-in and wraps the engine's link
// opener. Install after the host has set its opener.
void InstallDesktopPlatform(engine::Engine& engine, const DesktopPlatformSettings& settings = {});

// Stops the plug-in's callback thread; call before the engine goes.
void ShutdownDesktopPlatform();

// The settings in use.
const DesktopPlatformSettings& DesktopSettings();

}  // namespace Zarn
