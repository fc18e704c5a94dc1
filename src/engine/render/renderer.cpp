#include "engine/render/renderer.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"

namespace engine {

namespace {

// Textures of sprites nobody holds are freed this often (in frames).
constexpr std::uint64_t kPurgeInterval = 300;

// The enabled cameras (in depth order, ties in hierarchy order, as
// Camera::allCameras lists them) and the sprite renderers with a sprite, in
// one walk over the objects: a walk's cost is mostly reaching the objects.
struct FrameDrawables {
  std::vector<Camera*> cameras;
  std::vector<SpriteRenderer*> sprites;
};

FrameDrawables CollectDrawables(bool withCameras) {
  FrameDrawables out;
  Engine* engine = Engine::TryCurrent();
  if (!engine) return out;
  std::vector<SpriteRenderer*> onObject;
  std::vector<Camera*> camsOnObject;
  engine->ForEachObject([&](GameObject& go) {
    if (!go.activeInHierarchy()) return;
    onObject.clear();
    go.GetComponents<SpriteRenderer>(onObject);
    for (SpriteRenderer* sr : onObject)
      if (sr->IsActiveAndEnabled() && sr->sprite()) out.sprites.push_back(sr);
    if (!withCameras) return;
    camsOnObject.clear();
    go.GetComponents<Camera>(camsOnObject);
    for (Camera* c : camsOnObject)
      if (c->IsActiveAndEnabled()) out.cameras.push_back(c);
  });
  std::stable_sort(out.cameras.begin(), out.cameras.end(),
                   [](const Camera* a, const Camera* b) { return a->depth() < b->depth(); });
  return out;
}

std::vector<SpriteRenderer*> CollectSpriteRenderers() { return CollectDrawables(false).sprites; }

std::vector<SpriteRenderer*> SelectAndSort(const Camera& camera, const std::vector<SpriteRenderer*>& all) {
  OrthoProjection proj = camera.projection();
  Rect view = proj.VisibleWorldRect();
  struct Item {
    SpriteRenderer* sr;
    SpriteSortKey key;
  };
  std::vector<Item> items;
  items.reserve(all.size());
  for (SpriteRenderer* sr : all) {
    int layer = sr->gameObject().layer();
    if (layer >= 0 && layer < 32 && !((static_cast<unsigned>(camera.cullingMask()) >> layer) & 1u)) continue;
    float distance = sr->transform().position().z - proj.position.z;
    if (distance < camera.nearClipPlane() || distance > camera.farClipPlane()) continue;
    if (!sr->bounds().Intersects2D(view)) continue;
    items.push_back({sr, {sr->sortingLayerID(), sr->sortingOrder(), distance}});
  }
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return DrawsBefore(a.key, b.key); });
  std::vector<SpriteRenderer*> out;
  out.reserve(items.size());
  for (auto& i : items) out.push_back(i.sr);
  return out;
}

SDL_Rect ToTargetRect(Rect r, int targetHeight) {
  int x0 = static_cast<int>(std::lround(r.x)), x1 = static_cast<int>(std::lround(r.xMax()));
  int y0 = static_cast<int>(std::lround(r.y)), y1 = static_cast<int>(std::lround(r.yMax()));
  return {x0, targetHeight - y1, x1 - x0, y1 - y0};
}

SDL_Color ToSdl(Color c) {
  Color32 c32 = Color32::From(c);
  return {c32.r, c32.g, c32.b, c32.a};
}

}  // namespace

bool DrawsBefore(const SpriteSortKey& a, const SpriteSortKey& b) {
  if (a.layer != b.layer) return a.layer < b.layer;
  if (a.order != b.order) return a.order < b.order;
  return a.distance > b.distance;
}

// ---- Renderer ------------------------------------------------------------------------

Renderer::Renderer(Engine& engine) : m_Engine(engine) {
  m_HookId = m_Engine.AddHook(Engine::Phase::Render, [this] { Render(); });
}

Renderer::~Renderer() {
  m_Engine.RemoveHook(m_HookId);
  SetCheckTarget(nullptr);
  SetTarget(nullptr);
}

