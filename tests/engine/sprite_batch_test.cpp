// The routes the sprite batch picks for a quad on a software renderer: the
// copy of an upright quad, the quad drawn into pixels of its own, the opaque
// block copied without blending, and what each leaves on the target.

#include "engine/render/sprite_batch.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <new>
#include <random>
#include <vector>

#include "engine/render/sprite.h"

using namespace engine;

namespace {

// Corners in order around the quad, all of one colour.
std::array<SDL_Vertex, 4> Quad(std::array<SDL_FPoint, 4> p, std::array<SDL_FPoint, 4> uv,
                               SDL_Color c = {255, 255, 255, 255}) {
  std::array<SDL_Vertex, 4> q;
  for (std::size_t i = 0; i < 4; ++i) q[i] = SDL_Vertex{p[i], c, uv[i]};
  return q;
}

// An upright quad from (x0, y0) to (x1, y1) showing the texture rectangle
// (u0, v0)..(u1, v1): corners bottom-left, bottom-right, top-right, top-left.
std::array<SDL_Vertex, 4> Upright(float x0, float y0, float x1, float y1, float u0 = 0, float v0 = 0, float u1 = 1,
                                  float v1 = 1, SDL_Color c = {255, 255, 255, 255}) {
  return Quad({{{x0, y1}, {x1, y1}, {x1, y0}, {x0, y0}}}, {{{u0, v1}, {u1, v1}, {u1, v0}, {u0, v0}}}, c);
}

// The corners of `q` turned by `degrees` about (cx, cy).
std::array<SDL_Vertex, 4> Turned(std::array<SDL_Vertex, 4> q, float degrees, float cx, float cy) {
  float a = degrees * 3.14159265f / 180, c = std::cos(a), s = std::sin(a);
  for (auto& v : q) {
    float x = v.position.x - cx, y = v.position.y - cy;
    v.position = {cx + x * c - y * s, cy + x * s + y * c};
  }
  return q;
}

std::uint32_t PixelOf(const SDL_Surface* s, int x, int y) {
  return static_cast<const std::uint32_t*>(s->pixels)[y * s->pitch / 4 + x];
}

std::uint32_t PixelOf(const BakedQuad& b, int x, int y) {
  return b.pixels[static_cast<std::size_t>((y - b.area.y) * b.area.w + (x - b.area.x))];
}

// 2x2 texels: red, green / blue, white (top row first), all opaque.
std::shared_ptr<SpriteImage> Checker() {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 2, 2, 32, SDL_PIXELFORMAT_ARGB8888);
  auto* p = static_cast<std::uint32_t*>(s->pixels);
  const int row = s->pitch / 4;
  p[0] = 0xFFFF0000u, p[1] = 0xFF00FF00u, p[row] = 0xFF0000FFu, p[row + 1] = 0xFFFFFFFFu;
  return std::make_shared<SpriteImage>(s, "checker");
}

