#pragma once
// Sprites: a rectangle of a decoded image with a pivot and a scale in pixels
// per world unit. Images come from PNG or SVG files; an SVG is rasterised at
// its own size (1 pixel per design pixel). The decoded surface is kept, so
// that any SDL renderer (a window's or a headless software one) can make its
// own texture from it through a TextureCache.
//
// Rectangles are in image pixels with the origin at the bottom-left corner;
// the pivot is normalised over the rectangle, (0.5, 0.5) being its centre.
//
// A file "<path>.sprite.json" beside the image may set
//   {"pivot": [x, y], "pixelsPerUnit": 100, "rect": [x, y, width, height]}
// (vectors also as {"x": .., "y": ..}, the rect also as {"x", "y", "width", "height"}).

#include <atomic>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include <SDL_rect.h>

#include <cstdint>

#include "engine/core/math.h"

struct SDL_Surface;
struct SDL_Texture;
struct SDL_Renderer;

namespace engine {

class Resources;

// Pictures wider or taller than this are refused before they are decoded:
// several times any screen the game runs on (64 MB of pixels at most).
inline constexpr int kMaxPictureSide = 4096;
// Picture files larger than this are refused before they are read.
inline constexpr std::uintmax_t kMaxPictureFileBytes = 64u << 20;

// Decoded pixels, shared by every sprite cut from them. Owns the surface,
// which is always 32-bit ARGB.
//
// On a software renderer a texture is itself a surface in this process's
// memory, so keeping the decoded surface beside it would hold every drawn
// picture twice. There the texture cache moves the pixels into the texture
// and the image reads them there (`surface()` then views the texture's
// pixels); before the texture goes, the cache gives the pixels back.
class SpriteImage {
 public:
  // Takes ownership of `surface` (converted to ARGB when needed); throws
  // std::runtime_error for a null surface.
  SpriteImage(SDL_Surface* surface, std::string source);
  ~SpriteImage();
  SpriteImage(const SpriteImage&) = delete;
  SpriteImage& operator=(const SpriteImage&) = delete;

  // Decodes a PNG or SVG file; throws std::runtime_error with the problem.
  // Only regular files are read; a picture beyond kMaxPictureSide (the PNG's
  // header, the SVG's declared size: see svg_dashes.h) or a file beyond
  // kMaxPictureFileBytes is refused before decoding, as is an SVG that
  // declares no size.
  static std::shared_ptr<SpriteImage> Load(const std::filesystem::path& file);
  // A plain image of one colour (placeholders, tests, UI fills).
  static std::shared_ptr<SpriteImage> Solid(int width, int height, Color32 colour, std::string source = "solid");

  SDL_Surface* surface() const { return m_Surface; }
  int width() const;
  int height() const;
  const std::string& source() const { return m_Source; }
  // Pixel with the origin at the bottom-left; transparent black outside.
  Color32 GetPixel(int x, int y) const;
  // Every pixel has full alpha: the image may be copied without blending.
  // Decided once from the pixels when the image is made.
  bool opaque() const { return m_Opaque; }
  // A block of opaque pixels around the image's middle (top-left origin, as
  // textures use), which may be copied without blending; empty when there is
  // none worth copying apart.
  const SDL_Rect& opaqueCore() const { return m_OpaqueCore; }
  // Never shared by two images of one process (counted from 1), unlike the
  // address, which a new image may take over from a freed one: caches of
  // what was drawn from an image key by this.
  std::uint64_t id() const { return m_Id; }

  // The texture whose pixels the image reads, if any (see TextureCache).
  const SDL_Texture* pixelsIn() const { return m_PixelsIn; }

 private:
  static std::uint64_t NextId() {
    static std::atomic<std::uint64_t> s_Next{0};
    return s_Next.fetch_add(1, std::memory_order_relaxed) + 1;
  }

  std::uint64_t m_Id = NextId();
  friend class TextureCache;
  // Frees the image's own pixels and reads `pixels` (the same picture, of
  // `pitch` bytes a row, owned by `texture`) from now on; false (and nothing
  // changed) when no surface can be made over them.
  bool MovePixelsTo(const SDL_Texture* texture, void* pixels, int pitch) const;
  // Copies the pixels back out of the texture before it is destroyed.
  void TakePixelsBack() const;

