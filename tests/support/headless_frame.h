#pragma once
// A software frame buffer that the engine's renderer (scene cameras and UI
// canvases) draws into, for rendering tests: pixel reads and comparison with
// a stored picture.

#include <SDL.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/math.h"

namespace engine {
class Engine;
class Renderer;
class UiRenderer;
}  // namespace engine

namespace testing_support {

class HeadlessFrame {
 public:
  HeadlessFrame(engine::Engine& engine, int width, int height);
  ~HeadlessFrame();
  HeadlessFrame(const HeadlessFrame&) = delete;
  HeadlessFrame& operator=(const HeadlessFrame&) = delete;

  SDL_Surface* surface() const { return m_Surface; }
  engine::Renderer& renderer() const { return *m_Renderer; }
  engine::UiRenderer& ui() const { return *m_Ui; }

  // Pixel in target coordinates (origin top-left), alpha always 255.
  engine::Color32 At(int x, int y) const;
  static bool Near(engine::Color32 a, engine::Color32 b, int tolerance = 6);

  struct Comparison {
    bool written = false;  // ZARN_UPDATE_UI_REFERENCE was set: the picture was stored instead
    bool skipped = false;  // ZARN_UPDATE_UI_REFERENCE was set: a region compares nothing
    std::string error;     // a missing picture, another size, or a failed write
    int different = 0;     // pixels with a channel further than the tolerance
    int total = 0;
  };
  // Compares the frame with the PNG at `reference` (or stores the frame
  // there when the environment variable ZARN_UPDATE_UI_REFERENCE is set).
  Comparison CompareWithReference(const std::filesystem::path& reference, int tolerance) const;
  // The same comparison limited to `region` (target coordinates, origin
  // top-left, clipped to the frame), for small parts of the picture, such as
  // page marks, that a whole-frame allowance would never notice. Pictures are
  // stored only by whole-frame comparisons: while ZARN_UPDATE_UI_REFERENCE is
  // set a region comparison reads nothing and reports `skipped`.
  Comparison CompareRegionWithReference(const std::filesystem::path& reference, SDL_Rect region, int tolerance) const;

 private:
  Comparison Compare(const std::filesystem::path& reference, const SDL_Rect& region, int tolerance) const;

  SDL_Surface* m_Surface = nullptr;
  SDL_Renderer* m_Sdl = nullptr;
  std::unique_ptr<engine::Renderer> m_Renderer;
  std::unique_ptr<engine::UiRenderer> m_Ui;
};

}  // namespace testing_support