TEST(BlitForQuadTest, UprightQuadsCopyAndEverythingElseDoesNot) {
  struct Case {
    const char* what;
    std::array<SDL_Vertex, 4> quad;
    bool copies;
    SDL_Rect src, dst;
    int flip;
  };
  const SDL_Color red{255, 0, 0, 255};
  auto mixed = Upright(10, 20, 50, 40);
  mixed[2].color = red;
  auto sheared = Upright(10, 20, 50, 40);
  sheared[0].tex_coord.x = 0.25f;  // u changes down the left edge
  const Case cases[] = {
      {"unscaled", Upright(10, 20, 50, 40), true, {0, 0, 40, 20}, {10, 20, 40, 20}, SDL_FLIP_NONE},
      {"part of the texture, scaled",
       Upright(0, 0, 80, 20, 0.5f, 0, 1, 0.5f),
       true,
       {20, 0, 20, 10},
       {0, 0, 80, 20},
       SDL_FLIP_NONE},
      {"mirrored across",
       Upright(10, 20, 50, 40, 1, 0, 0, 1),
       true,
       {0, 0, 40, 20},
       {10, 20, 40, 20},
       SDL_FLIP_HORIZONTAL},
      {"mirrored upside down",
       Upright(10, 20, 50, 40, 0, 1, 1, 0),
       true,
       {0, 0, 40, 20},
       {10, 20, 40, 20},
       SDL_FLIP_VERTICAL},
      // Corners are cut towards zero, as SDL's software triangles place them.
      {"between pixels", Upright(10.7f, 20.2f, 50.9f, 40.5f), true, {0, 0, 40, 20}, {10, 20, 40, 20}, SDL_FLIP_NONE},
      {"turned a little", Turned(Upright(10, 20, 50, 40), 6, 30, 30), false, {}, {}, 0},
      {"turned a quarter: its texture runs down the rows",
       Turned(Upright(10, 20, 50, 40), 90, 30, 30),
       false,
       {},
       {},
       0},
      {"corners of different colours", mixed, false, {}, {}, 0},
      {"texture sheared along the quad", sheared, false, {}, {}, 0},
      {"no width", Upright(10, 20, 10, 40), false, {}, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto blit = BlitForQuad(c.quad, 40, 20);
    ASSERT_EQ(blit.has_value(), c.copies);
    if (!blit) continue;
    EXPECT_TRUE(SDL_RectEquals(&blit->src, &c.src))
        << blit->src.x << "," << blit->src.y << " " << blit->src.w << "x" << blit->src.h;
    EXPECT_TRUE(SDL_RectEquals(&blit->dst, &c.dst))
        << blit->dst.x << "," << blit->dst.y << " " << blit->dst.w << "x" << blit->dst.h;
    EXPECT_EQ(blit->flip, c.flip);
  }
}

TEST(BlitForQuadTest, APlainColourNeedsOnlyItsPlace) {
  // Plain-colour quads carry no texture coordinates worth checking.
  auto blit = BlitForQuad(Upright(2, 3, 12, 8, 0, 0, 0, 0), 0, 0);
  ASSERT_TRUE(blit);
  EXPECT_EQ(blit->dst.x, 2);
  EXPECT_EQ(blit->dst.w, 10);
  EXPECT_EQ(blit->dst.h, 5);
  EXPECT_FALSE(BlitForQuad(Turned(Upright(2, 3, 12, 8), 10, 7, 5), 0, 0));
}

TEST(BlitForQuadTest, OnlyAnOpaqueTextureDrawnOpaqueSkipsBlending) {
  EXPECT_EQ(BlendModeFor(true, 255), SDL_BLENDMODE_NONE);
  EXPECT_EQ(BlendModeFor(true, 254), SDL_BLENDMODE_BLEND);  // a fade must still blend
  EXPECT_EQ(BlendModeFor(false, 255), SDL_BLENDMODE_BLEND);
}

TEST(BakeQuadTest, SamplesTheTexelUnderEachPixelCentreTimesTheColour) {
  auto image = Checker();
  const SDL_Rect bounds{0, 0, 100, 100};
  // Scaled four times: each texel covers a 4x4 block.
  auto baked = BakeQuad(image->surface(), Upright(10, 10, 18, 18), bounds);
  ASSERT_TRUE(baked);
  EXPECT_TRUE(baked->opaque);
  EXPECT_EQ(baked->area.x, 10);
  EXPECT_EQ(baked->area.w, 8);
  EXPECT_EQ(PixelOf(*baked, 10, 10), 0xFFFF0000u);
  EXPECT_EQ(PixelOf(*baked, 13, 13), 0xFFFF0000u);
  EXPECT_EQ(PixelOf(*baked, 14, 13), 0xFF00FF00u);
  EXPECT_EQ(PixelOf(*baked, 13, 14), 0xFF0000FFu);
  EXPECT_EQ(PixelOf(*baked, 17, 17), 0xFFFFFFFFu);

  // Mirrored across and tinted half grey at half alpha: SDL's modulation, channel * colour / 255.
  auto tinted = BakeQuad(image->surface(), Upright(0, 0, 2, 2, 1, 0, 0, 1, {128, 128, 128, 128}), bounds);
  ASSERT_TRUE(tinted);
  EXPECT_EQ(PixelOf(*tinted, 0, 0), 0x80008000u);  // green now on the left
  EXPECT_EQ(PixelOf(*tinted, 1, 1), 0x80000080u);
  EXPECT_FALSE(tinted->opaque);
  EXPECT_EQ(tinted->uniformAlpha, 128);

  // A quarter turn clockwise on the screen: the top-left texel (red) ends top-right.
  auto turned = BakeQuad(image->surface(), Turned(Upright(10, 10, 18, 18), 90, 14, 14), bounds);
  ASSERT_TRUE(turned);
  EXPECT_EQ(PixelOf(*turned, 16, 11), 0xFFFF0000u);
  EXPECT_EQ(PixelOf(*turned, 11, 11), 0xFF0000FFu);
}

TEST(BakeQuadTest, TurnedQuadsLeaveTheirCornersTransparentAndOnlyParallelogramsBake) {
  auto image = Checker();
  const SDL_Rect bounds{0, 0, 100, 100};
  auto turned = BakeQuad(image->surface(), Turned(Upright(20, 20, 60, 60), 30, 40, 40), bounds);
  ASSERT_TRUE(turned);
  EXPECT_FALSE(turned->opaque);
  EXPECT_EQ(turned->uniformAlpha, -1);
  EXPECT_EQ(PixelOf(*turned, turned->area.x, turned->area.y), 0u);  // outside the turned square
  EXPECT_EQ(PixelOf(*turned, 40, 40) >> 24, 0xFFu);

  auto kite = Upright(20, 20, 60, 60);
  kite[2].position = {70, 10};
  EXPECT_FALSE(BakeQuad(image->surface(), kite, bounds));
  auto fan = Upright(20, 20, 60, 60);
  fan[2].tex_coord = {0.5f, 0.5f};  // a texture that does not follow the quad's shape
  EXPECT_FALSE(BakeQuad(image->surface(), fan, bounds));
}

TEST(BakeQuadTest, PlainColourIsClippedToTheTarget) {
  auto baked = BakeQuad(nullptr, Upright(-20, 90, 30, 130, 0, 0, 1, 1, {10, 20, 30, 179}), {0, 0, 100, 100});
  ASSERT_TRUE(baked);
  EXPECT_EQ(baked->area.x, 0);
  EXPECT_EQ(baked->area.y, 90);
  EXPECT_EQ(baked->area.w, 30);
  EXPECT_EQ(baked->area.h, 10);
  EXPECT_EQ(baked->uniformAlpha, 179);
  EXPECT_EQ(PixelOf(*baked, 5, 95), 0xB30A141Eu);

  auto outside = BakeQuad(nullptr, Upright(120, 0, 140, 20), {0, 0, 100, 100});
  ASSERT_TRUE(outside);
  EXPECT_EQ(outside->area.w * outside->area.h, 0);
}

TEST(OpaqueCoreTest, FoundInsideASoftFrameAndOnlyWhenWorthIt) {
  struct Case {
    const char* what;
    int border;  // transparent pixels on every side of a 20x20 image
    bool found;
  };
  const Case cases[] = {{"a one-pixel soft edge", 1, true}, {"mostly frame", 6, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto image = SpriteImage::Solid(20, 20, {0, 0, 0, 0});
    SDL_Surface* s = image->surface();
    SDL_Rect inner{c.border, c.border, 20 - 2 * c.border, 20 - 2 * c.border};
    SDL_FillRect(s, &inner, SDL_MapRGBA(s->format, 200, 100, 50, 255));
    SDL_Rect core = FindOpaqueCore(static_cast<const std::uint32_t*>(s->pixels), 20, 20, s->pitch / 4);
    if (c.found)
      EXPECT_TRUE(SDL_RectEquals(&core, &inner)) << core.x << "," << core.y << " " << core.w << "x" << core.h;
    else
      EXPECT_TRUE(SDL_RectEmpty(&core));
  }
  EXPECT_TRUE(SpriteImage::Solid(4, 4, {1, 2, 3, 255})->opaque());
  EXPECT_FALSE(SpriteImage::Solid(4, 4, {1, 2, 3, 254})->opaque());
}

// Draws into a software frame buffer, as the headless host does.
class SpriteBatchTest : public testing::Test {
 protected:
  SpriteBatchTest() {
    m_Surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
    m_Sdl = SDL_CreateSoftwareRenderer(m_Surface);
    m_Textures = std::make_unique<TextureCache>(m_Sdl);
    m_Batch = std::make_unique<SpriteBatch>(m_Sdl, *m_Textures);
    SDL_SetRenderDrawColor(m_Sdl, 0, 0, 0, 255);
    SDL_RenderClear(m_Sdl);
    m_Batch->BeginFrame(64, 64);
  }
  ~SpriteBatchTest() override {
    m_Batch.reset();
    m_Textures.reset();
    SDL_DestroyRenderer(m_Sdl);
    SDL_FreeSurface(m_Surface);
  }
  std::uint32_t At(int x, int y) const { return PixelOf(m_Surface, x, y) & 0xFFFFFFu; }
  // Corners as AddQuad takes them: bottom-left, bottom-right, top-right, top-left.
  static std::array<SDL_FPoint, 4> Corners(float x0, float y0, float x1, float y1) {
    return {{{x0, y1}, {x1, y1}, {x1, y0}, {x0, y0}}};
  }

  SDL_Surface* m_Surface = nullptr;
  SDL_Renderer* m_Sdl = nullptr;
  std::unique_ptr<TextureCache> m_Textures;
  std::unique_ptr<SpriteBatch> m_Batch;
};

TEST_F(SpriteBatchTest, EachRouteDrawsWhatTheQuadShows) {
  auto image = Checker();
  // Upright and unscaled: a plain copy.
  m_Batch->AddQuad(image, Corners(0, 0, 2, 2), {0, 0, 1, 1}, {255, 255, 255, 255});
  // Mirrored and scaled, then tinted: both drawn into pixels of their own.
  m_Batch->AddQuad(image, Corners(10, 0, 18, 8), {1, 0, -1, 1}, {255, 255, 255, 255});
  m_Batch->AddQuad(image, Corners(20, 0, 22, 2), {0, 0, 1, 1}, {255, 0, 0, 255});
  // A half-transparent plain colour over the first copy.
  m_Batch->AddTriangles(nullptr,
                        {{{0, 0}, {0, 0, 255, 128}, {0, 0}},
                         {{2, 0}, {0, 0, 255, 128}, {0, 0}},
                         {{2, 2}, {0, 0, 255, 128}, {0, 0}},
                         {{0, 2}, {0, 0, 255, 128}, {0, 0}}},
                        {0, 1, 2, 0, 2, 3});
  m_Batch->Flush();
  EXPECT_EQ(m_Batch->copies(), 4);
  EXPECT_EQ(m_Batch->baked(), 3);

  EXPECT_EQ(At(10, 0), 0x00FF00u);  // mirrored: green top-left
  EXPECT_EQ(At(17, 7), 0x0000FFu);
  EXPECT_EQ(At(21, 1), 0xFF0000u);  // white times red
  EXPECT_EQ(At(20, 1), 0x000000u);  // blue times red
  // Red under half blue: about half of each.
  std::uint32_t mixedPixel = At(0, 0);
  EXPECT_NEAR(static_cast<int>(mixedPixel >> 16), 127, 2);
  EXPECT_NEAR(static_cast<int>(mixedPixel & 0xFF), 128, 2);
}

TEST_F(SpriteBatchTest, TheSameQuadIsDrawnFromItsPixelsUntilItChanges) {
  auto image = Checker();
  auto frame = [&](SDL_Color c) {
    SDL_RenderClear(m_Sdl);
    m_Batch->BeginFrame(64, 64);
    m_Batch->AddQuad(image, Corners(4, 4, 12, 12), {0, 0, 1, 1}, c);
    m_Batch->Flush();
    return m_Batch->baked();
  };
  EXPECT_EQ(frame({255, 255, 255, 255}), 1);
  EXPECT_EQ(m_Batch->cachedQuads(), 0u);  // drawn once: not kept yet
  EXPECT_EQ(frame({255, 255, 255, 255}), 1);
  EXPECT_EQ(frame({255, 255, 255, 255}), 0);
  EXPECT_EQ(m_Batch->cachedQuads(), 1u);
  EXPECT_EQ(frame({255, 255, 255, 128}), 1);              // a fade step is a new picture
  EXPECT_NEAR(static_cast<int>(At(4, 4) >> 16), 128, 2);  // half red over black
  for (int i = 0; i < 40; ++i) {
    m_Batch->BeginFrame(64, 64);
    m_Batch->Flush();
  }
  EXPECT_EQ(m_Batch->cachedQuads(), 0u);  // not drawn for a while: freed
}

TEST_F(SpriteBatchTest, TrianglesAndCopiesKeepTheirOrder) {
  auto image = Checker();
  // A lone triangle (no quad) under a copy, then another triangle over it.
  const SDL_Color green{0, 255, 0, 255}, blue{0, 0, 255, 255};
  m_Batch->AddTriangles(nullptr, {{{0, 0}, green, {0, 0}}, {{40, 0}, green, {0, 0}}, {{0, 40}, green, {0, 0}}},
                        {0, 1, 2});
  m_Batch->AddQuad(image, Corners(0, 0, 2, 2), {0, 0, 1, 1}, {255, 255, 255, 255});
  m_Batch->AddTriangles(nullptr, {{{1, 0}, blue, {0, 0}}, {{40, 0}, blue, {0, 0}}, {{1, 40}, blue, {0, 0}}}, {0, 1, 2});
  m_Batch->Flush();
  EXPECT_EQ(At(0, 0), 0xFF0000u);  // the copy over the first triangle
  EXPECT_EQ(At(1, 1), 0x0000FFu);  // the last triangle over the copy
  EXPECT_EQ(At(20, 2), 0x0000FFu);
  EXPECT_EQ(At(0, 20), 0x00FF00u);
}

// ---- the cache of drawn quads ------------------------------------------------------

// The target's pixels, to compare whole pictures.
std::vector<std::uint32_t> Pixels(const SDL_Surface* s) {
  std::vector<std::uint32_t> out;
  for (int y = 0; y < s->h; ++y)
    for (int x = 0; x < s->w; ++x) out.push_back(PixelOf(s, x, y));
  return out;
}

// A `side` x `side` image of one colour per quarter, so that a turn or a
// mirror shows.
std::shared_ptr<SpriteImage> Quarters(int side, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, side, side, 32, SDL_PIXELFORMAT_ARGB8888);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x)
      static_cast<std::uint32_t*>(s->pixels)[y * s->pitch / 4 + x] =
          y < side / 2 ? (x < side / 2 ? a : b) : (x < side / 2 ? c : d);
  return std::make_shared<SpriteImage>(s, "quarters");
}