  // Mutable: where the pixels live changes nothing that readers see.
  mutable SDL_Surface* m_Surface = nullptr;
  mutable const SDL_Texture* m_PixelsIn = nullptr;
  std::string m_Source;
  bool m_Opaque = false;
  SDL_Rect m_OpaqueCore{};
};

struct SpriteSettings {
  Vec2 pivot{0.5f, 0.5f};
  float pixelsPerUnit = 100;
  std::optional<Rect> rect;  // the whole image when absent
};

class Sprite {
 public:
  // Throws std::invalid_argument for a null image, a non-positive scale or a
  // rectangle outside the image.
  Sprite(std::shared_ptr<const SpriteImage> image, std::string name, const SpriteSettings& settings = {});

  // Loads `file` and its optional side file; throws std::runtime_error with
  // the problem (naming the side file when the problem is there).
  static std::shared_ptr<Sprite> LoadFile(const std::filesystem::path& file, std::string name);
  static std::shared_ptr<Sprite> Solid(int width, int height, Color32 colour, std::string name = "solid",
                                       const SpriteSettings& settings = {});

  const std::string& name() const { return m_Name; }
  const std::shared_ptr<const SpriteImage>& image() const { return m_Image; }
  Rect rect() const { return m_Rect; }
  Vec2 pivot() const { return m_Pivot; }
  // The pivot in pixels from the rectangle's bottom-left corner.
  Vec2 pivotPixels() const { return {m_Pivot.x * m_Rect.width, m_Pivot.y * m_Rect.height}; }
  float pixelsPerUnit() const { return m_PixelsPerUnit; }
  // Size in world units.
  Vec2 size() const { return {m_Rect.width / m_PixelsPerUnit, m_Rect.height / m_PixelsPerUnit}; }
  // Local corners in world units around the pivot: min (bottom-left), max (top-right).
  Vec2 localMin() const;
  Vec2 localMax() const;
  // Texture coordinates (0..1, top-left origin as textures use) of the rectangle.
  Rect uvRect() const;

 private:
  std::shared_ptr<const SpriteImage> m_Image;
  std::string m_Name;
  Rect m_Rect;
  Vec2 m_Pivot;
  float m_PixelsPerUnit;
};

// Whether every pixel of an ARGB8888 surface has full alpha.
bool IsOpaque(const SDL_Surface& surface);
// The opaque block of ARGB8888 pixels (`pitch` in pixels) grown from the
// longest opaque run of the middle row, up and down while its rows stay
// opaque; empty when it would cover less than a quarter of the image.
SDL_Rect FindOpaqueCore(const std::uint32_t* pixels, int width, int height, int pitch);

// Textures of one SDL renderer, made on first use from the images' surfaces.
// Must be destroyed (or cleared) before its renderer. On a software renderer
// an image's pixels move into its texture (see SpriteImage) and move back
// when the texture is freed while the image lives on.
class TextureCache {
 public:
  explicit TextureCache(SDL_Renderer* renderer);
  ~TextureCache() { Clear(); }
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  SDL_Renderer* renderer() const { return m_Renderer; }
  // Null (reported once per image) when the renderer cannot make the texture.
  SDL_Texture* Get(const std::shared_ptr<const SpriteImage>& image);
  SDL_Texture* Get(const Sprite& sprite) { return Get(sprite.image()); }
  // Frees the textures of images nothing refers to any more.
  void Purge();
  void Clear();
  std::size_t size() const { return m_Entries.size(); }

 private:
  struct Entry {
    std::weak_ptr<const SpriteImage> image;
    SDL_Texture* texture = nullptr;
  };
  SDL_Texture* MakeTexture(const SpriteImage& image);
  // Destroys the texture, first giving a living image its pixels back.
  static void Release(Entry& entry);

  SDL_Renderer* m_Renderer;
  bool m_MovePixels = false;  // a software renderer: textures are plain memory
  std::unordered_map<const SpriteImage*, Entry> m_Entries;
};

// Registers the sprite loader (.svg, .png) and reads the project's sorting
// layers from the resource root.
void RegisterRenderResources(Resources& resources);

}  // namespace engine