namespace {

// Whether `target` keeps what was drawn into it from one frame to the next,
// pixel for pixel: a software renderer into a surface of its own. A window's
// back buffer is undefined once presented, and a window scales the drawing.
bool KeepsPixels(SDL_Renderer* target) {
  SDL_RendererInfo info{};
  return SDL_GetRendererInfo(target, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0 &&
         SDL_RenderGetWindow(target) == nullptr;
}

bool SoftwareRenderer(SDL_Renderer* target) {
  SDL_RendererInfo info{};
  return SDL_GetRendererInfo(target, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

}  // namespace

void Renderer::SetTarget(SDL_Renderer* target, SDL_Surface* pixels) {
  if (target == m_Target) return;
  m_Batch.reset();
  // The lists hold images, not textures; the last one no longer describes the target.
  m_Lists[0].Clear();
  m_Lists[1].Clear();
  m_Textures.reset();
  m_Target = target;
  m_Valid = false;
  m_Retained = false;
  if (m_Target) {
    m_Textures = std::make_unique<TextureCache>(m_Target);
    m_Batch = std::make_unique<SpriteBatch>(m_Target, *m_Textures);
    m_Batch->SetTargetSurface(pixels);
    m_Retained = KeepsPixels(m_Target);
  }
}

void Renderer::SetCheckTarget(SDL_Renderer* target) {
  if (target == m_Check.sdl) return;
  m_Check.batch.reset();
  m_Check.textures.reset();
  m_Check.sdl = target;
  if (target) {
    m_Check.textures = std::make_unique<TextureCache>(target);
    m_Check.batch = std::make_unique<SpriteBatch>(target, *m_Check.textures);
  }
}

int Renderer::AddOverlayPass(OverlayPass pass) {
  int id = m_NextOverlayId++;
  m_Overlays.push_back({id, std::move(pass)});
  return id;
}

void Renderer::RemoveOverlayPass(int id) {
  std::erase_if(m_Overlays, [id](const Overlay& o) { return o.id == id; });
}

std::vector<SpriteRenderer*> Renderer::VisibleSprites(const Camera& camera) {
  return SelectAndSort(camera, CollectSpriteRenderers());
}

void Renderer::Render() {
  m_Stats = {};
  if (!m_Target) return;
  const std::int64_t scene = m_Engine.activeScene().id();
  bool purge = false;
  if (scene != m_DrawnScene) {
    m_DrawnScene = scene;
    m_PurgeAfterSceneChange = true;
  } else if (m_PurgeAfterSceneChange) {
    m_PurgeAfterSceneChange = false;
    purge = true;
  }
  const int width = Screen::width(), height = Screen::height();
  DrawList& list = m_Lists[1 - m_Current];
  const DrawList& last = m_Lists[m_Current];
  // Beginning the list lets go of the pictures of the frame before last, so
  // their textures can go in the purge.
  list.Begin(width, height, m_Textures.get());
  if (++m_FramesSincePurge >= kPurgeInterval || purge) {
    m_FramesSincePurge = 0;
    m_Textures->Purge();
  }
  RenderContext ctx{m_Target, *m_Textures, list, width, height};

  FrameDrawables drawables = CollectDrawables(true);
  const std::vector<Camera*>& cameras = drawables.cameras;
  const std::vector<SpriteRenderer*>& all = drawables.sprites;
  for (Camera* cam : cameras) DrawCamera(*cam, all, ctx);
  list.SetClip(nullptr);

  // A pass may remove itself (or others) while it runs.
  auto overlays = m_Overlays;
  for (auto& o : overlays) {
    o.pass(ctx);
    list.SetClip(nullptr);
  }

  DrawFrame(list, last);
  m_Current = 1 - m_Current;
  m_Stats.cameras = static_cast<int>(cameras.size());
  m_Stats.commands = static_cast<int>(list.size());

  if (m_Check.sdl) {
    m_Check.batch->BeginFrame(width, height);
    DrawListPixels(list, nullptr, m_Check.sdl, *m_Check.batch, SoftwareRenderer(m_Check.sdl));
  }
}

void Renderer::DrawFrame(const DrawList& list, const DrawList& last) {
  int outW = 0, outH = 0;
  SDL_GetRendererOutputSize(m_Target, &outW, &outH);
  if (outW != m_OutputWidth || outH != m_OutputHeight) {
    m_OutputWidth = outW, m_OutputHeight = outH;
    m_Valid = false;
  }
  // On a software renderer every draw is drawn apart, whole frame or not, so
  // that both make the same pixels (see DrawListPixels).
  const bool apart = m_Retained;
  const SDL_Rect whole{0, 0, list.width(), list.height()};
  if (!m_Retained || m_FullRedraw || !m_Valid) {
    if (!m_Retained) {
      // A window's letterbox bars lie outside every draw.
      SDL_RenderSetClipRect(m_Target, nullptr);
      SDL_SetRenderDrawColor(m_Target, 0, 0, 0, 255);
      SDL_RenderClear(m_Target);
    }
    m_Batch->BeginFrame(list.width(), list.height());
    DrawListPixels(list, nullptr, m_Target, *m_Batch, apart);
    m_Valid = true;
    m_Stats.wholeFrame = true;
    m_Stats.areas = 1;
    m_Stats.pixels = std::int64_t{whole.w} * whole.h;
    m_Stats.drawCalls = m_Batch->drawCalls();
    return;
  }
  auto areas = MergeAreas(ChangedAreas(last, list), list.width(), list.height());
  // The batch forgets quads it has not drawn for some frames; counting only
  // the frames that draw keeps a large quad that nothing changed under (a
  // full-screen shade) from being drawn into pixels of its own again and
  // again.
  if (!areas.empty()) m_Batch->BeginFrame(list.width(), list.height());
  for (const SDL_Rect& area : areas) {
    DrawListPixels(list, &area, m_Target, *m_Batch, apart);
    m_Stats.pixels += std::int64_t{area.w} * area.h;
  }
  m_Stats.areas = static_cast<int>(areas.size());
  m_Stats.drawCalls = areas.empty() ? 0 : m_Batch->drawCalls();
  m_Stats.wholeFrame = areas.size() == 1 && areas[0].w == whole.w && areas[0].h == whole.h;
}

void Renderer::DrawCamera(Camera& camera, const std::vector<SpriteRenderer*>& all, RenderContext& ctx) {
  static bool s_WarnedPerspective = false;
  if (!camera.orthographic() && !s_WarnedPerspective) {
    s_WarnedPerspective = true;
    Log::Warningf("Camera '{}': perspective projection is not supported; drawing it orthographic", camera.name());
  }
  OrthoProjection proj = camera.projection();
  SDL_Rect area = ToTargetRect(proj.pixelRect, ctx.height);
  if (area.w <= 0 || area.h <= 0) return;
  bool whole = area.x <= 0 && area.y <= 0 && area.w >= ctx.width && area.h >= ctx.height;

  if (camera.clearFlags() == CameraClearFlags::SolidColor) {
    // The screen has no transparency: the background is always opaque.
    // Filled whatever the clip, so a camera's clip never cuts the next one's background.
    Color32 bg = Color32::From(camera.backgroundColor());
    ctx.batch.Fill(area, SDL_Color{bg.r, bg.g, bg.b, 255});
  }
  ctx.batch.SetClip(whole ? nullptr : &area);

  for (SpriteRenderer* sr : SelectAndSort(camera, all)) {
    const Sprite& sprite = *sr->sprite();
    if (!ctx.textures.Get(sprite)) continue;
    auto world = sr->WorldCorners();
    std::array<SDL_FPoint, 4> corners;
    for (std::size_t i = 0; i < 4; ++i) corners[i] = ctx.ToTarget(proj.WorldToScreen(world[i]).xy());
    ctx.batch.AddQuad(sprite.image(), corners, sprite.uvRect(), ToSdl(sr->color()));
    ++m_Stats.spritesDrawn;
  }
  ctx.batch.Flush();
}

}  // namespace engine