// The corners of a square of `side` around (cx, cy) turned by `degrees`, as AddQuad takes them.
std::array<SDL_FPoint, 4> TurnedSquare(float cx, float cy, float side, float degrees) {
  auto q = Turned(Upright(cx - side / 2, cy - side / 2, cx + side / 2, cy + side / 2), degrees, cx, cy);
  return {q[0].position, q[1].position, q[2].position, q[3].position};
}

class SpriteBatchCacheTest : public SpriteBatchTest {
 protected:
  // One frame: clear, `draw`, flush; the quads drawn into new pixels.
  template <typename F>
  int Frame(F&& draw) {
    SDL_SetRenderDrawColor(m_Sdl, 40, 40, 40, 255);
    SDL_RenderClear(m_Sdl);
    m_Batch->BeginFrame(64, 64);
    draw(*m_Batch);
    m_Batch->Flush();
    SDL_RenderFlush(m_Sdl);
    return m_Batch->baked();
  }
  // The picture `draw` makes with a batch that has never drawn anything.
  template <typename F>
  std::vector<std::uint32_t> FreshPicture(F&& draw) {
    SpriteBatch fresh(m_Sdl, *m_Textures);
    SDL_SetRenderDrawColor(m_Sdl, 40, 40, 40, 255);
    SDL_RenderClear(m_Sdl);
    fresh.BeginFrame(64, 64);
    draw(fresh);
    fresh.Flush();
    SDL_RenderFlush(m_Sdl);
    return Pixels(m_Surface);
  }
};

