#include "engine/ui/ui_renderer.h"

#include <cmath>
#include <optional>
#include <vector>

#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/sprite.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_resources.h"

namespace engine {

namespace {

std::uint8_t Luma(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return static_cast<std::uint8_t>((77 * r + 150 * g + 29 * b + 128) >> 8);
}

SDL_Color ToSdl(Color32 c, bool gray) {
  if (gray) {
    std::uint8_t l = Luma(c.r, c.g, c.b);
    return {l, l, l, c.a};
  }
  return {c.r, c.g, c.b, c.a};
}

// Maps a canvas's graphics to the target and hands them to the batch, which
// draws them per texture run (and upright quads by copying).
class CanvasDrawContext final : public UiDrawContext {
 public:
  CanvasDrawContext(RenderContext& rc, const Camera* camera) : m_Rc(rc) {
    if (camera) m_Projection = camera->projection();
  }
  ~CanvasDrawContext() override { m_Rc.batch.Flush(); }

  void Draw(Graphic& graphic, const std::shared_ptr<const SpriteImage>& texture, const UiMesh& mesh) override {
    Material* material = graphic.materialForRendering();
    bool gray = material && material->gray();
    std::shared_ptr<const SpriteImage> image = gray ? UiRenderer::GrayImageOf(texture) : texture;
    if (image && !m_Rc.textures.Get(image)) return;
    const Matrix4& m = graphic.transform().localToWorldMatrix();
    m_Vertices.clear();
    for (const UiVertex& v : mesh.vertices) {
      Vec3 world = m.MultiplyPoint({v.position, 0});
      Vec2 screen = m_Projection ? m_Projection->WorldToScreen(world).xy() : world.xy();
      m_Vertices.push_back(SDL_Vertex{m_Rc.ToTarget(screen), ToSdl(v.color, gray), {v.uv.x, v.uv.y}});
    }
    m_Rc.batch.AddTriangles(image, m_Vertices, mesh.indices);
  }

 private:
  RenderContext& m_Rc;
  std::optional<OrthoProjection> m_Projection;
  std::vector<SDL_Vertex> m_Vertices;
};

}  // namespace

UiRenderer::UiRenderer(Renderer& renderer) : m_Renderer(renderer) {
  m_PassId = m_Renderer.AddOverlayPass([this](RenderContext& ctx) { Draw(ctx); });
}

UiRenderer::~UiRenderer() { m_Renderer.RemoveOverlayPass(m_PassId); }

void UiRenderer::Draw(RenderContext& ctx) {
  m_Stats = {};
  ctx.batch.Flush();
  for (Canvas* canvas : Canvas::AllInDrawOrder()) DrawCanvas(*canvas, ctx);
}

void UiRenderer::DrawCanvas(Canvas& canvas, RenderContext& ctx) {
  // Cameras may have moved after the canvas's late update.
  canvas.UpdateRootLayout();
  const Camera* camera = canvas.eventCamera();
  // The clip is recorded with each draw, so that a changed clip redraws what it cuts.
  if (camera) {
    Rect pr = camera->pixelRect();
    SDL_Rect clip{static_cast<int>(std::lround(pr.x)), ctx.height - static_cast<int>(std::lround(pr.yMax())),
                  static_cast<int>(std::lround(pr.width)), static_cast<int>(std::lround(pr.height))};
    ctx.batch.SetClip(&clip);
  } else {
    ctx.batch.SetClip(nullptr);
  }
  ++m_Stats.canvases;
  const int callsBefore = ctx.batch.drawCalls();
  {
    CanvasDrawContext dc(ctx, camera);
    // Copied: a graphic's drawing must not see the list rebuilt under it.
    m_Drawing = canvas.graphicsInOrder();
    for (Graphic* g : m_Drawing) {
      g->Draw(dc);
      ++m_Stats.graphics;
    }
  }
  m_Stats.drawCalls += ctx.batch.drawCalls() - callsBefore;
  ctx.batch.SetClip(nullptr);
}

std::shared_ptr<const SpriteImage> UiRenderer::GrayImageOf(const std::shared_ptr<const SpriteImage>& image) {
  struct Entry {
    std::weak_ptr<const SpriteImage> source;
    std::shared_ptr<const SpriteImage> gray;
  };
  static std::unordered_map<const SpriteImage*, Entry> s_Cache;
  if (!image) return nullptr;
  if (auto it = s_Cache.find(image.get()); it != s_Cache.end()) {
    if (it->second.source.lock() == image) return it->second.gray;
    s_Cache.erase(it);
  }
  if (s_Cache.size() >= 64) std::erase_if(s_Cache, [](const auto& kv) { return kv.second.source.expired(); });

  SDL_Surface* src = image->surface();
  SDL_Surface* copy = SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_ARGB8888, 0);
  if (!copy) {
    LogOnce("gray:" + image->source(), image->source() + ": cannot make a grey copy: " + SDL_GetError());
    return image;
  }
  SDL_LockSurface(copy);
  for (int y = 0; y < copy->h; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(copy->pixels) + y * copy->pitch);
    for (int x = 0; x < copy->w; ++x) {
      std::uint32_t p = row[x];
      std::uint8_t l =
          Luma(static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8), static_cast<std::uint8_t>(p));
      row[x] = (p & 0xFF000000u) | (std::uint32_t{l} << 16) | (std::uint32_t{l} << 8) | l;
    }
  }
  SDL_UnlockSurface(copy);
  auto gray = std::make_shared<const SpriteImage>(copy, image->source() + " (grey)");
  s_Cache[image.get()] = Entry{image, gray};
  return gray;
}

}  // namespace engine
