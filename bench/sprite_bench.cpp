// The sprite batch on the software renderer that the headless host draws
// with, at the game's screen size (640 x 1136):
//  - 2,000 turned sprites whose corners differ in colour, which only
//    triangles can draw, through the batch (its route: one SDL_RenderGeometry
//    call per run of one texture, here one run) against one
//    SDL_RenderGeometry call of the same vertices built before timing;
//  - 2,000 turned sprites of one tint, which the batch blends straight into
//    the frame buffer, against the same prebuilt geometry call;
//  - 100, 1,000 and 10,000 turned and tinted sprites, small ones (16 px)
//    and larger ones (40 px), blended straight into the frame buffer;
//  - the same through the batch's other route, as on a target whose pixels
//    it cannot reach (the "Cached" ones): each quad drawn once into pixels of
//    its own, kept while the budget holds them (the 40 px ones pass it from
//    about 3,000 sprites on) and copied by SDL.
// Every frame ends with SDL_RenderFlush, so SDL's queued draws are timed.

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include "bench_stats.h"
#include "engine/core/log.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_batch.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 1136;

// A software renderer over a frame buffer of the game's screen, as the
// headless host draws.
struct SoftwareTarget {
  SDL_Surface* surface = nullptr;
  SDL_Renderer* sdl = nullptr;
  std::unique_ptr<engine::TextureCache> textures;
  std::unique_ptr<engine::SpriteBatch> batch;

  // `direct`: the batch knows the frame buffer and blends into it.
  explicit SoftwareTarget(bool direct = true) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    engine::Log::SetConsoleEnabled(false);
    surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    sdl = SDL_CreateSoftwareRenderer(surface);
    textures = std::make_unique<engine::TextureCache>(sdl);
    batch = std::make_unique<engine::SpriteBatch>(sdl, *textures);
    if (direct) batch->SetTargetSurface(surface);
    SDL_SetRenderDrawColor(sdl, 20, 30, 40, 255);
    SDL_RenderClear(sdl);
    SDL_RenderFlush(sdl);
  }
  ~SoftwareTarget() {
    batch.reset();
    textures.reset();
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
  }
  SoftwareTarget(const SoftwareTarget&) = delete;
  SoftwareTarget& operator=(const SoftwareTarget&) = delete;
};

// A round-cornered picture with a soft edge, as the game's item sprites are.
std::shared_ptr<const engine::SpriteImage> Picture(int side) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, side, side, 32, SDL_PIXELFORMAT_ARGB8888);
  const float r = static_cast<float>(side) / 2;
  for (int y = 0; y < side; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < side; ++x) {
      float dx = std::fabs(static_cast<float>(x) + 0.5f - r), dy = std::fabs(static_cast<float>(y) + 0.5f - r);
      float edge = std::max(dx, dy) + 0.3f * std::min(dx, dy);
      auto alpha = static_cast<std::uint32_t>(std::clamp((r - edge) * 128.0f, 0.0f, 255.0f));
      row[x] = alpha << 24 | static_cast<std::uint32_t>(x * 255 / side) << 16 |
               static_cast<std::uint32_t>(y * 255 / side) << 8 | 0x80u;
    }
  }
  return std::make_shared<engine::SpriteImage>(s, "bench");
}

struct SpriteQuad {
  std::array<SDL_FPoint, 4> corners;  // bottom-left, bottom-right, top-right, top-left
  std::array<SDL_Color, 4> colours;
};

