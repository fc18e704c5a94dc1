#pragma once
// The drawing of textured, coloured quads and triangles for the scene and the
// UI. On a software renderer, SDL's triangle path works pixel by pixel with
// general blending and is slow, so quads that allow it take faster routes:
//  - an upright, unscaled, unmirrored quad in plain white is copied straight
//    from its texture (without blending when texture and colour are opaque),
//    and an opaque plain colour is filled;
//  - any other quad that is a parallelogram (turned, scaled, mirrored, tinted,
//    faded, or a plain colour that is not opaque) covers the pixels whose
//    centres lie inside its corners cut to whole pixels (as SDL's triangles
//    would cover them), each showing the texel under its centre times the
//    colour (quad_raster.h). Where the batch knows the surface the renderer
//    draws into (SetTargetSurface: the headless host's frame buffer) and SDL
//    draws into it unscaled (no target texture, no scale), such a quad of up
//    to kDirectMaxPixels (its bounds on the target) is blended straight into
//    it, row by row, with the arithmetic SDL's copy of
//    the quad's own pixels would use: per pixel by each pixel's alpha, or,
//    for a quad that covers its whole rectangle at one alpha, as SDL blends
//    an opaque texture at a constant alpha; under the renderer's clip
//    rectangle and offset by its viewport, after the triangles waiting here
//    and SDL's own queue. Its cost follows the pixels it covers;
//  - a larger quad (few are drawn, and SDL copies kept pixels faster than
//    they are worked out again), any such quad on another software target (a
//    window, a target texture, a scaled viewport) and one reaching beyond the
//    row walk's reach is drawn once into pixels of its own, cached while it keeps being
//    drawn the same, and copied unscaled by SDL from there (one alpha over
//    the whole quad goes through SDL's constant-alpha blend; a block of
//    opaque texels in the middle is copied without blending, and only the
//    frame around it blended). Both routes leave the same pixels;
//  - everything else goes through SDL_RenderGeometry, one call per run of
//    triangles that share a texture.
// Hardware renderers draw every triangle through SDL_RenderGeometry.
// The drawing order is kept whatever the route, and the renderer's clip
// rectangle holds for all (triangles waiting for a flush keep the one they
// were added under).
//
// The cache (for the targets the batch cannot draw into itself): drawn quads
// are found again by a hash of what makes their pixels (the image's
// id, the corners cut to whole pixels with their colours and texture
// coordinates; for a quad the target's edge cuts, also the target's size) and
// compared in full on a hit. A quad wholly on the target is kept from its own
// top-left corner, so that it is found again when it moves by whole pixels and
// its copies elsewhere share it. They are kept in order of last use; a frame
// touches only the entries it draws and the ones it lets go (those not drawn
// for a while, and the least recently drawn once their pixels pass the budget,
// a few screens' worth), so its cost follows what it draws, not what is cached.
// Quads drawn in the current frame are never let go to make room: past the
// budget a quad is drawn into scratch pixels each frame instead of being kept,
// and what is kept keeps being found.

#include <SDL.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class SpriteImage;
class TextureCache;
struct DirectTarget;

// The copy that draws an upright quad: a texel rectangle onto a pixel
// rectangle, scaled and mirrored as the corners ask.
struct QuadBlit {
  SDL_Rect src{};
  SDL_Rect dst{};
  SDL_RendererFlip flip = SDL_FLIP_NONE;
};

// The copy that draws the quad spanned by `corners` (target pixels, any
// order) over a `textureWidth` x `textureHeight` texture; nothing when the
// quad is turned or skewed, its corners differ in colour, or its texture
// coordinates do not run along its edges. Corners are cut to whole pixels
// towards zero, as SDL's software triangles do. A 0 x 0 texture stands for a
// plain colour: only the destination is worked out.
std::optional<QuadBlit> BlitForQuad(const std::array<SDL_Vertex, 4>& corners, int textureWidth, int textureHeight);

// The blend mode a copy needs: none for an opaque texture drawn opaque.
SDL_BlendMode BlendModeFor(bool opaqueTexture, std::uint8_t alpha);

// A quad drawn into pixels of its own, to be copied unscaled onto the target.
struct BakedQuad {
  SDL_Rect area{};                    // the target pixels it covers
  std::vector<std::uint32_t> pixels;  // ARGB8888, area.w x area.h, transparent outside the quad
  bool opaque = false;                // every pixel of the area has full alpha
  int uniformAlpha = -1;              // the alpha of every pixel of the area when they share one, else -1
  SDL_Rect opaqueCore{};              // an opaque block (area-relative) that needs no blending
};

