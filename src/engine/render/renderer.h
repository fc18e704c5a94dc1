#pragma once
// The frame's render step. For each enabled camera, in ascending depth: clear
// its rectangle (solid-colour cameras), then draw the visible sprite
// renderers ordered by sorting layer, order in layer, then distance (farther
// first; ties keep hierarchy order). Overlay passes (the UI's canvases) draw
// after all cameras, in the order they were added. Where no camera clears,
// the frame starts black.
//
// The passes record the frame into a DrawList (draw_list.h); the list is then
// drawn through the SpriteBatch, which picks the cheapest way the SDL
// renderer has to draw each quad (see sprite_batch.h). On a target that keeps
// its pixels between frames (a software renderer into a surface, as headless
// runs have) only the rectangles where this frame's list differs from the
// last one are drawn again; elsewhere the target already holds the same
// pixels. Every other target, a new or resized target, the first frame and
// SetFullRedraw(true) draw the whole list.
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
#include "engine/render/draw_list.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_batch.h"

namespace engine {

class Engine;
class Camera;
class SpriteRenderer;

// What a pass gets to draw with. Passes draw only through `batch`, which
// records; drawing into `sdl` directly would be lost or left stale where the
// frame is not drawn again, so a pass that must calls
// Renderer::InvalidateTarget.
struct RenderContext {
  SDL_Renderer* sdl;
  TextureCache& textures;
  DrawList& batch;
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
    int spritesDrawn = 0;     // recorded this frame
    int drawCalls = 0;        // made to SDL this frame (none when nothing changed)
    int commands = 0;         // draws in the frame's list
    bool wholeFrame = false;  // the whole list was drawn
    int areas = 0;            // rectangles drawn again otherwise
    std::int64_t pixels = 0;  // target pixels drawn again (their rectangles' area)
  };

  // Installs the render step on the engine's frame.
  explicit Renderer(Engine& engine);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // The SDL renderer to draw into; null stops drawing. Textures of the
  // previous target are freed, so call this before destroying a target.
  // `pixels` is the surface a software renderer was made over, when it was
  // (see SpriteBatch::SetTargetSurface).
  void SetTarget(SDL_Renderer* target, SDL_Surface* pixels = nullptr);
  SDL_Renderer* target() const { return m_Target; }
  TextureCache* textures() { return m_Textures.get(); }

  // Draws the whole frame every frame, never only what changed.
  void SetFullRedraw(bool full) { m_FullRedraw = full; }
  bool fullRedraw() const { return m_FullRedraw; }
  // The next frame is drawn whole: something drew into the target behind the
  // renderer's back.
  void InvalidateTarget() { m_Valid = false; }
  // Whether the current target keeps its pixels from one frame to the next,
  // so that only changes need drawing.
  bool retainedTarget() const { return m_Retained; }

  // A second target (null: none) into which every frame is also drawn whole,
  // with textures of its own, to compare with what the main target shows.
  void SetCheckTarget(SDL_Renderer* target);
  // The list of the last frame drawn.
  const DrawList& lastFrame() const { return m_Lists[m_Current]; }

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
  // Draws this frame's list: the whole of it, or where it differs from the last.
  void DrawFrame(const DrawList& list, const DrawList& last);

  Engine& m_Engine;
  int m_HookId = 0;
  SDL_Renderer* m_Target = nullptr;
  std::unique_ptr<TextureCache> m_Textures;
  std::unique_ptr<SpriteBatch> m_Batch;
  bool m_Retained = false;
  bool m_FullRedraw = false;
  bool m_Valid = false;  // the target shows the last list, drawn whole at least once
  int m_OutputWidth = 0, m_OutputHeight = 0;
  // This frame's and the last frame's lists, taking turns.
  DrawList m_Lists[2];
  int m_Current = 0;
  struct CheckTarget {
    SDL_Renderer* sdl = nullptr;
    std::unique_ptr<TextureCache> textures;
    std::unique_ptr<SpriteBatch> batch;
  };
  CheckTarget m_Check;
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