TEST_F(SpriteBatchCacheTest, AQuadFoundAgainDrawsThePixelsItWasDrawnWith) {
  auto image = Quarters(8, 0xFFFF0000u, 0xFF00FF00u, 0x800000FFu, 0xFFFFFFFFu);
  auto draw = [&](SpriteBatch& b) {
    b.AddQuad(image, TurnedSquare(20, 20, 24, 30), {0, 0, 1, 1}, {200, 255, 120, 255});  // turned and tinted
    b.AddQuad(image, Corners(40, 4, 56, 20), {0, 0, 1, 1}, {255, 255, 255, 100});        // scaled and faded
    b.AddQuad(nullptr, TurnedSquare(44, 48, 14, 10), {0, 0, 1, 1}, {10, 200, 30, 255});  // a turned plain colour
  };
  // Drawn the first time from scratch pixels, kept the second time, found
  // from then on: the same picture each time.
  EXPECT_EQ(Frame(draw), 3);
  EXPECT_EQ(m_Batch->firstSeen(), 3);
  EXPECT_EQ(m_Batch->cachedQuads(), 0u);
  const auto first = Pixels(m_Surface);
  EXPECT_EQ(Frame(draw), 3);
  EXPECT_EQ(m_Batch->cachedQuads(), 3u);
  EXPECT_EQ(Pixels(m_Surface), first);
  EXPECT_EQ(Frame(draw), 0);
  EXPECT_EQ(Pixels(m_Surface), first);
}

