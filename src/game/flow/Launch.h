#pragma once
// The game's launch class, named by the shipped "ZREngineConfig" record
// (module "Game", class "Launch").

#include "framework/ZRLaunchApp.h"

namespace engine {
class TypeRegistry;
}

class Launch : public Zarn::ZRLaunchApp {
 public:
  static constexpr const char* kModule = "Game";
  void StartUp() override;

 private:
  void _initEscapeX();
};

// Registers the game's types (the launch class and every game component).
void RegisterGameTypes(engine::TypeRegistry& r);
