// Pointer hit tests over 300 scene colliders: the physics system's tree
// search against testing the point on every collider, once with the shapes
// built for each test (the loop the system had before its tree) and once
// with each collider's cached shapes. Then one headless draw of a canvas of
// 500 UI elements into the software renderer.

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/host/engine_setup.h"
#include "engine/physics/physics2d.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_renderer.h"
#include "software_screen.h"

namespace {

using engine::Vec2;
using engine::Vec3;

constexpr int kColliders = 300;
constexpr int kPoints = 64;

// A level-like scene: 300 boxes of 0.4 to 1.2 units, some rotated, scattered
// over a 12 x 20 unit area (a portrait screen and a bit), some overlapping.
struct ColliderScene {
  engine::Engine engine;
  std::vector<engine::BoxCollider2D*> colliders;
  std::vector<Vec2> points;

  ColliderScene() {
    engine::Log::SetConsoleEnabled(false);
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> x(-6, 6), y(-10, 10), size(0.4f, 1.2f), angle(0, 90);
    for (int i = 0; i < kColliders; ++i) {
      auto* go = engine::GameObject::Create("c" + std::to_string(i));
      go->transform().SetPosition({x(rng), y(rng), 0});
      if (i % 3 == 0) go->transform().SetLocalRotation(angle(rng));
      auto& box = go->AddComponent<engine::BoxCollider2D>();
      box.m_Size = {size(rng), size(rng)};
      colliders.push_back(&box);
    }
    for (int i = 0; i < kPoints; ++i) points.push_back({x(rng), y(rng)});
    engine.Step(1.0f / 60);
  }
};

// The point test as it was done before the tree: the collider's shape built
// from its world pose for every test.
bool BuildAndTest(const engine::BoxCollider2D& c, Vec2 p) {
  const engine::Transform& t = c.transform();
  Vec3 pos = t.TransformPoint({c.m_Offset.x, c.m_Offset.y, 0});
  Vec3 scale = t.lossyScale();
  std::vector<std::unique_ptr<b2Shape>> shapes;
  auto box = std::make_unique<b2PolygonShape>();
  box->SetAsBox(std::fabs(c.m_Size.x * scale.x) / 2, std::fabs(c.m_Size.y * scale.y) / 2);
  box->m_radius = 0;
  shapes.push_back(std::move(box));
  b2Transform xf({pos.x, pos.y}, b2Rot(t.rotation() * engine::kDeg2Rad));
  for (auto& s : shapes)
    if (s->TestPoint(xf, {p.x, p.y})) return true;
  return false;
}

void BM_HitTestBroadPhase(benchmark::State& state) {
  ColliderScene scene;
  engine::Physics2D& physics = engine::Physics2D::Of();
  std::size_t i = 0, hits = 0;
  for (auto _ : state) {
    auto found = physics.OverlapPointAll(scene.points[i++ % kPoints]);
    hits += found.size();
    benchmark::DoNotOptimize(found.data());
  }
  state.counters["hits/query"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_HitTestBroadPhase);

// The same, with 30 of the colliders moved before every query: the cost of
// bringing their cached shapes and tree entries up to date.
void BM_HitTestBroadPhaseTenthMoving(benchmark::State& state) {
  ColliderScene scene;
  engine::Physics2D& physics = engine::Physics2D::Of();
  std::size_t i = 0;
  float phase = 0;
  for (auto _ : state) {
    phase += 0.01f;
    for (int k = 0; k < kColliders; k += 10) {
      engine::Transform& t = scene.colliders[static_cast<std::size_t>(k)]->transform();
      Vec3 p = t.localPosition();
      t.SetLocalPosition({p.x + (std::sin(phase) * 0.02f), p.y, 0});
    }
    auto found = physics.OverlapPointAll(scene.points[i++ % kPoints]);
    benchmark::DoNotOptimize(found.data());
  }
}
BENCHMARK(BM_HitTestBroadPhaseTenthMoving);

void BM_HitTestBruteForceBuiltShapes(benchmark::State& state) {
  ColliderScene scene;
  std::size_t i = 0;
  std::vector<engine::Collider2D*> found;
  for (auto _ : state) {
    found.clear();
    const Vec2 p = scene.points[i++ % kPoints];
    for (engine::BoxCollider2D* c : scene.colliders)
      if (BuildAndTest(*c, p)) found.push_back(c);
    benchmark::DoNotOptimize(found.data());
  }
}
BENCHMARK(BM_HitTestBruteForceBuiltShapes);

void BM_HitTestBruteForceCachedShapes(benchmark::State& state) {
  ColliderScene scene;
  std::size_t i = 0;
  std::vector<engine::Collider2D*> found;
  for (auto _ : state) {
    found.clear();
    const Vec2 p = scene.points[i++ % kPoints];
    for (engine::BoxCollider2D* c : scene.colliders)
      if (c->OverlapPoint(p)) found.push_back(c);
    benchmark::DoNotOptimize(found.data());
  }
}
BENCHMARK(BM_HitTestBruteForceCachedShapes);

// 500 elements on one overlay canvas of a 640 x 1136 screen: 200 plain
// panels, 200 sprite images (every fourth one filled), 50 grey images and 50
// labels, drawn into a software frame buffer.
void BM_DrawCanvas500(benchmark::State& state) {
  bench_support::SoftwareScreen screen;
  engine::Engine& eng = screen.eng;
  SDL_Renderer* sdl = screen.sdl;
  {
    engine::Renderer renderer(eng);
    renderer.SetTarget(sdl);
    // The same frame over and over: drawn whole each time, or nothing would be drawn after the first.
    renderer.SetFullRedraw(true);
    engine::UiRenderer ui(renderer);

    engine::RectTransform& root = engine::CreateUiObject("Canvas");
    root.gameObject().AddComponent<engine::Canvas>();
    auto icon = engine::Sprite::Solid(32, 32, {200, 120, 40, 255}, "icon");
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> px(-300, 300), py(-540, 540), size(20, 120);
    for (int i = 0; i < 500; ++i) {
      engine::RectTransform& rt = engine::CreateUiObject("e" + std::to_string(i), &root);
      rt.SetSizeDelta({size(rng), size(rng)});
      rt.SetAnchoredPosition({px(rng), py(rng)});
      if (i >= 450) {
        auto& text = rt.gameObject().AddComponent<engine::Text>();
        text.SetText(i % 2 ? "第" + std::to_string(i) + "关" : "Level " + std::to_string(i));
        text.SetFontSize(20);
        continue;
      }
      auto& img = rt.gameObject().AddComponent<engine::Image>();
      img.SetColor({(i % 7) / 7.0f, (i % 5) / 5.0f, (i % 3) / 3.0f, 1});
      if (i >= 200) img.SetSprite(icon);
      if (i >= 200 && i % 4 == 0) {
        img.SetType(engine::ImageType::Filled);
        img.SetFillAmount(0.6f);
      }
      if (i >= 400) img.material()->EnableKeyword(engine::Material::kGrayKeyword);
    }
    eng.Step(1.0f / 60);  // layout, text runs and grey copies are made once
    for (auto _ : state) {
      renderer.Render();
      benchmark::ClobberMemory();
    }
    state.counters["graphics"] = ui.lastFrameStats().graphics;
    state.counters["drawCalls"] = ui.lastFrameStats().drawCalls;
    state.SetItemsProcessed(state.iterations() * 500);
    renderer.SetTarget(nullptr);
  }
}
BENCHMARK(BM_DrawCanvas500)->Unit(benchmark::kMillisecond);

}  // namespace