TEST_F(SpriteBatchCacheTest, AnyChangeToWhatMakesTheQuadsPixelsIsANewQuad) {
  auto image = Quarters(8, 0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu);
  auto other = Quarters(8, 0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu);  // the same pixels, another image
  struct Case {
    const char* what;
    std::shared_ptr<SpriteImage> image;
    std::array<SDL_FPoint, 4> corners;
    Rect uv;
    SDL_Color colour;
  };
  const auto corners = TurnedSquare(30, 30, 20, 25);
  auto stretched = corners;  // still a parallelogram
  stretched[1].x += 1, stretched[2].x += 1;
  auto nudged = corners;  // by less than a pixel: the same pixels
  for (auto& p : nudged) p.x = std::floor(p.x) + 0.5f;
  for (int seen = 0; seen < 2; ++seen)
    ASSERT_EQ(Frame([&](SpriteBatch& b) { b.AddQuad(image, corners, {0, 0, 1, 1}, {255, 255, 255, 255}); }), 1);
  EXPECT_EQ(Frame([&](SpriteBatch& b) { b.AddQuad(image, nudged, {0, 0, 1, 1}, {255, 255, 255, 255}); }), 0);
  const Case cases[] = {
      {"another tint", image, corners, {0, 0, 1, 1}, {255, 250, 255, 255}},
      {"another alpha", image, corners, {0, 0, 1, 1}, {255, 255, 255, 254}},
      {"two corners moved", image, stretched, {0, 0, 1, 1}, {255, 255, 255, 255}},
      // Moved by half a pixel, its corners are cut into another shape.
      {"moved by half a pixel", image, TurnedSquare(30.5f, 30, 20, 25), {0, 0, 1, 1}, {255, 255, 255, 255}},
      {"another part of the picture", image, corners, {0, 0, 0.5f, 1}, {255, 255, 255, 255}},
      {"another picture", other, corners, {0, 0, 1, 1}, {255, 255, 255, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto base = [&](SpriteBatch& b) { b.AddQuad(image, corners, {0, 0, 1, 1}, {255, 255, 255, 255}); };
    Frame(base);
    ASSERT_EQ(Frame(base), 0);
    EXPECT_EQ(Frame([&](SpriteBatch& b) { b.AddQuad(c.image, c.corners, c.uv, c.colour); }), 1);
  }
}

TEST_F(SpriteBatchCacheTest, PastTheBudgetEveryQuadIsDrawnAndTheKeptOnesAreFoundAgain) {
  auto image = Quarters(8, 0xFFFF0000u, 0xFF00FF00u, 0x800000FFu, 0xFFFFFFFFu);
  auto draw = [&](SpriteBatch& b) {
    for (int i = 0; i < 6; ++i)
      b.AddQuad(image,
                TurnedSquare(10.0f + 9 * static_cast<float>(i), 12.0f + 7 * static_cast<float>(i), 16,
                             10.0f * static_cast<float>(i + 1)),
                {0, 0, 1, 1}, {255, static_cast<Uint8>(100 + 20 * i), 255, 255});
  };
  Frame(draw);
  Frame(draw);
  const auto expected = Pixels(m_Surface);
  const std::size_t oneQuad = m_Batch->cachedPixels() / 6;

  SpriteBatch small(m_Sdl, *m_Textures);
  small.SetPixelBudget(oneQuad * 5 / 2);
  auto drawSmall = [&] {
    SDL_SetRenderDrawColor(m_Sdl, 40, 40, 40, 255);
    SDL_RenderClear(m_Sdl);
    small.BeginFrame(64, 64);
    draw(small);
    small.Flush();
    SDL_RenderFlush(m_Sdl);
  };
  drawSmall();
  EXPECT_EQ(small.firstSeen(), 6);
  EXPECT_EQ(Pixels(m_Surface), expected);
  drawSmall();
  EXPECT_EQ(small.baked(), 6);
  const int uncached = small.uncached();
  EXPECT_GE(uncached, 3);
  EXPECT_LE(small.cachedPixels(), small.pixelBudget());
  EXPECT_EQ(Pixels(m_Surface), expected);
  for (int frame = 0; frame < 3; ++frame) {
    drawSmall();
    // The quads kept are found again; only the others are drawn afresh.
    EXPECT_EQ(small.baked(), uncached);
    EXPECT_EQ(small.uncached(), uncached);
    EXPECT_EQ(Pixels(m_Surface), expected);
  }
}

TEST_F(SpriteBatchCacheTest, TheQuadDrawnLeastRecentlyMakesRoomFirst) {
  auto image = Quarters(8, 0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu);
  // Of one size, told apart by their tint.
  auto quad = [&](float x) {
    return [&, x](SpriteBatch& b) {
      b.AddQuad(image, TurnedSquare(x, 30, 16, 30), {0, 0, 1, 1}, {255, static_cast<Uint8>(x), 255, 255});
    };
  };
  Frame(quad(12));
  Frame(quad(12));
  const std::size_t oneQuad = m_Batch->cachedPixels();
  m_Batch->SetPixelBudget(oneQuad * 2);
  for (int seen = 0; seen < 2; ++seen)
    Frame([&](SpriteBatch& b) {
      quad(12)(b);  // A, found
      quad(32)(b);  // B, kept beside A when seen again
    });
  EXPECT_EQ(m_Batch->cachedQuads(), 2u);
  EXPECT_EQ(Frame(quad(12)), 0);  // A drawn again: B is now the least recent
  EXPECT_EQ(Frame(quad(52)), 1);  // C, seen once: nothing makes room
  EXPECT_EQ(m_Batch->cachedQuads(), 2u);
  EXPECT_EQ(Frame(quad(52)), 1);  // C seen again makes room
  EXPECT_EQ(Frame(quad(12)), 0);  // A stayed, though it was kept before B
  EXPECT_EQ(Frame(quad(32)), 1);  // B went
  EXPECT_LE(m_Batch->cachedPixels(), oneQuad * 2);
}

// Regression: every quad was kept when first drawn, so an animation that
// turns or scales a picture (each frame's quad new, never drawn again)
// filled the cache with tens of megabytes of pixels no frame reused.
TEST_F(SpriteBatchCacheTest, QuadsDrawnOnceAreNotKept) {
  auto image = Quarters(8, 0xFFFF0000u, 0xFF00FF00u, 0x800000FFu, 0xFFFFFFFFu);
  for (int frame = 0; frame < 20; ++frame) {
    SCOPED_TRACE(frame);
    auto turning = [&](SpriteBatch& b) {
      b.AddQuad(image, TurnedSquare(30, 30, 20, 13.0f * static_cast<float>(frame) + 1), {0, 0, 1, 1},
                {255, 200, 255, 255});
    };
    const auto expected = FreshPicture(turning);
    EXPECT_EQ(Frame(turning), 1);
    EXPECT_EQ(m_Batch->cachedQuads(), 0u);
    EXPECT_TRUE(Pixels(m_Surface) == expected);
  }
}

// Regression: drawn quads were told apart by the image's address, so a
// picture made where a freed one had lived was drawn with the old pixels.
TEST_F(SpriteBatchCacheTest, AnImageMadeAtAFreedImagesAddressIsNotTakenForIt) {
  alignas(SpriteImage) static unsigned char place[sizeof(SpriteImage)];
  auto makeAt = [](std::uint32_t colour) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(s, nullptr, colour);
    return std::shared_ptr<SpriteImage>(new (place) SpriteImage(s, "placed"),
                                        [](SpriteImage* p) { p->~SpriteImage(); });
  };
  const auto corners = TurnedSquare(30, 30, 20, 30);
  auto red = makeAt(0xFFFF0000u);
  EXPECT_EQ(Frame([&](SpriteBatch& b) { b.AddQuad(red, corners, {0, 0, 1, 1}, {255, 255, 255, 255}); }), 1);
  EXPECT_EQ(At(30, 30), 0xFF0000u);
  red.reset();
  auto blue = makeAt(0xFF0000FFu);
  ASSERT_EQ(static_cast<void*>(blue.get()), static_cast<void*>(place));
  EXPECT_EQ(Frame([&](SpriteBatch& b) { b.AddQuad(blue, corners, {0, 0, 1, 1}, {255, 255, 255, 255}); }), 1);
  EXPECT_EQ(At(30, 30), 0x0000FFu);
}

// Every route draws through SDL, which keeps to the renderer's clip
// rectangle: inside it the pixels are those of an unclipped draw, outside
// the target is left as it was. The layer above redraws parts of the screen
// this way.
TEST_F(SpriteBatchCacheTest, EveryRouteKeepsToTheClipRectangleAndDrawsTheSamePixelsInside) {
  auto opaque = Quarters(16, 0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu);
  // An opaque middle in a transparent frame.
  SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormat(0, 24, 24, 32, SDL_PIXELFORMAT_ARGB8888);
  const SDL_Rect inner{2, 2, 20, 20};
  SDL_FillRect(frame, &inner, 0xFFC08040u);
  auto soft = std::make_shared<SpriteImage>(frame, "soft");
  ASSERT_FALSE(SDL_RectEmpty(&soft->opaqueCore()));
  struct Case {
    const char* what;
    std::function<void(SpriteBatch&)> draw;
  };
  const std::vector<Case> cases = {
      {"a straight copy",
       [&](SpriteBatch& b) {
         b.AddQuad(opaque, Corners(20, 20, 36, 36), {0, 0, 1, 1}, {255, 255, 255, 255});
       }},
      {"a copy around an opaque core",
       [&](SpriteBatch& b) {
         b.AddQuad(soft, Corners(18, 18, 42, 42), {0, 0, 1, 1}, {255, 255, 255, 255});
       }},
      {"a turned quad drawn into its own pixels",
       [&](SpriteBatch& b) {
         b.AddQuad(opaque, TurnedSquare(30, 30, 26, 35), {0, 0, 1, 1}, {255, 200, 255, 255});
       }},
      {"a faded quad copied at one alpha",
       [&](SpriteBatch& b) {
         b.AddQuad(opaque, Corners(14, 14, 46, 46), {0, 0, 1, 1}, {255, 255, 255, 150});
       }},
      {"a plain colour filled",
       [&](SpriteBatch& b) {
         b.AddQuad(nullptr, Corners(16, 16, 44, 44), {0, 0, 1, 1}, {0, 90, 200, 255});
       }},
      {"triangles",
       [&](SpriteBatch& b) {
         b.AddTriangles(opaque,
                        {{{14, 14}, {255, 0, 0, 255}, {0, 0}},
                         {{46, 16}, {0, 255, 0, 255}, {1, 0}},
                         {{44, 46}, {0, 0, 255, 255}, {1, 1}},
                         {{16, 44}, {255, 255, 0, 200}, {0, 1}}},
                        {0, 1, 2, 0, 2, 3});
       }},
      {"a quad past the budget, from scratch pixels",
       [&](SpriteBatch& b) {
         b.SetPixelBudget(1);
         b.AddQuad(opaque, TurnedSquare(30, 30, 26, 20), {0, 0, 1, 1}, {180, 255, 255, 255});
       }},
  };
  const SDL_Rect clip{24, 10, 14, 30};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    m_Batch->SetPixelBudget(0);
    SDL_RenderSetClipRect(m_Sdl, nullptr);
    Frame(c.draw);
    const auto whole = Pixels(m_Surface);
    SDL_RenderSetClipRect(m_Sdl, nullptr);
    SDL_SetRenderDrawColor(m_Sdl, 40, 40, 40, 255);
    SDL_RenderClear(m_Sdl);
    SDL_RenderSetClipRect(m_Sdl, &clip);
    m_Batch->BeginFrame(64, 64);
    c.draw(*m_Batch);
    m_Batch->Flush();
    SDL_RenderFlush(m_Sdl);
    SDL_RenderSetClipRect(m_Sdl, nullptr);
    int inside = 0, changedInside = 0;
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) {
        const SDL_Point p{x, y};
        const std::uint32_t got = PixelOf(m_Surface, x, y), full = whole[static_cast<std::size_t>(y * 64 + x)];
        if (SDL_PointInRect(&p, &clip)) {
          ++inside;
          if (full != 0xFF282828u) ++changedInside;
          ASSERT_EQ(got, full) << "inside the clip at " << x << "," << y;
        } else {
          ASSERT_EQ(got, 0xFF282828u) << "outside the clip at " << x << "," << y;
        }
      }
    EXPECT_GT(changedInside, inside / 4);  // the quad does reach into the clip
  }
}

