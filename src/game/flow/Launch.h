#pragma once
// The game's launch class, named by the shipped "ZREngineConfig" record
// (module "Game", class "Launch"). Its StartUp turns the framework into this
// game: managers, tables and the player record.

#include <string>

#include "framework/ZRLaunchApp.h"

namespace engine {
class TypeRegistry;
}

class Launch : public Zarn::ZRLaunchApp {
 public:
  static constexpr const char* kModule = "Game";
  // Deciphers the plug-in configurations; a build setting.
  static inline const std::string Key = ZARN_PLUGIN_KEY;

  void StartUp() override;
  // The player asked for the next level after the last one.
  void Func();

 private:
  void _initUI();
  void _initEscapeX();
  void _initRes();
  void _initCfg();
  void _initChannel();
};

// Registers the game's types (the launch class and every game component).
void RegisterGameTypes(engine::TypeRegistry& r);
