// How much memory a drawn picture takes: on a software renderer its pixels
// live once, in its texture, and come back to the image whenever the texture
// goes first; the allocator returns freed pictures to the system.

#include <SDL.h>
#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "engine/core/sanitizer.h"
#include "engine/host/allocator.h"
#include "engine/render/sprite.h"

using namespace engine;

namespace {

#if ZARN_ADDRESS_SANITIZER
constexpr bool kOwnAllocator = true;  // the sanitizer's allocator: glibc's figures say nothing
#else
constexpr bool kOwnAllocator = false;
#endif

// Bytes the C library's allocator holds for the program, in blocks of the
// heap and in mappings of their own.
std::size_t AllocatedBytes() {
  struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
}

// A software frame buffer, as the headless host draws into.
struct SoftwareTarget {
  SoftwareTarget() {
    surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
    renderer = SDL_CreateSoftwareRenderer(surface);
  }
  ~SoftwareTarget() {
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
  }
  // Draws `image` unscaled at the origin and reads the pixel at (x, y) (top-left origin).
  Uint32 DrawAndRead(TextureCache& cache, const std::shared_ptr<const SpriteImage>& image, int x, int y) const {
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_Rect dst{0, 0, image->width(), image->height()};
    SDL_RenderCopy(renderer, cache.Get(image), nullptr, &dst);
    SDL_RenderFlush(renderer);
    Uint32 v = 0;
    std::memcpy(&v, static_cast<const Uint8*>(surface->pixels) + y * surface->pitch + x * 4, 4);
    return v & 0xFFFFFFu;
  }
  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
};

// Four quadrants of distinct colours, 48 pixels a side; the bottom-right one
// half transparent.
std::shared_ptr<SpriteImage> Quadrants() {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 48, 48, 32, SDL_PIXELFORMAT_ARGB8888);
  const Uint32 colours[4] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0x80FFFF00u};
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 48; ++x)
      std::memcpy(static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4, &colours[(y / 24) * 2 + x / 24], 4);
  return std::make_shared<SpriteImage>(s, "quadrants");
}

// Regression: every drawn picture was held twice, decoded in the image and
// copied into its texture (a third of the game's peak memory).
TEST(TextureMemory, SoftwareTextureHoldsTheOnlyCopyOfAPicture) {
  if (kOwnAllocator) GTEST_SKIP() << "the allocator's figures are the sanitizer's";
  SoftwareTarget target;
  TextureCache cache(target.renderer);
  const std::size_t pictureBytes = 512 * 512 * 4;
  auto image = SpriteImage::Solid(512, 512, {10, 20, 30, 255});
  const std::size_t before = AllocatedBytes();
  ASSERT_NE(cache.Get(image), nullptr);
  const std::size_t after = AllocatedBytes();
  EXPECT_LT(after, before + pictureBytes / 4) << "the texture copied the picture";
  EXPECT_EQ(image->GetPixel(100, 100), (Color32{10, 20, 30, 255}));
}

// The image reads its pixels from the texture, gets them back when the
// texture goes (purged or cleared with the image alive, or a second
// renderer's copy), and draws the same wherever its pixels are.
TEST(TextureMemory, PicturePixelsOutliveEveryTextureTheyLivedIn) {
  SoftwareTarget first, second;
  auto image = Quadrants();
  auto cache = std::make_unique<TextureCache>(first.renderer);
  TextureCache other(second.renderer);
  EXPECT_EQ(first.DrawAndRead(*cache, image, 36, 12), 0x00FF00u);
  EXPECT_EQ(second.DrawAndRead(other, image, 12, 36), 0x0000FFu) << "a second renderer draws from its own copy";
  cache->Purge();  // the image lives: its texture stays
  EXPECT_EQ(cache->size(), 1u);
  EXPECT_EQ(first.DrawAndRead(*cache, image, 12, 12), 0xFF0000u);

  cache.reset();
  EXPECT_EQ(image->GetPixel(10, 10), (Color32{0, 0, 255, 255})) << "bottom-left, read back after the texture went";
  EXPECT_EQ(second.DrawAndRead(other, image, 12, 12), 0xFF0000u);
  EXPECT_EQ(image->GetPixel(40, 10), (Color32{255, 255, 0, 128})) << "bottom-right, its alpha kept";
  TextureCache again(first.renderer);
  EXPECT_EQ(first.DrawAndRead(again, image, 36, 36), 0x7F7F00u) << "half yellow over black, as SDL blends it";
  again.Clear();
  EXPECT_EQ(image->GetPixel(40, 10), (Color32{255, 255, 0, 128}));
  EXPECT_EQ(image->GetPixel(40, 40), (Color32{0, 255, 0, 255}));
}

// Regression: after the first large block was freed, glibc served pictures
// from its heap, where freed ones never went back to the system, so the
// resident size stayed at its highest point.
TEST(TextureMemory, LargeBlocksStayReturnableAfterALargerOneIsFreed) {
  if (kOwnAllocator) GTEST_SKIP() << "the allocator is the sanitizer's";
  KeepLargeBlocksReturnable();
  void* large = std::malloc(8 << 20);
  ASSERT_NE(large, nullptr);
  std::memset(large, 1, 8 << 20);
  std::free(large);
  const std::size_t mappedBefore = mallinfo2().hblkhd;
  void* picture = std::malloc(1 << 20);
  ASSERT_NE(picture, nullptr);
  EXPECT_GE(mallinfo2().hblkhd, mappedBefore + (1 << 20)) << "a picture-sized block came from the heap";
  std::free(picture);
  EXPECT_EQ(mallinfo2().hblkhd, mappedBefore);
}

}  // namespace
