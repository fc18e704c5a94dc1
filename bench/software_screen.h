#pragma once
// An engine of the game's 640 x 1136 screen beside a software renderer over a
// frame buffer of that size, as the headless host draws: what the UI drawing
// benchmarks draw into. Declare it before the Renderer that draws into it.

#include <SDL.h>

#include <cstdlib>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/host/engine_setup.h"

namespace bench_support {

struct SoftwareScreen {
  static constexpr int kWidth = 640;
  static constexpr int kHeight = 1136;

  engine::Engine eng{Settings()};
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);

  SoftwareScreen() { engine::RegisterEngine(eng); }
  ~SoftwareScreen() {
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
  }
  SoftwareScreen(const SoftwareScreen&) = delete;
  SoftwareScreen& operator=(const SoftwareScreen&) = delete;

 private:
  static engine::EngineSettings Settings() {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    engine::Log::SetConsoleEnabled(false);
    engine::EngineSettings settings;
    settings.screenWidth = kWidth;
    settings.screenHeight = kHeight;
    return settings;
  }
};

}  // namespace bench_support