// `count` sprites of `side` pixels scattered over the screen, each turned by
// its own angle and tinted by its own colour; `gradient` gives every corner
// a colour of its own.
std::vector<SpriteQuad> Scatter(int count, int side, bool gradient) {
  std::mt19937 rng(static_cast<unsigned>(count * 31 + side));
  std::uniform_real_distribution<float> px(0, kWidth), py(0, kHeight), turn(5, 85);
  std::uniform_int_distribution<int> channel(60, 255);
  std::vector<SpriteQuad> out;
  out.reserve(static_cast<std::size_t>(count));
  const float h = static_cast<float>(side) / 2;
  const std::array<SDL_FPoint, 4> local{{{-h, h}, {h, h}, {h, -h}, {-h, -h}}};
  for (int i = 0; i < count; ++i) {
    float cx = px(rng), cy = py(rng), a = turn(rng) * 3.14159265f / 180, c = std::cos(a), s = std::sin(a);
    SpriteQuad q;
    for (std::size_t k = 0; k < 4; ++k)
      q.corners[k] = {cx + local[k].x * c - local[k].y * s, cy + local[k].x * s + local[k].y * c};
    SDL_Color tint{static_cast<Uint8>(channel(rng)), static_cast<Uint8>(channel(rng)), static_cast<Uint8>(channel(rng)),
                   255};
    for (std::size_t k = 0; k < 4; ++k) {
      q.colours[k] = tint;
      if (gradient) q.colours[k] = {static_cast<Uint8>(channel(rng)), tint.g, static_cast<Uint8>(channel(rng)), 255};
    }
    out.push_back(q);
  }
  return out;
}

// One frame of the sprites through the batch.
void DrawThroughBatch(SoftwareTarget& t, const std::shared_ptr<const engine::SpriteImage>& image,
                      const std::vector<SpriteQuad>& sprites) {
  t.batch->BeginFrame(kWidth, kHeight);
  const std::vector<int> indices{0, 1, 2, 0, 2, 3};
  std::vector<SDL_Vertex> vertices(4);
  const SDL_FPoint uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
  for (const SpriteQuad& q : sprites) {
    if (q.colours[0].r == q.colours[1].r && q.colours[0].b == q.colours[1].b) {
      t.batch->AddQuad(image, q.corners, {0, 0, 1, 1}, q.colours[0]);
    } else {
      // Corners of their own colour come as a mesh, as the UI's do.
      for (std::size_t k = 0; k < 4; ++k) vertices[k] = SDL_Vertex{q.corners[k], q.colours[k], uv[k]};
      t.batch->AddTriangles(image, vertices, indices);
    }
  }
  t.batch->Flush();
  SDL_RenderFlush(t.sdl);
}

// The vertices and indices of the sprites, as one SDL_RenderGeometry call takes them.
void BuildGeometry(const std::vector<SpriteQuad>& sprites, std::vector<SDL_Vertex>& vertices,
                   std::vector<int>& indices) {
  const SDL_FPoint uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
  for (const SpriteQuad& q : sprites) {
    int base = static_cast<int>(vertices.size());
    for (std::size_t k = 0; k < 4; ++k) vertices.push_back(SDL_Vertex{q.corners[k], q.colours[k], uv[k]});
    for (int i : {0, 1, 2, 0, 2, 3}) indices.push_back(base + i);
  }
}

void Batch2000(benchmark::State& state, bool gradient, bool direct = true) {
  SoftwareTarget t(direct);
  auto image = Picture(32);
  auto sprites = Scatter(2000, 32, gradient);
  DrawThroughBatch(t, image, sprites);  // textures and drawn quads made once
  for (auto _ : state) DrawThroughBatch(t, image, sprites);
  state.counters["drawCalls"] = t.batch->drawCalls();
  state.counters["bakedPerFrame"] = t.batch->baked();
  state.counters["directPerFrame"] = t.batch->direct();
  state.SetItemsProcessed(state.iterations() * 2000);
}

void Geometry2000(benchmark::State& state, bool gradient) {
  SoftwareTarget t;
  auto image = Picture(32);
  auto sprites = Scatter(2000, 32, gradient);
  SDL_Texture* texture = t.textures->Get(image);
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  std::vector<SDL_Vertex> vertices;
  std::vector<int> indices;
  BuildGeometry(sprites, vertices, indices);
  for (auto _ : state) {
    SDL_RenderGeometry(t.sdl, texture, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                       static_cast<int>(indices.size()));
    SDL_RenderFlush(t.sdl);
  }
  state.SetItemsProcessed(state.iterations() * 2000);
}

void BM_Batch2000GradientSprites(benchmark::State& state) { Batch2000(state, true); }
BENCHMARK(BM_Batch2000GradientSprites)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", bench_support::Fastest);

void BM_PrebuiltGeometry2000GradientSprites(benchmark::State& state) { Geometry2000(state, true); }
BENCHMARK(BM_PrebuiltGeometry2000GradientSprites)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", bench_support::Fastest);

