// Quads blended straight into a software renderer's surface must leave
// exactly the pixels SDL's copies of the same quads drawn into pixels of
// their own leave: the blends against SDL itself for every source alpha,
// source value and destination value, and whole quads drawn both ways.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/render/quad_raster.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_batch.h"

using namespace engine;

namespace {

std::uint32_t* DirectPixels(SDL_Surface* s) { return static_cast<std::uint32_t*>(s->pixels); }

// A 256 x 256 software target and a texture of its renderer.
struct BlendRig {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 256, 256, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
  ~BlendRig() {
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
  }
  SDL_Texture* Texture(Uint32 format, const std::vector<std::uint32_t>& pixels) const {
    SDL_Texture* t = SDL_CreateTexture(sdl, format, SDL_TEXTUREACCESS_STATIC, 256, 256);
    SDL_UpdateTexture(t, nullptr, pixels.data(), 256 * 4);
    return t;
  }
  void Copy(SDL_Texture* t) const {
    SDL_RenderCopy(sdl, t, nullptr, nullptr);
    SDL_RenderFlush(sdl);
  }
};

std::string Hex(std::uint32_t v) {
  char text[16];
  std::snprintf(text, sizeof text, "%08x", v);
  return text;
}

// Every source alpha (row) and source value (column, in each channel) over
// every destination value (one copy each; its alpha too): SDL's blend of a
// texture with alpha of its own.
TEST(DirectBlendTest, PixelAlphaIsSdlsBlendForEveryAlphaSourceAndDestination) {
  BlendRig rig;
  std::vector<std::uint32_t> src(256 * 256);
  for (std::uint32_t a = 0; a < 256; ++a)
    for (std::uint32_t v = 0; v < 256; ++v) src[a * 256 + v] = a << 24 | v << 16 | (255 - v) << 8 | (v ^ 0x5Au);
  SDL_Texture* texture = rig.Texture(SDL_PIXELFORMAT_ARGB8888, src);
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  long wrong = 0;
  std::string first;
  for (std::uint32_t d = 0; d < 256; ++d) {
    const std::uint32_t dst = d << 24 | (d ^ 0xA5u) << 16 | d << 8 | (255 - d);
    std::fill_n(DirectPixels(rig.surface), 256 * 256, dst);
    rig.Copy(texture);
    for (std::size_t i = 0; i < src.size(); ++i) {
      const std::uint32_t sdl = DirectPixels(rig.surface)[i], ours = BlendPixelAlpha(src[i], dst);
      if (sdl != ours && wrong++ == 0)
        first = Hex(src[i]) + " over " + Hex(dst) + ": SDL " + Hex(sdl) + ", ours " + Hex(ours);
    }
  }
  EXPECT_EQ(wrong, 0) << "first: " << first;
  SDL_DestroyTexture(texture);
}

// Every constant alpha SDL blends at (0 and 255 are no blend) over every
// source value (column) and destination value (row), in each channel: SDL's
// blend of an opaque texture faded by its alpha, which leaves the
// destination opaque.
TEST(DirectBlendTest, ConstantAlphaIsSdlsBlendForEveryAlphaSourceAndDestination) {
  BlendRig rig;
  std::vector<std::uint32_t> src(256 * 256), dst(256 * 256);
  for (std::uint32_t y = 0; y < 256; ++y)
    for (std::uint32_t v = 0; v < 256; ++v) {
      // The alpha byte of an opaque texture's pixel is left as the batch leaves it: any value.
      src[y * 256 + v] = (v * 7) << 24 | v << 16 | (255 - v) << 8 | (v ^ 0x3Cu);
      dst[y * 256 + v] = (y ^ 0x77u) << 24 | y << 16 | (y ^ 0xC3u) << 8 | (255 - y);
    }
  SDL_Texture* texture = rig.Texture(SDL_PIXELFORMAT_RGB888, src);
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  long wrong = 0;
  std::string first;
  for (std::uint32_t alpha = 1; alpha < 255; ++alpha) {
    SDL_SetTextureAlphaMod(texture, static_cast<Uint8>(alpha));
    std::copy(dst.begin(), dst.end(), DirectPixels(rig.surface));
    rig.Copy(texture);
    for (std::size_t i = 0; i < src.size(); ++i) {
      const std::uint32_t sdl = DirectPixels(rig.surface)[i], ours = BlendConstantAlpha(src[i], dst[i], alpha);
      if (sdl != ours && wrong++ == 0)
        first = "alpha " + std::to_string(alpha) + ", " + Hex(src[i]) + " over " + Hex(dst[i]) + ": SDL " + Hex(sdl) +
                ", ours " + Hex(ours);
    }
  }
  EXPECT_EQ(wrong, 0) << "first: " << first;
  SDL_DestroyTexture(texture);
}

// What the direct route takes for granted of SDL's unblended copies: the
// opaque core of a texture with alpha is copied as it is, and an opaque
// texture copied at full alpha lands opaque.
TEST(DirectBlendTest, UnblendedCopiesLeaveTheSourceAndFullAlphaBlendsCopyIt) {
  BlendRig rig;
  std::vector<std::uint32_t> src(256 * 256);
  std::mt19937 rng(7);
  for (std::uint32_t& p : src) p = static_cast<std::uint32_t>(rng());
  for (Uint32 format : {SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGB888}) {
    SDL_Texture* texture = rig.Texture(format, src);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    std::fill_n(DirectPixels(rig.surface), 256 * 256, 0x12345678u);
    rig.Copy(texture);
    const std::uint32_t alpha = format == SDL_PIXELFORMAT_RGB888 ? 0xFF000000u : 0;
    for (std::size_t i = 0; i < src.size(); ++i) ASSERT_EQ(DirectPixels(rig.surface)[i], src[i] | alpha) << i;
    SDL_DestroyTexture(texture);
  }
  for (std::uint32_t d : {0u, 0x80FF00FFu, 0xFFFFFFFFu}) {
    EXPECT_EQ(BlendPixelAlpha(0xFF123456u, d), 0xFF123456u);
    EXPECT_EQ(BlendPixelAlpha(0x00123456u, d), d);
  }
}

// The quad's pixels worked out the plain way, pixel by pixel: inside when
// the centre is on the inner side of the edges from the first corner (or on
// them) and strictly inside the other two; the texel under the centre from
// the edge coordinates stepped across the row in double precision.
std::vector<std::uint32_t> ReferencePixels(const SDL_Surface* image, const CutQuad& q, SDL_Rect area) {
  std::vector<std::uint32_t> out(static_cast<std::size_t>(area.w) * static_cast<std::size_t>(area.h), 0);
  const auto& c = q.corners;
  const SDL_FPoint o = c[0].position;
  const double ax = c[1].position.x - o.x, ay = c[1].position.y - o.y, bx = c[3].position.x - o.x,
               by = c[3].position.y - o.y;
  const double det = ax * by - ay * bx, sign = det > 0 ? 1 : -1;
  const double dsdx = by / det, dsdy = -bx / det, dtdx = -ay / det, dtdy = ax / det;
  const SDL_FPoint uv0 = c[0].tex_coord;
  const SDL_FPoint du{c[1].tex_coord.x - uv0.x, c[1].tex_coord.y - uv0.y};
  const SDL_FPoint dv{c[3].tex_coord.x - uv0.x, c[3].tex_coord.y - uv0.y};
  const SDL_Color k = c[0].color;
  auto texelAt = [](double scaled, int size) { return scaled <= 0 ? 0 : std::min(static_cast<int>(scaled), size - 1); };
  for (int y = area.y; y < area.y + area.h; ++y) {
    const double cy = y + 0.5 - o.y, cx = area.x + 0.5 - o.x;
    double s = cx * dsdx + cy * dsdy, t = cx * dtdx + cy * dtdy;
    for (int x = area.x; x < area.x + area.w; ++x, s += dsdx, t += dtdx) {
      bool inside = true;
      for (std::size_t i = 0; i < 4; ++i) {
        const SDL_FPoint f = c[i].position, to = c[(i + 1) & 3].position;
        const double e = sign * ((to.x - f.x) * (y + 0.5 - f.y) - (to.y - f.y) * (x + 0.5 - f.x));
        inside = inside && (i == 0 || i == 3 ? e >= 0 : e > 0);
      }
      if (!inside) continue;
      const double u = uv0.x + s * du.x + t * dv.x, v = uv0.y + s * du.y + t * dv.y;
      const int tx = texelAt(u * image->w, image->w), ty = texelAt(v * image->h, image->h);
      const std::uint32_t texel = DirectPixels(const_cast<SDL_Surface*>(image))[ty * image->pitch / 4 + tx];
      const std::uint32_t a = (texel >> 24) * k.a / 255, r = ((texel >> 16) & 0xFF) * k.r / 255,
                          g = ((texel >> 8) & 0xFF) * k.g / 255, b = (texel & 0xFF) * k.b / 255;
      out[static_cast<std::size_t>((y - area.y) * area.w + (x - area.x))] = a << 24 | r << 16 | g << 8 | b;
    }
  }
  return out;
}

// The row walk covers the same pixels and picks the same texels as the plain
// way, among them the many pixel centres that fall exactly on a texel's edge
// (whole-pixel corners and sizes that are simple fractions of the picture's),
// where fixed-point steps alone would pick the texel on either side.
TEST(QuadWalkTest, CoversAndSamplesAsThePlainWayDoes) {
  SDL_Surface* image = SDL_CreateRGBSurfaceWithFormat(0, 23, 17, 32, SDL_PIXELFORMAT_ARGB8888);
  for (int i = 0; i < 23 * 17; ++i)
    DirectPixels(image)[i] = (static_cast<std::uint32_t>(i * 37) & 0xFF) << 24 | (i * 2654435761u & 0xFFFFFF);
  std::mt19937 rng(1);
  std::uniform_real_distribution<float> place(-20, 120), turn(0, 6.2832f), side(2, 60), texel(0, 1);
  long wrong = 0, pixels = 0;
  std::string first;
  for (int n = 0; n < 4000; ++n) {
    float cx = place(rng), cy = place(rng), a = turn(rng), w = side(rng), h = side(rng);
    if (n % 3 == 0) {
      // Upright or a quarter turn, whole pixels, sizes a simple fraction of the picture's.
      a = 1.5707964f * static_cast<float>(n % 4);
      w = 23.0f * static_cast<float>(1 + n % 7) / 4, h = 17.0f * static_cast<float>(1 + n % 5) / 2;
      cx = std::round(cx) + static_cast<float>(n % 2) * 0.5f, cy = std::round(cy);
    }
    const float c = std::cos(a), s = std::sin(a);
    const SDL_FPoint local[4] = {{-w / 2, h / 2}, {w / 2, h / 2}, {w / 2, -h / 2}, {-w / 2, -h / 2}};
    float u0 = 0, u1 = 1, v0 = 0, v1 = 1;
    if (n % 7 == 0) u0 = texel(rng), u1 = texel(rng), v0 = texel(rng), v1 = texel(rng);
    const SDL_FPoint uv[4] = {{u0, v1}, {u1, v1}, {u1, v0}, {u0, v0}};
    std::array<SDL_Vertex, 4> corners;
    const SDL_Color tint{200, 150, 255, static_cast<Uint8>(n % 2 ? 255 : 180)};
    for (std::size_t i = 0; i < 4; ++i)
      corners[i] =
          SDL_Vertex{{cx + local[i].x * c - local[i].y * s, cy + local[i].x * s + local[i].y * c}, tint, uv[i]};
    auto baked = BakeQuad(image, corners, {0, 0, 100, 100});
    auto cut = CutParallelogram(image, corners);
    ASSERT_EQ(baked.has_value(), cut.has_value()) << n;
    if (!baked) continue;
    const auto want = ReferencePixels(image, *cut, baked->area);
    ASSERT_EQ(want.size(), baked->pixels.size()) << n;
    for (std::size_t i = 0; i < want.size(); ++i)
      if (want[i] != baked->pixels[i] && wrong++ == 0)
        first = "quad " + std::to_string(n) + " pixel " + std::to_string(i) + ": " + Hex(baked->pixels[i]) + " for " +
                Hex(want[i]);
    pixels += static_cast<long>(want.size());
  }
  EXPECT_GT(pixels, 1000000);
  EXPECT_EQ(wrong, 0) << "first: " << first;
  SDL_FreeSurface(image);
}

// A round-cornered picture with a soft edge, as the game's sprites are;
// `alpha` below 255 gives a block of that alpha in its middle.
std::shared_ptr<SpriteImage> DirectSoftPicture(int w, int h, int alpha = 255) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const float dx = std::fabs(static_cast<float>(x) + 0.5f - static_cast<float>(w) / 2) / static_cast<float>(w);
      const float dy = std::fabs(static_cast<float>(y) + 0.5f - static_cast<float>(h) / 2) / static_cast<float>(h);
      auto a = static_cast<std::uint32_t>(std::clamp((0.5f - std::max(dx, dy)) * 900.0f, 0.0f, 255.0f));
      if (dx < 0.25f && dy < 0.25f) a = static_cast<std::uint32_t>(alpha);
      DirectPixels(s)[y * s->pitch / 4 + x] = a << 24 | static_cast<std::uint32_t>(x * 255 / w) << 16 |
                                              static_cast<std::uint32_t>(y * 255 / h) << 8 |
                                              static_cast<std::uint32_t>((x * y) & 0xFF);
    }
  return std::make_shared<SpriteImage>(s, "soft");
}

