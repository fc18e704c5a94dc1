// The frame's draw list: drawing only the part of a list inside a rectangle
// leaves the target as drawing the whole list does (SDL's software copies,
// fills and triangles under a clip), the comparison of two lists, and the
// joining of changed rectangles.

#include "engine/render/draw_list.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include "engine/render/sprite.h"
#include "engine/render/sprite_batch.h"

using namespace engine;

namespace {

constexpr int kW = 96, kH = 80;

// A software frame buffer with its own textures and batch.
struct Target {
  Target() {
    surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
    sdl = SDL_CreateSoftwareRenderer(surface);
    textures = std::make_unique<TextureCache>(sdl);
    batch = std::make_unique<SpriteBatch>(sdl, *textures);
  }
  ~Target() {
    batch.reset();
    textures.reset();
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
  }
  void Draw(const DrawList& list, const SDL_Rect* area = nullptr) {
    batch->BeginFrame(kW, kH);
    DrawListPixels(list, area, sdl, *batch, true);
  }
  std::uint32_t At(int x, int y) const {
    std::uint32_t p;
    std::memcpy(&p, static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch + x * 4, 4);
    return p;
  }
  SDL_Surface* surface = nullptr;
  SDL_Renderer* sdl = nullptr;
  std::unique_ptr<TextureCache> textures;
  std::unique_ptr<SpriteBatch> batch;
};

int DifferentPixels(const SDL_Surface* a, const SDL_Surface* b) {
  int n = 0;
  for (int y = 0; y < a->h; ++y)
    for (int x = 0; x < a->w; ++x)
      n += std::memcmp(static_cast<const std::uint8_t*>(a->pixels) + y * a->pitch + x * 4,
                       static_cast<const std::uint8_t*>(b->pixels) + y * b->pitch + x * 4, 4) != 0;
  return n;
}

// A picture with soft edges and a see-through hole, so that copies blend.
std::shared_ptr<const SpriteImage> Picture(int w, int h) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      std::uint32_t a = (x == 0 || y == 0 || x == w - 1 || y == h - 1) ? 90 : (x == w / 2 && y == h / 2 ? 0 : 255);
      std::uint32_t p = (a << 24) | ((x * 255 / w) << 16) | ((y * 255 / h) << 8) | 0x40;
      std::memcpy(static_cast<std::uint8_t*>(s->pixels) + y * s->pitch + x * 4, &p, 4);
    }
  return std::make_shared<SpriteImage>(s, "picture");
}

std::array<SDL_FPoint, 4> Turned(float cx, float cy, float hw, float hh, float degrees) {
  float c = std::cos(degrees * 3.14159265f / 180), s = std::sin(degrees * 3.14159265f / 180);
  auto at = [&](float x, float y) { return SDL_FPoint{cx + x * c - y * s, cy + x * s + y * c}; };
  return {at(-hw, hh), at(hw, hh), at(hw, -hh), at(-hw, -hh)};
}

