/*
 * Draws the engine's frames in software into a surface in memory, with no window, and compares the
 * pixels with a reference image. The constructor stacks the engine's renderer and the UI renderer
 * on an SDL renderer that draws into that surface, and the pixel reads take from the same surface.
 * Whole-frame and region checks both end in Compare, which counts the pixels outside the
 * tolerance. With ZARN_UPDATE_UI_REFERENCE set, the whole-frame check writes the reference instead
 * and the region check is skipped.
 */
#include "support/headless_frame.h"

#include <SDL_image.h>

#include <cstdlib>

#include "engine/render/renderer.h"
#include "engine/ui/ui_renderer.h"

namespace testing_support {

HeadlessFrame::HeadlessFrame(engine::Engine& engine, int width, int height) {
  // At and Compare unpack pixels by this format's bit positions, so a change here must be made
  // there too.
  m_Surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  m_Sdl = SDL_CreateSoftwareRenderer(m_Surface);
  m_Renderer = std::make_unique<engine::Renderer>(engine);
  m_Renderer->SetTarget(m_Sdl, m_Surface);
  m_Ui = std::make_unique<engine::UiRenderer>(*m_Renderer);
}

HeadlessFrame::~HeadlessFrame() {
  // Textures belong to the SDL renderer and go before it.
  m_Ui.reset();
  m_Renderer.reset();
  // The SDL renderer draws into the surface, so it is destroyed while the surface still exists.
  SDL_DestroyRenderer(m_Sdl);
  SDL_FreeSurface(m_Surface);
}

// The point must lie inside the surface. Rows are stepped in bytes by the pitch, which may exceed
// width * 4. A pixel 0xFF336699 gives red 0x33, green 0x66, blue 0x99; alpha is reported as 255
// whatever is stored.
engine::Color32 HeadlessFrame::At(int x, int y) const {
  auto* row = static_cast<const std::uint8_t*>(m_Surface->pixels) + y * m_Surface->pitch;
  std::uint32_t p = reinterpret_cast<const std::uint32_t*>(row)[x];
  return {static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8), static_cast<std::uint8_t>(p), 255};
}

// The tolerance is inclusive and applies to each channel alone: with 2, a red of 100 matches 102
// but not 103. Alpha is ignored.
bool HeadlessFrame::Near(engine::Color32 a, engine::Color32 b, int tolerance) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

HeadlessFrame::Comparison HeadlessFrame::CompareWithReference(const std::filesystem::path& reference,
                                                              int tolerance) const {
  // Being set is enough, even to "0" or to nothing.
  if (std::getenv("ZARN_UPDATE_UI_REFERENCE")) {
    Comparison c;
    std::filesystem::create_directories(reference.parent_path());
    if (IMG_SavePNG(m_Surface, reference.string().c_str()) != 0) c.error = IMG_GetError();
    c.written = c.error.empty();
    return c;
  }
  return Compare(reference, SDL_Rect{0, 0, m_Surface->w, m_Surface->h}, tolerance);
}

HeadlessFrame::Comparison HeadlessFrame::CompareRegionWithReference(const std::filesystem::path& reference,
                                                                    SDL_Rect region, int tolerance) const {
  // A reference holds a whole frame, so a region has nothing to write.
  if (std::getenv("ZARN_UPDATE_UI_REFERENCE")) {
    Comparison c;
    c.skipped = true;
    return c;
  }
  const SDL_Rect whole{0, 0, m_Surface->w, m_Surface->h};
  SDL_Rect clipped{};
  // A region partly outside is cut to the frame: x 600, width 100 on a 640-wide frame leaves width
  // 40. One wholly outside is an error, since comparing no pixels would find no difference.
  if (!SDL_IntersectRect(&region, &whole, &clipped)) {
    Comparison c;
    c.error = "the region " + std::to_string(region.x) + "," + std::to_string(region.y) + " " +
              std::to_string(region.w) + "x" + std::to_string(region.h) + " lies outside the frame";
    return c;
  }
  return Compare(reference, clipped, tolerance);
}

HeadlessFrame::Comparison HeadlessFrame::Compare(const std::filesystem::path& reference, const SDL_Rect& region,
                                                 int tolerance) const {
  Comparison c;
  SDL_Surface* loaded = IMG_Load(reference.string().c_str());
  if (!loaded) {
    c.error = reference.string() + " is missing; run with ZARN_UPDATE_UI_REFERENCE=1 to make it";
    return c;
  }
  // A PNG may load in another pixel layout; converting it lets the shifts below match those in At.
  SDL_Surface* ref = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  // Sizes must agree even for a region, because the same coordinates index both images.
  if (ref->w != m_Surface->w || ref->h != m_Surface->h) {
    c.error = reference.string() + " is " + std::to_string(ref->w) + "x" + std::to_string(ref->h) + ", the frame " +
              std::to_string(m_Surface->w) + "x" + std::to_string(m_Surface->h);
    SDL_FreeSurface(ref);
    return c;
  }
  c.total = region.w * region.h;
  for (int y = region.y; y < region.y + region.h; ++y) {
    auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(ref->pixels) + y * ref->pitch);
    for (int x = region.x; x < region.x + region.w; ++x) {
      std::uint32_t p = row[x];
      engine::Color32 want{static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8),
                           static_cast<std::uint8_t>(p), 255};
      if (!Near(At(x, y), want, tolerance)) ++c.different;
    }
  }
  SDL_FreeSurface(ref);
  return c;
}

}  // namespace testing_support