// Draws the parallelogram `corners` (target pixels, in order around it; cut
// to whole pixels as BlitForQuad does) of `image` (an ARGB8888 surface; null
// for plain white) tinted by the corners' colour: at each pixel whose centre
// lies inside the cut corners, the texel under that centre times the colour,
// the texture laid along the edges from the first corner. Clipped to
// `bounds`. Nothing when the corners are no parallelogram in texture, or in
// place by more than cutting explains, or differ in colour.
std::optional<BakedQuad> BakeQuad(const SDL_Surface* image, const std::array<SDL_Vertex, 4>& corners, SDL_Rect bounds);

class SpriteBatch {
 public:
  SpriteBatch(SDL_Renderer* renderer, TextureCache& textures);
  ~SpriteBatch();
  SpriteBatch(const SpriteBatch&) = delete;
  SpriteBatch& operator=(const SpriteBatch&) = delete;

  // Starts a frame drawn into a `width` x `height` target; drawn quads not
  // seen for a while are forgotten, and the least recently drawn while the
  // cache holds more pixels than its budget.
  void BeginFrame(int width, int height);

  // Corners in target pixels (SDL orientation: y down), in the order
  // bottom-left, bottom-right, top-right, top-left of the quad's texture.
  void AddQuad(const std::shared_ptr<const SpriteImage>& image, const std::array<SDL_FPoint, 4>& corners, Rect uv,
               SDL_Color colour);
  // Triangles (three indices each) over one image, null for plain colour.
  // Two triangles in a row that share a diagonal are drawn as one quad.
  void AddTriangles(const std::shared_ptr<const SpriteImage>& image, const std::vector<SDL_Vertex>& vertices,
                    const std::vector<int>& indices);
  void Flush();

  // The surface the software renderer draws into, when it draws into one it
  // was made over (null: not known). Quads that would be drawn into pixels
  // of their own are then blended straight into it, while SDL draws into the
  // surface unscaled (no target texture, no scale).
  void SetTargetSurface(SDL_Surface* surface);

  // Draws made this frame: SDL's, and quads blended straight into the target
  // surface (each standing for the copy SDL would have made).
  int drawCalls() const { return m_DrawCalls; }
  // Draws that copied a texture or filled a rectangle (or stood for a copy).
  int copies() const { return m_Copies; }
  // Quads drawn into pixels of their own this frame (not found in the cache).
  int baked() const { return m_BakedThisFrame; }
  // Of those, the quads drawn from scratch pixels and not kept: the cache was
  // full of quads drawn this frame.
  int uncached() const { return m_UncachedThisFrame; }
  // Quads drawn from scratch pixels this frame because they were seen for the
  // first time (they are kept when drawn again).
  int firstSeen() const { return m_FirstSeenThisFrame; }
  // Quads covering more target pixels than this (their bounds) are drawn
  // through the cache even where they could be blended straight in.
  static constexpr std::size_t kDirectMaxPixels = 64 * 64;
  // Quads blended straight into the target surface this frame.
  int direct() const { return m_DirectThisFrame; }
  std::size_t cachedQuads() const { return m_Count; }
  std::size_t cachedPixels() const { return m_CachedPixels; }

  // Pixels the drawn quads may hold: kBudgetScreens times the target's
  // pixels unless set here (0 goes back to that).
  static constexpr std::size_t kBudgetScreens = 8;
  void SetPixelBudget(std::size_t pixels);
  std::size_t pixelBudget() const { return m_Budget; }