// Regression: corners cut to whole pixels seldom leave a turned quad an exact
// parallelogram, and such quads went to SDL's triangles, far slower than a
// copy, by chance of their position. Drawn from its own pixels, the quad
// covers what SDL's triangles cover (here to the pixel; a few pixels of the
// outline are allowed to go either way).
TEST_F(SpriteBatchCacheTest, ATurnedQuadNoLongerAParallelogramOnceCutIsStillDrawnFromItsOwnPixels) {
  const auto corners = TurnedSquare(30.2f, 31.7f, 37, 17);
  float cut[4][2];
  for (int i = 0; i < 4; ++i) cut[i][0] = std::trunc(corners[i].x), cut[i][1] = std::trunc(corners[i].y);
  ASSERT_NE(cut[0][0] + cut[2][0], cut[1][0] + cut[3][0]);  // the case at hand
  const SDL_Color colour{30, 200, 90, 255};
  EXPECT_EQ(Frame([&](SpriteBatch& b) { b.AddQuad(nullptr, corners, {0, 0, 1, 1}, colour); }), 1);
  EXPECT_EQ(m_Batch->drawCalls(), m_Batch->copies());
  const auto baked = Pixels(m_Surface);

  SDL_SetRenderDrawColor(m_Sdl, 40, 40, 40, 255);
  SDL_RenderClear(m_Sdl);
  SDL_Vertex v[4];
  for (int i = 0; i < 4; ++i) v[i] = SDL_Vertex{corners[static_cast<std::size_t>(i)], colour, {0, 0}};
  const int indices[6] = {0, 1, 2, 0, 2, 3};
  ASSERT_EQ(SDL_RenderGeometry(m_Sdl, nullptr, v, 4, indices, 6), 0);
  SDL_RenderFlush(m_Sdl);
  const auto triangles = Pixels(m_Surface);
  int drawn = 0, differ = 0;
  for (std::size_t i = 0; i < baked.size(); ++i) {
    drawn += triangles[i] != 0xFF282828u;
    differ += baked[i] != triangles[i];
  }
  EXPECT_GT(drawn, 37 * 37 * 9 / 10);
  EXPECT_LE(differ, 4) << "of " << drawn;
}