std::shared_ptr<SpriteImage> DirectOpaquePicture(int w, int h) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      DirectPixels(s)[y * s->pitch / 4 + x] = 0xFF000000u | static_cast<std::uint32_t>((x * 37) & 0xFF) << 16 |
                                              static_cast<std::uint32_t>((y * 53) & 0xFF) << 8 |
                                              static_cast<std::uint32_t>((x + y) * 11 & 0xFF);
  return std::make_shared<SpriteImage>(s, "opaque");
}

// One software target: a surface, its renderer and a batch, which draws
// straight into the surface when `direct`.
struct DirectTargetRig {
  static constexpr int kW = 96, kH = 80;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
  std::unique_ptr<TextureCache> textures = std::make_unique<TextureCache>(sdl);
  std::unique_ptr<SpriteBatch> batch = std::make_unique<SpriteBatch>(sdl, *textures);

  explicit DirectTargetRig(bool direct) {
    if (direct) batch->SetTargetSurface(surface);
    // A background of every colour and alpha, so that the blends show in each channel.
    std::mt19937 rng(3);
    for (int i = 0; i < kW * kH; ++i) DirectPixels(surface)[i] = static_cast<std::uint32_t>(rng());
  }
  ~DirectTargetRig() {
    batch.reset();
    textures.reset();
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
  }
  DirectTargetRig(const DirectTargetRig&) = delete;
  DirectTargetRig& operator=(const DirectTargetRig&) = delete;
};

