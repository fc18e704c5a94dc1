// One headless draw of an overlay canvas of 100, 1,000 and 10,000 UI elements
// on the game's 640 x 1136 screen, into the software renderer: the frame's
// cost against the number of elements. The mix is the one of the 500-element
// canvas benchmark (plain panels, tinted sprite images of which every fourth
// is filled, grey images and labels), with elements of 12 to 40 pixels so
// that 10,000 of them still show a phone's kind of screen rather than a wall
// of overdraw. The renderer knows the frame buffer, as the headless host's
// does, so the batch blends its tinted and scaled quads straight into it;
// the "Cached" run draws them as on a target whose pixels it cannot reach.
// Nothing changes between frames, so a frame records its draws and compares
// them with the last frame's: no pixel is drawn again. That work visits every
// element's objects, and the "Visit" run times only a walk over the same
// objects asking each for its graphics: what reaching 10,000 elements' objects
// costs at all, against 1,000 that fit in a core's own cache. The
// "FullRedraw" run draws every element's pixels again each frame, as the
// frame after a scene change or with --full-redraw does.

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "bench_stats.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/host/engine_setup.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_renderer.h"
#include "software_screen.h"

namespace {

enum class CanvasRun { Direct, Cached, Visit, FullRedraw };

void DrawCanvasElements(benchmark::State& state, CanvasRun run) {
  const bool direct = run == CanvasRun::Direct || run == CanvasRun::FullRedraw;
  const int count = static_cast<int>(state.range(0));
  bench_support::SoftwareScreen screen;
  engine::Engine& eng = screen.eng;
  SDL_Surface* surface = screen.surface;
  SDL_Renderer* sdl = screen.sdl;
  {
    engine::Renderer renderer(eng);
    renderer.SetTarget(sdl, direct ? surface : nullptr);
    renderer.SetFullRedraw(run == CanvasRun::FullRedraw);
    engine::UiRenderer ui(renderer);

    engine::RectTransform& root = engine::CreateUiObject("Canvas");
    root.gameObject().AddComponent<engine::Canvas>();
    auto icon = engine::Sprite::Solid(32, 32, {200, 120, 40, 255}, "icon");
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> px(-300, 300), py(-540, 540), size(12, 40);
    for (int i = 0; i < count; ++i) {
      engine::RectTransform& rt = engine::CreateUiObject("e" + std::to_string(i), &root);
      rt.SetSizeDelta({size(rng), size(rng)});
      rt.SetAnchoredPosition({px(rng), py(rng)});
      const int kind = i % 10;  // 0-3 panels, 4-7 sprite images, 8 grey images, 9 labels
      if (kind == 9) {
        auto& text = rt.gameObject().AddComponent<engine::Text>();
        text.SetText(i % 2 ? "第" + std::to_string(i % 100) + "关" : std::to_string(i % 1000));
        text.SetFontSize(12);
        continue;
      }
      auto& img = rt.gameObject().AddComponent<engine::Image>();
      img.SetColor({(i % 7) / 7.0f, (i % 5) / 5.0f, (i % 3) / 3.0f, 1});
      if (kind >= 4) img.SetSprite(icon);
      if (kind >= 4 && i % 4 == 0) {
        img.SetType(engine::ImageType::Filled);
        img.SetFillAmount(0.6f);
      }
      if (kind == 8) img.material()->EnableKeyword(engine::Material::kGrayKeyword);
    }
    eng.Step(1.0f / 60);  // layout, text runs and grey copies are made once
    renderer.Render();
    SDL_RenderFlush(sdl);
    std::vector<engine::Graphic*> found;
    std::size_t graphics = 0;
    for (auto _ : state) {
      if (run == CanvasRun::Visit) {
        graphics = 0;
        eng.ForEachObject([&](engine::GameObject& go) {
          if (!go.activeInHierarchy()) return;
          found.clear();
          go.GetComponents<engine::Graphic>(found);
          for (engine::Graphic* g : found) graphics += g->IsActiveAndEnabled();
        });
        benchmark::DoNotOptimize(graphics);
        continue;
      }
      renderer.Render();
      SDL_RenderFlush(sdl);
      benchmark::ClobberMemory();
    }
    state.counters["graphics"] = ui.lastFrameStats().graphics;
    state.counters["drawCalls"] = ui.lastFrameStats().drawCalls;
    state.counters["pixels"] = static_cast<double>(renderer.lastFrameStats().pixels);
    state.counters["areas"] = renderer.lastFrameStats().areas;
    state.SetItemsProcessed(state.iterations() * count);
    renderer.SetTarget(nullptr);
  }
}
// 100, 1,000 and 10,000 elements, each run's fastest repetition reported.
void CanvasSizes(benchmark::internal::Benchmark* b) {
  b->Arg(100)->Arg(1000)->Arg(10000)->ArgName("elements");
  b->Unit(benchmark::kMillisecond)->ComputeStatistics("min", bench_support::Fastest);
}

void BM_DrawCanvasElements(benchmark::State& state) { DrawCanvasElements(state, CanvasRun::Direct); }
BENCHMARK(BM_DrawCanvasElements)->Apply(CanvasSizes);

void BM_DrawCanvasElementsCached(benchmark::State& state) { DrawCanvasElements(state, CanvasRun::Cached); }
BENCHMARK(BM_DrawCanvasElementsCached)->Apply(CanvasSizes);

void BM_DrawCanvasElementsVisit(benchmark::State& state) { DrawCanvasElements(state, CanvasRun::Visit); }
BENCHMARK(BM_DrawCanvasElementsVisit)->Apply(CanvasSizes);

void BM_DrawCanvasElementsFullRedraw(benchmark::State& state) { DrawCanvasElements(state, CanvasRun::FullRedraw); }
BENCHMARK(BM_DrawCanvasElementsFullRedraw)->Apply(CanvasSizes);

}  // namespace
