#pragma once
// The frame's render step. For each enabled camera, in ascending depth: clear
// its rectangle (solid-colour cameras), then draw the visible sprite
// renderers ordered by sorting layer, order in layer, then distance (farther
// first; ties keep hierarchy order). Quads go through the SpriteBatch, which
// picks the cheapest way the SDL renderer has to draw each (see
// sprite_batch.h). Overlay passes (the UI's canvases) draw after all
// cameras, in the order they were added.
//
// The renderer draws into an SDL renderer that the host owns, in the
// engine's screen size (the host sets the SDL logical size to it).

#include <SDL.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_batch.h"

namespace engine {

class Engine;
class Camera;
class SpriteRenderer;

// What a pass gets to draw with.
struct RenderContext {
  SDL_Renderer* sdl;
  TextureCache& textures;
  SpriteBatch& batch;
  int width;  // target size in pixels (the engine's screen)
  int height;
  // Screen point (origin bottom-left) to target point (origin top-left).
  SDL_FPoint ToTarget(Vec2 screen) const { return {screen.x, static_cast<float>(height) - screen.y}; }
};

using OverlayPass = std::function<void(RenderContext&)>;

// Draw order of two sprite renderers seen by one camera.
struct SpriteSortKey {
  int layer = 0;       // position of the sorting layer
  int order = 0;       // order in layer
  float distance = 0;  // along the camera's view; farther draws first
  bool operator==(const SpriteSortKey&) const = default;
};
// True when `a` is drawn before (under) `b`.
bool DrawsBefore(const SpriteSortKey& a, const SpriteSortKey& b);

class Renderer {
 public:
  struct Stats {
    int cameras = 0;
    int spritesDrawn = 0;
    int drawCalls = 0;
  };

  // Installs the render step on the engine's frame.
  explicit Renderer(Engine& engine);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // The SDL renderer to draw into; null stops drawing. Textures of the
  // previous target are freed, so call this before destroying a target.
  void SetTarget(SDL_Renderer* target);
  SDL_Renderer* target() const { return m_Target; }
  TextureCache* textures() { return m_Textures.get(); }

  // Returns an id for RemoveOverlayPass.
  int AddOverlayPass(OverlayPass pass);
  void RemoveOverlayPass(int id);

  // The render step; the engine calls it in its render phase.
  void Render();
  const Stats& lastFrameStats() const { return m_Stats; }

  // The sprite renderers `camera` would draw this frame, in draw order.
  static std::vector<SpriteRenderer*> VisibleSprites(const Camera& camera);

 private:
  void DrawCamera(Camera& camera, const std::vector<SpriteRenderer*>& all, RenderContext& ctx);

  Engine& m_Engine;
  int m_HookId = 0;
  SDL_Renderer* m_Target = nullptr;
  std::unique_ptr<TextureCache> m_Textures;
  std::unique_ptr<SpriteBatch> m_Batch;
  struct Overlay {
    int id;
    OverlayPass pass;
  };
  std::vector<Overlay> m_Overlays;
  int m_NextOverlayId = 1;
  Stats m_Stats;
  std::uint64_t m_FramesSincePurge = 0;
  // The scene drawn last, and whether textures wait to be purged: the frame
  // after a scene change, once the engine has let go of the pictures only the
  // replaced scene used.
  std::int64_t m_DrawnScene = 0;
  bool m_PurgeAfterSceneChange = false;
};

}  // namespace engine