// A quad of `w` x `h` pixels about (cx, cy), turned by `degrees`, showing
// the texture rectangle (u0, v0)..(u1, v1), in AddQuad's corner order.
std::array<SDL_FPoint, 4> DirectCorners(float cx, float cy, float w, float h, float degrees) {
  const float a = degrees * 3.14159265f / 180, c = std::cos(a), s = std::sin(a);
  const std::array<SDL_FPoint, 4> local{{{-w / 2, h / 2}, {w / 2, h / 2}, {w / 2, -h / 2}, {-w / 2, -h / 2}}};
  std::array<SDL_FPoint, 4> out;
  for (std::size_t i = 0; i < 4; ++i)
    out[i] = {cx + local[i].x * c - local[i].y * s, cy + local[i].x * s + local[i].y * c};
  return out;
}

// The number of pixels (all four channels) that differ between the targets.
int DirectDifferences(const DirectTargetRig& a, const DirectTargetRig& b, std::string& first) {
  int n = 0;
  for (int y = 0; y < DirectTargetRig::kH; ++y)
    for (int x = 0; x < DirectTargetRig::kW; ++x) {
      const std::uint32_t pa = DirectPixels(a.surface)[y * a.surface->pitch / 4 + x];
      const std::uint32_t pb = DirectPixels(b.surface)[y * b.surface->pitch / 4 + x];
      if (pa != pb && n++ == 0) first = std::to_string(x) + "," + std::to_string(y) + ": " + Hex(pa) + " vs " + Hex(pb);
    }
  return n;
}