// Every route the batch has: an unscaled copy, a tinted and a turned quad
// (drawn into pixels of their own), a plain fill, a gradient and a fan of
// triangles (left to SDL's triangle rasteriser), a scaled copy of a plain
// colour, under a clip and not.
DrawList BusyList(const std::shared_ptr<const SpriteImage>& picture) {
  DrawList list;
  list.Begin(kW, kH);
  list.Fill({10, 5, 60, 50}, {30, 60, 90, 255});
  const Rect uv{0, 0, 1, 1};
  list.AddQuad(picture, {SDL_FPoint{4, 36}, {36, 36}, {36, 4}, {4, 4}}, uv, {255, 255, 255, 255});
  list.AddQuad(picture, {SDL_FPoint{30.3f, 60.7f}, {75.6f, 60.7f}, {75.6f, 20.2f}, {30.3f, 20.2f}}, uv,
               {255, 200, 120, 200});
  list.AddQuad(picture, Turned(60, 40, 22, 14, 33), uv, {255, 255, 255, 255});
  list.AddQuad(nullptr, Turned(20, 60, 15, 10, -20), uv, {200, 40, 40, 160});
  const SDL_Rect clip{20, 10, 50, 45};
  list.SetClip(&clip);
  std::vector<SDL_Vertex> gradient = {{{5, 70}, {255, 0, 0, 255}, {0, 1}},
                                      {{90, 64}, {0, 255, 0, 200}, {1, 1}},
                                      {{70, 8}, {0, 0, 255, 120}, {1, 0}},
                                      {{12, 15}, {255, 255, 0, 255}, {0, 0}}};
  list.AddTriangles(picture, gradient, {0, 1, 2, 0, 2, 3});
  list.SetClip(nullptr);
  std::vector<SDL_Vertex> fan = {{{48, 40}, {255, 255, 255, 180}, {0.5f, 0.5f}}};
  for (int i = 0; i <= 7; ++i) {
    float a = static_cast<float>(i) * 0.7f;
    fan.push_back({{48 + 30 * std::cos(a), 40 + 30 * std::sin(a)}, {90, 200, 255, 180}, {0, 0}});
  }
  std::vector<int> fanIndices;
  for (int i = 1; i < 8; ++i) fanIndices.insert(fanIndices.end(), {0, i, i + 1});
  list.AddTriangles(nullptr, fan, fanIndices);
  return list;
}

TEST(DrawListTest, DrawingThePartInsideARectangleMakesThePixelsOfTheWholeList) {
  auto picture = Picture(17, 13);
  DrawList list = BusyList(picture);
  Target whole, part;
  whole.Draw(list);
  std::mt19937 rng(5);
  std::uniform_int_distribution<int> x(-4, kW), y(-4, kH), size(1, 40);
  for (int i = 0; i < 200; ++i) {
    SDL_Rect area{x(rng), y(rng), size(rng), size(rng)};
    if (i % 10 == 0) area.w = 1;  // a single column through every edge
    SCOPED_TRACE(testing::Message() << "area " << area.x << "," << area.y << " " << area.w << "x" << area.h);
    // What the target held before the part is drawn must not matter.
    part.Draw(list);
    SDL_Rect scribble = area;
    SDL_FillRect(part.surface, &scribble, 0xFFFF00FFu);
    part.Draw(list, &area);
    ASSERT_EQ(DifferentPixels(whole.surface, part.surface), 0);
  }
}

TEST(DrawListTest, AListThatStartsFromItsOwnBackgroundIgnoresWhatTheTargetHeld) {
  DrawList list;
  list.Begin(kW, kH);
  list.AddQuad(nullptr, {SDL_FPoint{10, 30}, {30, 30}, {30, 10}, {10, 10}}, {0, 0, 1, 1}, {255, 255, 255, 128});
  Target t;
  SDL_FillRect(t.surface, nullptr, 0xFF00FF00u);
  t.Draw(list);
  EXPECT_EQ(t.At(50, 50), 0xFF000000u);                // the list's black start, not the old green
  EXPECT_EQ(t.At(20, 20) & 0x00FFFFFFu, 0x007F7F7Fu);  // half white over black
}

// Draws of a small frame and the same frame after one change.
struct DiffCase {
  const char* name;
  void (*change)(DrawList&, const std::shared_ptr<const SpriteImage>&, const std::shared_ptr<const SpriteImage>&);
  SDL_Rect mustCover;  // pixels that change, all inside the changed areas
};

void Frame(DrawList& list, const std::shared_ptr<const SpriteImage>& a, const std::shared_ptr<const SpriteImage>& b,
           SDL_Color colour, float bx, bool hideB, bool swap, const SDL_Rect* clip,
           const std::shared_ptr<const SpriteImage>& text) {
  list.Begin(kW, kH);
  list.Fill({0, 0, kW, kH}, {20, 20, 20, 255});
  auto quadA = [&] { list.AddQuad(a, {SDL_FPoint{10, 40}, {40, 40}, {40, 10}, {10, 10}}, {0, 0, 1, 1}, colour); };
  auto quadB = [&] {
    if (!hideB)
      list.AddQuad(b, {SDL_FPoint{bx, 50}, {bx + 30, 50}, {bx + 30, 20}, {bx, 20}}, {0, 0, 1, 1}, {255, 255, 255, 255});
  };
  if (swap) {
    quadB();
    quadA();
  } else {
    quadA();
    quadB();
  }
  list.SetClip(clip);
  list.AddTriangles(text,
                    {{{60, 70}, {255, 255, 255, 255}, {0, 1}},
                     {{90, 70}, {255, 255, 255, 255}, {1, 1}},
                     {{90, 60}, {255, 255, 255, 255}, {1, 0}},
                     {{60, 60}, {255, 255, 255, 255}, {0, 0}}},
                    {0, 1, 2, 0, 2, 3});
  list.SetClip(nullptr);
}