// Quads coming and going in numbers, past the budget now and then: whatever
// the cache keeps or lets go, a quad is either found with its own pixels or
// drawn afresh, and a frame drawn again at once is all found.
TEST_F(SpriteBatchCacheTest, ManyQuadsComingAndGoingAreFoundWithTheirOwnPixels) {
  auto image = Quarters(8, 0xFFFF0000u, 0xFF00FF00u, 0x800000FFu, 0xFFFFFFFFu);
  std::vector<std::function<void(SpriteBatch&)>> quads;
  for (int i = 0; i < 150; ++i) {
    const float x = 6.0f + static_cast<float>(i % 13) * 4.3f, y = 6.0f + static_cast<float>(i / 13) * 4.7f;
    const SDL_Color tint{static_cast<Uint8>(105 + i), 255, static_cast<Uint8>(255 - i), 255};
    quads.push_back([&, x, y, tint, i](SpriteBatch& b) {
      b.AddQuad(image, TurnedSquare(x, y, 8, 7.0f * static_cast<float>(i % 11)), {0, 0, 1, 1}, tint);
    });
  }
  // Room for any 30 of them (none covers more than 13 x 13 pixels), a fifth of all.
  m_Batch->SetPixelBudget(30 * 13 * 13);
  std::mt19937 rng(5);
  std::size_t cachedBefore = 0;
  bool evicted = false;
  for (int frame = 0; frame < 60; ++frame) {
    SCOPED_TRACE(frame);
    std::vector<std::size_t> shown;
    for (std::size_t i = 0; i < quads.size(); ++i)
      if (rng() % 5 == 0) shown.push_back(i);
    shown.resize(std::min<std::size_t>(shown.size(), 30));
    auto draw = [&](SpriteBatch& b) {
      for (std::size_t i : shown) quads[i](b);
    };
    const auto expected = FreshPicture(draw);

    Frame(draw);
    ASSERT_TRUE(Pixels(m_Surface) == expected);
    Frame(draw);
    ASSERT_TRUE(Pixels(m_Surface) == expected);
    ASSERT_EQ(Frame(draw), 0);
    ASSERT_TRUE(Pixels(m_Surface) == expected);
    ASSERT_LE(m_Batch->cachedPixels(), m_Batch->pixelBudget());
    evicted = evicted || m_Batch->cachedQuads() < cachedBefore + shown.size();
    cachedBefore = m_Batch->cachedQuads();
  }
  EXPECT_TRUE(evicted);
}