// Where SDL is asked to draw: the clip rectangle and the viewport.
struct DirectPlace {
  const char* name;
  bool clip;
  SDL_Rect clipRect;
  bool viewport;
  SDL_Rect viewportRect;
};

class DirectQuadsTest : public testing::TestWithParam<DirectPlace> {};

// Many quads (turned at many angles, scaled, mirrored, tinted and faded, of
// soft, opaque and partly uniform pictures and of plain colour, some across
// the target's edge) drawn straight into the surface and through SDL's
// copies of their own pixels leave the same pixels, drawn among SDL's own
// copies and triangles in the order they were added.
TEST_P(DirectQuadsTest, LeaveThePixelsOfSdlsCopiesOfTheirOwnPixels) {
  const DirectPlace place = GetParam();
  DirectTargetRig direct(true), copied(false);
  const std::shared_ptr<const SpriteImage> images[] = {DirectSoftPicture(13, 11), DirectOpaquePicture(9, 14),
                                                       DirectSoftPicture(12, 12, 100), nullptr};
  const SDL_Color tints[] = {{255, 255, 255, 255}, {200, 90, 255, 255}, {255, 255, 255, 128},
                             {30, 220, 140, 77},   {255, 0, 255, 1},    {250, 251, 252, 254}};
  std::uniform_real_distribution<float> px(-10, DirectTargetRig::kW + 10), py(-10, DirectTargetRig::kH + 10),
      side(2, 40);
  // The i-th draw, the same on both targets.
  auto draw = [&](DirectTargetRig& rig, std::mt19937& rng, int i) {
    const auto& image = images[static_cast<std::size_t>(i) % 4];
    const SDL_Color tint = tints[static_cast<std::size_t>(i / 4) % 6];
    // Upright (some by whole pixels, some scaled) and turned by every few degrees.
    const float degrees = i % 5 == 0 ? 0.0f : static_cast<float>(i * 7 % 360);
    float cx = px(rng), cy = py(rng), w = side(rng), h = side(rng);
    if (i % 10 == 0) cx = std::round(cx), cy = std::round(cy), w = std::round(w), h = std::round(h);
    Rect uv{0, 0, 1, 1};
    if (i % 3 == 1) uv = {0.75f, 0.1f, -0.5f, 0.8f};  // mirrored, part of the picture
    rig.batch->AddQuad(image, DirectCorners(cx, cy, w, h, degrees), uv, tint);
    if (i % 9 == 0) {
      // Corners of their own colours wait as triangles; then an upright copy SDL queues.
      std::vector<SDL_Vertex> v(4);
      const auto c = DirectCorners(px(rng), py(rng), 20, 16, 30);
      const SDL_Color colours[4] = {{255, 0, 0, 200}, {0, 255, 0, 255}, {0, 0, 255, 90}, {255, 255, 0, 255}};
      const SDL_FPoint t[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
      for (std::size_t k = 0; k < 4; ++k) v[k] = SDL_Vertex{c[k], colours[k], t[k]};
      rig.batch->AddTriangles(images[0], v, {0, 1, 2, 0, 2, 3});
      if (i % 2 == 0) {
        const float x = std::round(px(rng)), y = std::round(py(rng));
        rig.batch->AddQuad(images[1], {{{x, y + 14}, {x + 9, y + 14}, {x + 9, y}, {x, y}}}, {0, 0, 1, 1},
                           {255, 255, 255, 255});
      }
    }
  };
  std::mt19937 rngs[2] = {std::mt19937(11), std::mt19937(11)};
  for (DirectTargetRig* rig : {&direct, &copied}) {
    rig->batch->BeginFrame(DirectTargetRig::kW, DirectTargetRig::kH);
    if (place.viewport) SDL_RenderSetViewport(rig->sdl, &place.viewportRect);
    if (place.clip) SDL_RenderSetClipRect(rig->sdl, &place.clipRect);
  }
  for (int i = 0; i < 400; ++i) {
    draw(direct, rngs[0], i);
    draw(copied, rngs[1], i);
  }
  for (DirectTargetRig* rig : {&direct, &copied}) {
    rig->batch->Flush();
    SDL_RenderFlush(rig->sdl);
  }
  EXPECT_GT(direct.batch->direct(), 300);
  EXPECT_EQ(direct.batch->baked(), 0);
  EXPECT_EQ(copied.batch->direct(), 0);
  EXPECT_GT(copied.batch->baked(), 300);
  std::string first;
  EXPECT_EQ(DirectDifferences(direct, copied, first), 0) << "first at " << first;
}

INSTANTIATE_TEST_SUITE_P(Places, DirectQuadsTest,
                         testing::Values(DirectPlace{"Whole", false, {}, false, {}},
                                         DirectPlace{"Clipped", true, {17, 9, 41, 50}, false, {}},
                                         DirectPlace{"ClipAcrossTheEdge", true, {-5, 60, 200, 40}, false, {}},
                                         DirectPlace{"EmptyClip", true, {10, 10, 0, 0}, false, {}},
                                         DirectPlace{"Viewport", false, {}, true, {7, 5, 70, 60}},
                                         DirectPlace{
                                             "ClippedViewport", true, {-3, 20, 50, 100}, true, {12, 3, 60, 70}}),
                         [](const testing::TestParamInfo<DirectPlace>& p) { return std::string(p.param.name); });

// SDL draws into a target texture, or scales, on its own terms: there the
// quads keep to SDL's copies.
TEST(DirectRouteTest, ATargetTextureOrAScaleKeepsToSdlsCopies) {
  DirectTargetRig rig(true);
  auto image = DirectSoftPicture(10, 10);
  auto draw = [&] {
    rig.batch->BeginFrame(DirectTargetRig::kW, DirectTargetRig::kH);
    rig.batch->AddQuad(image, DirectCorners(30, 30, 20, 20, 33), {0, 0, 1, 1}, {255, 200, 100, 255});
    rig.batch->Flush();
    SDL_RenderFlush(rig.sdl);
  };
  draw();
  EXPECT_EQ(rig.batch->direct(), 1);
  SDL_Texture* canvas = SDL_CreateTexture(rig.sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                          DirectTargetRig::kW, DirectTargetRig::kH);
  ASSERT_NE(canvas, nullptr);
  ASSERT_EQ(SDL_SetRenderTarget(rig.sdl, canvas), 0);
  std::vector<std::uint32_t> before(DirectPixels(rig.surface),
                                    DirectPixels(rig.surface) + DirectTargetRig::kW * DirectTargetRig::kH);
  draw();
  EXPECT_EQ(rig.batch->direct(), 0);
  EXPECT_EQ(rig.batch->baked(), 1);
  EXPECT_TRUE(std::equal(before.begin(), before.end(), DirectPixels(rig.surface))) << "drawn past the target texture";
  SDL_SetRenderTarget(rig.sdl, nullptr);
  SDL_DestroyTexture(canvas);
  SDL_RenderSetScale(rig.sdl, 2, 2);
  draw();
  EXPECT_EQ(rig.batch->direct(), 0);
  SDL_RenderSetScale(rig.sdl, 1, 1);
  draw();
  EXPECT_EQ(rig.batch->direct(), 1);
  // A large one is copied from pixels of its own kept while it stays the same.
  const std::size_t kept = rig.batch->cachedQuads();
  for (int frame = 0; frame < 3; ++frame) {
    rig.batch->BeginFrame(DirectTargetRig::kW, DirectTargetRig::kH);
    rig.batch->AddQuad(image, DirectCorners(40, 40, 70, 66, 0), {0, 0, 1, 1}, {255, 200, 100, 255});
    rig.batch->Flush();
    EXPECT_EQ(rig.batch->direct(), 0);
  }
  EXPECT_EQ(rig.batch->cachedQuads(), kept + 1);
  EXPECT_EQ(rig.batch->baked(), 0);
  // A quad reaching millions of pixels out, past the row walk's whole
  // numbers, is drawn into pixels of its own (the part on the target).
  rig.batch->BeginFrame(DirectTargetRig::kW, DirectTargetRig::kH);
  rig.batch->AddQuad(image, DirectCorners(30, 30, 6e6f, 20, 1), {0, 0, 1, 1}, {255, 200, 100, 255});
  rig.batch->Flush();
  EXPECT_EQ(rig.batch->direct(), 0);
  EXPECT_EQ(rig.batch->baked(), 1);
}

}  // namespace