const SDL_Rect clipAll{0, 0, kW, kH}, clipHalf{0, 0, 75, kH};

TEST(DrawListTest, ChangedAreasHoldEveryPixelThatChangesAndNothingFarFromIt) {
  auto a = Picture(8, 8), b = Picture(9, 7), text = Picture(30, 10), text2 = Picture(30, 10);
  struct Case {
    const char* name;
    SDL_Color colour{255, 255, 255, 255};
    float bx = 25;
    bool hideB = false, swap = false;
    const SDL_Rect* clip = &clipAll;
    bool newText = false;
    SDL_Rect changed;  // where the pixels differ
  };
  const Case cases[] = {
      {.name = "nothing", .changed = {}},
      {.name = "moved", .bx = 50, .changed = {25, 20, 56, 30}},
      {.name = "colour", .colour = {255, 0, 0, 255}, .changed = {10, 10, 30, 30}},
      {.name = "reordered", .swap = true, .changed = {25, 20, 15, 20}},
      {.name = "hidden", .hideB = true, .changed = {25, 20, 30, 30}},
      {.name = "clip", .clip = &clipHalf, .changed = {75, 60, 15, 10}},
      {.name = "text", .newText = true, .changed = {60, 60, 30, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DrawList before, after;
    Frame(before, a, b, {255, 255, 255, 255}, 25, false, false, &clipAll, text);
    Frame(after, a, b, c.colour, c.bx, c.hideB, c.swap, c.clip, c.newText ? text2 : text);
    auto areas = MergeAreas(ChangedAreas(before, after), kW, kH);
    Target t, whole;
    t.Draw(before);
    for (const SDL_Rect& r : areas) t.Draw(after, &r);
    whole.Draw(after);
    EXPECT_EQ(DifferentPixels(t.surface, whole.surface), 0);
    if (c.changed.w == 0) {
      EXPECT_TRUE(areas.empty());
      continue;
    }
    ASSERT_FALSE(areas.empty());
    // Nothing but the draws that changed (and their margins) is drawn again.
    std::int64_t drawn = 0;
    for (const SDL_Rect& r : areas) drawn += std::int64_t{r.w} * r.h;
    EXPECT_LE(drawn, std::int64_t{c.changed.w + 4} * (c.changed.h + 4) + 48 * 48) << areas.size() << " areas";
  }
}

TEST(DrawListTest, AListForAnotherTargetSizeChangesEverything) {
  DrawList small, big;
  small.Begin(kW / 2, kH);
  big.Begin(kW, kH);
  auto areas = ChangedAreas(small, big);
  ASSERT_EQ(areas.size(), 1u);
  EXPECT_EQ(areas[0].w, kW);
  EXPECT_EQ(areas[0].h, kH);
}

TEST(DrawListTest, NeighbouringAreasJoinAndManyAreasBecomeTheWholeTarget) {
  struct Case {
    const char* name;
    std::vector<SDL_Rect> areas;
    std::vector<SDL_Rect> expected;
  };
  const Case cases[] = {
      {"apart", {{0, 0, 10, 10}, {80, 60, 10, 10}}, {{0, 0, 10, 10}, {80, 60, 10, 10}}},
      {"overlapping", {{0, 0, 10, 10}, {5, 5, 10, 10}}, {{0, 0, 15, 15}}},
      {"beyond the target", {{-20, -20, 30, 30}, {200, 0, 5, 5}}, {{0, 0, 10, 10}}},
      {"most of the target", {{0, 0, 90, 50}}, {{0, 0, kW, kH}}},
      {"empty", {{5, 5, 0, 10}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto got = MergeAreas(c.areas, kW, kH);
    ASSERT_EQ(got.size(), c.expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].x, c.expected[i].x);
      EXPECT_EQ(got[i].y, c.expected[i].y);
      EXPECT_EQ(got[i].w, c.expected[i].w);
      EXPECT_EQ(got[i].h, c.expected[i].h);
    }
  }
  // Scattered areas are joined down to the limit, still covering every one.
  std::vector<SDL_Rect> many;
  for (int i = 0; i < 20; ++i) many.push_back({(i * 37) % 90, (i * 23) % 75, 2, 2});
  auto joined = MergeAreas(many, kW, kH, 4, 1.0);
  EXPECT_LE(joined.size(), 4u);
  for (const SDL_Rect& r : many) {
    bool inside = false;
    for (const SDL_Rect& j : joined)
      inside |=
          SDL_HasIntersection(&r, &j) && r.x >= j.x && r.y >= j.y && r.x + r.w <= j.x + j.w && r.y + r.h <= j.y + j.h;
    EXPECT_TRUE(inside) << r.x << "," << r.y;
  }
}

}  // namespace

// The triangles of a list share its vertex and index arrays; a draw dropped
// for touching no pixel, or everything dropped under a draw that covers the
// target, must leave the arrays holding exactly the kept triangles, or the
// next frame's comparison and drawing read another draw's vertices.
TEST(DrawListTest, DroppedDrawsLeaveTheKeptTrianglesIntact) {
  auto picture = Picture(16, 16);
  auto triangle = [](float x, float y, Uint8 red) {
    return std::vector<SDL_Vertex>{{{x, y}, {red, 80, 40, 255}, {0, 0}},
                                   {{x + 20, y}, {red, 80, 40, 255}, {1, 0}},
                                   {{x, y + 20}, {red, 80, 40, 200}, {0, 1}}};
  };
  const std::vector<int> indices{0, 1, 2};
  const std::array<SDL_FPoint, 4> offTarget{SDL_FPoint{-90, -50}, {-70, -50}, {-70, -30}, {-90, -30}};
  const std::array<SDL_FPoint, 4> wholeTarget{SDL_FPoint{0, 0}, {kW, 0}, {kW, kH}, {0, kH}};
  enum class Between { Nothing, OffTargetQuad, OffTargetTriangles, CoveringFill };
  for (Between between :
       {Between::Nothing, Between::OffTargetQuad, Between::OffTargetTriangles, Between::CoveringFill}) {
    SCOPED_TRACE(static_cast<int>(between));
    auto record = [&](DrawList& list, bool withBetween) {
      list.Begin(kW, kH);
      list.AddTriangles(picture, triangle(5, 5, 200), indices);
      if (withBetween) {
        if (between == Between::OffTargetQuad) list.AddQuad(picture, offTarget, {0, 0, 1, 1}, {255, 255, 255, 255});
        if (between == Between::OffTargetTriangles) list.AddTriangles(nullptr, triangle(-60, -60, 10), indices);
      }
      if (between == Between::CoveringFill) list.AddQuad(nullptr, wholeTarget, {0, 0, 1, 1}, {20, 30, 40, 255});
      list.AddTriangles(nullptr, triangle(40, 30, 90), indices);
    };
    DrawList plain, dropped;
    record(plain, false);
    record(dropped, true);
    ASSERT_EQ(plain.size(), dropped.size());
    EXPECT_TRUE(ChangedAreas(plain, dropped).empty());
    const DrawCommand& last = dropped[dropped.size() - 1];
    ASSERT_EQ(last.kind, DrawCommand::Kind::Triangles);
    ASSERT_EQ(last.vertexCount, 3u);
    EXPECT_EQ(dropped.vertices(last)[0].position.x, 40);
    EXPECT_EQ(dropped.vertices(last)[0].color.r, 90);
    Target a, b;
    a.Draw(plain);
    b.Draw(dropped);
    EXPECT_EQ(DifferentPixels(a.surface, b.surface), 0);
  }
}