 private:
  struct BakeKey {
    std::uint64_t image = 0;  // the image's id; 0 for plain colour
    // Cut to whole pixels; from the top-left of their bounds when the target
    // does not clip them, with no target size.
    std::array<SDL_Vertex, 4> corners{};
    int width = 0, height = 0;  // of the target that clips the pixels
  };
  static constexpr std::uint32_t kNone = UINT32_MAX;
  struct Baked {
    BakeKey key;
    std::uint32_t hash = 0;
    // Links in the order of last use; `older` also chains the free entries.
    std::uint32_t newer = kNone, older = kNone;
    SDL_Texture* texture = nullptr;  // null when the quad covers no pixel
    SDL_Rect area{};                 // from the quad's top-left corner when kept from it
    bool opaque = false;
    int uniformAlpha = -1;  // drawn from a texture without alpha, at this alpha
    SDL_Rect opaqueCore{};
    std::uint64_t lastFrame = 0;
    std::size_t pixels = 0;
  };
  // A place of the open-addressed index: the entry's hash and where it is.
  struct Slot {
    std::uint32_t hash = 0;
    std::uint32_t entry = kNone;
  };
  // The renderer's clip rectangle, or none.
  struct Clip {
    bool enabled = false;
    SDL_Rect rect{};
  };
  static bool SameClip(const Clip& a, const Clip& b) {
    return a.enabled == b.enabled && (!a.enabled || SDL_RectEquals(&a.rect, &b.rect));
  }
  // A scratch texture that quads past the budget are drawn through.
  struct Scratch {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
  };
  // True when the quad needed no triangles (drawn another way, or invisible).
  bool TryQuad(const std::shared_ptr<const SpriteImage>& image, const std::array<SDL_Vertex, 4>& corners);
  // The quad's pixels, and where to draw them: `at` plus their area.
  const Baked* FindOrBake(const std::shared_ptr<const SpriteImage>& image, const std::array<SDL_Vertex, 4>& corners,
                          SDL_Point& at);
  void Copy(SDL_Texture* texture, const SDL_Rect* src, const SDL_Rect& dst, SDL_Color colour, SDL_BlendMode mode);
  // An unscaled, unmodulated copy whose texels inside `core` are opaque: the
  // core is copied without blending and only the frame around it blended.
  void CopyAroundCore(SDL_Texture* texture, const SDL_Rect& src, const SDL_Rect& dst, const SDL_Rect& core);
  void UseTexture(SDL_Texture* texture);
  // Where SDL would copy onto the target surface now; false when SDL would
  // not draw into it pixel for pixel.
  bool DirectTargetNow(DirectTarget& target) const;
  // The quad blended straight into the target surface: true when drawn (or
  // invisible), false when only triangles draw it, none when the surface
  // cannot take it now.
  std::optional<bool> DrawDirect(const std::shared_ptr<const SpriteImage>& image,
                                 const std::array<SDL_Vertex, 4>& corners);
  Clip CurrentClip() const;
  static std::uint32_t HashOf(const BakeKey& key);
  static bool SameKey(const BakeKey& a, const BakeKey& b);
  std::uint32_t Find(const BakeKey& key, std::uint32_t hash) const;
  void Index(std::uint32_t entry);
  void Unindex(std::uint32_t entry);
  void MakeNewest(std::uint32_t entry);
  void Unlink(std::uint32_t entry);
  void EvictOldest();
  void UpdateBudget();
  // The scratch texture of `format`, at least `width` x `height`; null when
  // it cannot be made.
  SDL_Texture* ScratchTexture(Uint32 format, int width, int height);

  SDL_Renderer* m_Renderer;
  TextureCache& m_Textures;
  bool m_CopyPath = false;
  SDL_Surface* m_Surface = nullptr;  // the target's pixels, when known
  SDL_Rect m_Bounds{};
  std::uint64_t m_Frame = 0;
  SDL_Texture* m_Texture = nullptr;  // of the triangles waiting to be drawn
  Clip m_Clip;                       // that they were added under
  std::vector<SDL_Vertex> m_Vertices;
  std::vector<int> m_Indices;
  // The drawn quads sit in one array, found through an index of a few bytes
  // a place (a power of two of places, at most half of them taken), so that
  // finding one costs about one look at memory beside the quad's own.
  std::vector<Baked> m_Entries;
  std::vector<Slot> m_Slots;
  std::uint32_t m_Newest = kNone, m_Oldest = kNone, m_FreeEntries = kNone;
  std::size_t m_Count = 0;
  std::size_t m_CachedPixels = 0;
  std::size_t m_Budget = 0;
  std::size_t m_BudgetOverride = 0;
  std::vector<std::uint32_t> m_Pixels;  // where quads are drawn before they become textures
  SDL_Texture* m_Temporary = nullptr;   // of a large quad not kept, freed once drawn
  Baked m_Uncached;                     // the last quad drawn past the budget or seen for the first time
  // Quads missed lately, by hash (one place per hash, the last one wins): a
  // quad is kept from the second frame it is drawn in within kKeepFrames, so
  // that quads drawn once (an animation's every frame, a scaling glow) never
  // fill the cache and hold memory.
  struct Sighting {
    std::uint32_t hash = 0;
    std::uint64_t frame = 0;  // 0: never
  };
  static constexpr std::size_t kSightings = 1 << 14;
  std::vector<Sighting> m_Sightings;
  Scratch m_Scratch[2];  // with and without alpha
  int m_DrawCalls = 0;
  int m_Copies = 0;
  int m_BakedThisFrame = 0;
  int m_UncachedThisFrame = 0;
  int m_FirstSeenThisFrame = 0;
  int m_DirectThisFrame = 0;
};

}  // namespace engine