// A quad wholly on the target is kept from its own top-left corner: moved by
// whole pixels it is found again, drawn at its new place; copies of it at
// other places share it; and one the target's edge cuts is kept apart.
TEST_F(SpriteBatchCacheTest, AQuadMovedByWholePixelsIsFoundAgainAndDrawnWhereItNowIs) {
  auto image = Quarters(8, 0xFFFF0000u, 0xFF00FF00u, 0x800000FFu, 0xFFFFFFFFu);
  // A square turned by 45 degrees around (x, y), its corners well clear of
  // whole pixels so that moves by whole pixels cut them alike whatever the
  // rounding.
  auto at = [&](float x, float y) {
    return [&, x, y](SpriteBatch& b) {
      const std::array<SDL_FPoint, 4> corners{
          {{x - 6.7f, y + 0.4f}, {x + 0.3f, y + 7.4f}, {x + 7.3f, y + 0.4f}, {x + 0.3f, y - 6.6f}}};
      b.AddQuad(image, corners, {0, 0, 1, 1}, {255, 180, 255, 255});
    };
  };
  EXPECT_EQ(Frame(at(20, 20)), 1);
  EXPECT_EQ(Frame(at(20, 20)), 1);
  EXPECT_EQ(Frame(at(33, 27)), 0);
  EXPECT_NE(At(33, 27), 0x282828u);
  EXPECT_EQ(At(20, 20), 0x282828u);
  EXPECT_TRUE(Pixels(m_Surface) == FreshPicture(at(33, 27)));

  auto copies = [&](SpriteBatch& b) {
    for (float x : {10.0f, 24.0f, 38.0f, 52.0f}) at(x, 40)(b);
  };
  EXPECT_EQ(Frame(copies), 0);
  EXPECT_EQ(m_Batch->cachedQuads(), 1u);
  EXPECT_TRUE(Pixels(m_Surface) == FreshPicture(copies));

  // Across the right edge: drawn clipped, kept apart from the whole one.
  auto edge = at(60, 40);
  EXPECT_EQ(Frame(edge), 1);
  EXPECT_EQ(Frame(edge), 1);
  EXPECT_EQ(m_Batch->cachedQuads(), 2u);
  EXPECT_TRUE(Pixels(m_Surface) == FreshPicture(edge));
}

// Regression: triangles wait in the batch for the next flush, and were drawn
// under whatever clip rectangle was set by then, not the one they were added
// under. The layer above changes the clip between a frame's parts.
TEST_F(SpriteBatchCacheTest, TrianglesAreDrawnUnderTheClipTheyWereAddedWith) {
  const SDL_Rect left{0, 0, 32, 64}, right{32, 0, 32, 64};
  // Corners of their own colour, which only triangles draw: reds, or blues.
  auto gradient = [](float x0, float x1, bool red) {
    auto c = [red](Uint8 g) { return red ? SDL_Color{255, g, 0, 255} : SDL_Color{0, g, 255, 255}; };
    return std::vector<SDL_Vertex>{
        {{x0, 8}, c(0), {0, 0}}, {{x1, 8}, c(60), {0, 0}}, {{x1, 56}, c(120), {0, 0}}, {{x0, 56}, c(30), {0, 0}}};
  };
  auto red = [&](int x, int y) { return (At(x, y) >> 16) == 0xFF && (At(x, y) & 0xFF) == 0; };
  auto blue = [&](int x, int y) { return (At(x, y) >> 16) == 0 && (At(x, y) & 0xFF) == 0xFF; };
  SDL_SetRenderDrawColor(m_Sdl, 40, 40, 40, 255);
  SDL_RenderClear(m_Sdl);
  m_Batch->BeginFrame(64, 64);
  SDL_RenderSetClipRect(m_Sdl, &left);
  m_Batch->AddTriangles(nullptr, gradient(4, 60, true), {0, 1, 2, 0, 2, 3});
  SDL_RenderSetClipRect(m_Sdl, &right);
  m_Batch->AddTriangles(nullptr, gradient(4, 60, false), {0, 1, 2, 0, 2, 3});
  SDL_RenderSetClipRect(m_Sdl, nullptr);
  m_Batch->Flush();
  SDL_RenderFlush(m_Sdl);
  EXPECT_TRUE(red(10, 30));   // the reds, under the left half
  EXPECT_TRUE(blue(50, 30));  // the blues, under the right half

  // Flushed after the clip was changed, they keep to the one they were added with...
  SDL_RenderClear(m_Sdl);
  SDL_RenderSetClipRect(m_Sdl, &left);
  m_Batch->AddTriangles(nullptr, gradient(4, 60, true), {0, 1, 2, 0, 2, 3});
  SDL_RenderSetClipRect(m_Sdl, nullptr);
  m_Batch->Flush();
  SDL_RenderFlush(m_Sdl);
  EXPECT_TRUE(red(10, 30));
  EXPECT_EQ(At(50, 30), 0x282828u);
  EXPECT_FALSE(SDL_RenderIsClipEnabled(m_Sdl));  // ...and the caller's clip is left as it was

  SDL_RenderSetClipRect(m_Sdl, &right);
  m_Batch->AddTriangles(nullptr, gradient(4, 60, false), {0, 1, 2, 0, 2, 3});
  SDL_RenderSetClipRect(m_Sdl, &left);
  m_Batch->Flush();
  SDL_RenderFlush(m_Sdl);
  EXPECT_TRUE(red(10, 30));
  EXPECT_TRUE(blue(50, 30));
  SDL_Rect now{};
  SDL_RenderGetClipRect(m_Sdl, &now);
  EXPECT_TRUE(SDL_RectEquals(&now, &left));
}

}  // namespace