void BM_Batch2000TintedSprites(benchmark::State& state) { Batch2000(state, false); }
BENCHMARK(BM_Batch2000TintedSprites)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", bench_support::Fastest);

void BM_Batch2000TintedSpritesCached(benchmark::State& state) { Batch2000(state, false, false); }
BENCHMARK(BM_Batch2000TintedSpritesCached)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", bench_support::Fastest);

void BM_PrebuiltGeometry2000TintedSprites(benchmark::State& state) { Geometry2000(state, false); }
BENCHMARK(BM_PrebuiltGeometry2000TintedSprites)
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", bench_support::Fastest);

// Arguments: the number of sprites and their side in pixels.
void TurnedTinted(benchmark::State& state, bool direct) {
  SoftwareTarget t(direct);
  const int count = static_cast<int>(state.range(0)), side = static_cast<int>(state.range(1));
  auto image = Picture(side);
  auto sprites = Scatter(count, side, false);
  DrawThroughBatch(t, image, sprites);
  for (auto _ : state) DrawThroughBatch(t, image, sprites);
  state.counters["bakedPerFrame"] = t.batch->baked();
  state.counters["directPerFrame"] = t.batch->direct();
  state.counters["drawCalls"] = t.batch->drawCalls();
  state.counters["triangleCalls"] = t.batch->drawCalls() - t.batch->copies();
  state.counters["cachedMpx"] = static_cast<double>(t.batch->cachedPixels()) / 1e6;
  state.counters["budgetMpx"] = static_cast<double>(t.batch->pixelBudget()) / 1e6;
  state.SetItemsProcessed(state.iterations() * count);
}

void BM_TurnedTintedSprites(benchmark::State& state) { TurnedTinted(state, true); }
BENCHMARK(BM_TurnedTintedSprites)
    ->ArgsProduct({{100, 1000, 10000}, {16, 40}})
    ->ArgNames({"sprites", "side"})
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", bench_support::Fastest);

void BM_TurnedTintedSpritesCached(benchmark::State& state) { TurnedTinted(state, false); }
BENCHMARK(BM_TurnedTintedSpritesCached)
    ->ArgsProduct({{100, 1000, 10000}, {16, 40}})
    ->ArgNames({"sprites", "side"})
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", bench_support::Fastest);

// The floor under the last: the same sprites drawn into pixels of their own
// before timing (by the batch's own drawing, BakeQuad) and copied by SDL
// alone each frame, one blended copy each, with no cache to look them up in.
void BM_TurnedTintedPrebakedCopies(benchmark::State& state) {
  SoftwareTarget t;
  const int count = static_cast<int>(state.range(0)), side = static_cast<int>(state.range(1));
  auto image = Picture(side);
  auto sprites = Scatter(count, side, false);
  struct Copy {
    SDL_Texture* texture;
    SDL_Rect area;
  };
  std::vector<Copy> copies;
  const SDL_FPoint uv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
  for (const SpriteQuad& q : sprites) {
    std::array<SDL_Vertex, 4> corners;
    for (std::size_t k = 0; k < 4; ++k) corners[k] = SDL_Vertex{q.corners[k], q.colours[k], uv[k]};
    auto baked = engine::BakeQuad(image->surface(), corners, {0, 0, kWidth, kHeight});
    if (!baked || baked->pixels.empty()) continue;
    SDL_Texture* texture =
        SDL_CreateTexture(t.sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, baked->area.w, baked->area.h);
    SDL_UpdateTexture(texture, nullptr, baked->pixels.data(), baked->area.w * 4);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    copies.push_back({texture, baked->area});
  }
  for (auto _ : state) {
    for (const Copy& c : copies) SDL_RenderCopy(t.sdl, c.texture, nullptr, &c.area);
    SDL_RenderFlush(t.sdl);
  }
  state.SetItemsProcessed(state.iterations() * count);
  for (const Copy& c : copies) SDL_DestroyTexture(c.texture);
}
BENCHMARK(BM_TurnedTintedPrebakedCopies)
    ->ArgsProduct({{100, 1000, 10000}, {16, 40}})
    ->ArgNames({"sprites", "side"})
    ->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", bench_support::Fastest);

}  // namespace
