#pragma once
// The pixels of a tinted parallelogram of texels, found row by row: for
// each row the span of pixels whose centres lie inside the quad's corners
// (cut to whole pixels) comes from its four edges in whole numbers, and the
// texel under each pixel centre from fixed-point steps along the span. One
// walk serves both ways the sprite batch draws such a quad on a software
// renderer: into pixels of its own (to be copied by SDL), and straight into
// the frame buffer, blended as SDL's copy of those pixels would blend them.
// Both make the same pixels wherever the quad lies and whatever clips it:
// every value a pixel gets follows from its own position alone.

#include <SDL.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace engine {

// A quad's corners cut to whole pixels (towards zero, as SDL's software
// triangles do) once they are known to make a parallelogram in place (by
// what cutting explains) and in texture, of one colour.
struct CutQuad {
  std::array<SDL_Vertex, 4> corners{};
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // the cut corners' bounds
};
std::optional<CutQuad> CutParallelogram(const SDL_Surface* image, const std::array<SDL_Vertex, 4>& corners);

// Corners within this many pixels of the origin keep the row walk's whole
// numbers exact; a quad reaching farther is drawn the slow way.
constexpr int kQuadWalkReach = 1 << 20;
bool WithinWalkReach(const CutQuad& quad);

// What drawing a quad into pixels of its own finds besides them.
struct QuadPixelsInfo {
  SDL_Rect area{};        // the pixels of `bounds` under the cut corners' bounds
  bool opaque = false;    // every pixel of the area has full alpha
  int uniformAlpha = -1;  // the alpha of every pixel of the area when they share one, else -1
};

// The quad (within reach) of `image` (ARGB8888, or null for plain white),
// tinted by its colour, into `pixels` (resized to the area, transparent
// outside the quad), over the part of its bounds inside `bounds`.
QuadPixelsInfo WalkQuadInto(const SDL_Surface* image, const CutQuad& quad, SDL_Rect bounds,
                            std::vector<std::uint32_t>& pixels);

// A frame buffer the quad is blended into: ARGB8888 pixels, `pitch` of them
// a row; a pixel (x, y) of the quad lands at (x + offset.x, y + offset.y),
// and only pixels landing inside `clip` change.
struct DirectTarget {
  std::uint32_t* pixels = nullptr;
  std::ptrdiff_t pitch = 0;
  SDL_Point offset{};
  SDL_Rect clip{};
};

// How the quad was blended.
enum class DirectBlend {
  None,      // it leaves every pixel as it was
  PerPixel,  // each pixel by its own alpha
  Uniform,   // the whole area at one alpha
};

// The quad (within reach) blended into `target` with the arithmetic of
// SDL's software copy of the pixels WalkQuadInto makes for the same
// `bounds`: where those share one alpha over the whole area, as SDL blends
// an opaque texture at a constant alpha (the batch copies them so);
// otherwise per pixel, as SDL blends a texture with alpha. `opaqueTexels`
// says every texel of `image` has full alpha.
DirectBlend BlendQuadInto(const SDL_Surface* image, bool opaqueTexels, const CutQuad& quad, SDL_Rect bounds,
                          const DirectTarget& target);

// SDL's software blends of one source pixel over a destination pixel (both
// ARGB8888), bit for bit (the tests hold them against SDL's own for every
// alpha, source and destination value): a pixel with alpha of its own, and
// an opaque pixel at a constant alpha `alpha` (1 to 254), which leaves the
// destination opaque.
std::uint32_t BlendPixelAlpha(std::uint32_t src, std::uint32_t dst);
std::uint32_t BlendConstantAlpha(std::uint32_t src, std::uint32_t dst, std::uint32_t alpha);

}  // namespace engine
