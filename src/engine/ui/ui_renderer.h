#pragma once
// Draws the UI: every root canvas after the scene cameras (an overlay pass of
// the host's Renderer), by sorting layer then order; within a canvas, its
// graphics in hierarchy order, recorded into the host renderer's frame list
// and drawn through its SpriteBatch (one call per run of graphics that share
// a texture; upright quads copied), each under its canvas camera's clip. A graphic whose material
// has the grey keyword is drawn from a desaturated copy of its texture
// (made once per image) with a desaturated colour.
//
//   engine::SdlHost host(engine, settings);
//   engine::UiRenderer ui(host.renderer());  // lives shorter than the host

#include <SDL.h>

#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/render/renderer.h"

namespace engine {

class Canvas;
class Graphic;
class SpriteImage;

class UiRenderer {
 public:
  struct Stats {
    int canvases = 0;
    int graphics = 0;
    int drawCalls = 0;  // draws recorded into the frame's list
  };

  explicit UiRenderer(Renderer& renderer);
  ~UiRenderer();
  UiRenderer(const UiRenderer&) = delete;
  UiRenderer& operator=(const UiRenderer&) = delete;

  // The overlay pass: every canvas in drawing order.
  void Draw(RenderContext& ctx);
  void DrawCanvas(Canvas& canvas, RenderContext& ctx);
  const Stats& lastFrameStats() const { return m_Stats; }

  // The desaturated copy of an image, cached while the image lives.
  static std::shared_ptr<const SpriteImage> GrayImageOf(const std::shared_ptr<const SpriteImage>& image);

 private:
  Renderer& m_Renderer;
  int m_PassId = 0;
  Stats m_Stats;
  // The canvas's graphics as the frame draws them (kept, with its storage).
  std::vector<Graphic*> m_Drawing;
};

}  // namespace engine
