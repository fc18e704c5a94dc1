#include "engine/ui/raw_image.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/render/sprite.h"
#include "engine/ui/rect_transform.h"

namespace engine {

namespace {
// More repeats than this are drawn as this many (a runaway uv rectangle must
// not make millions of triangles).
constexpr int kMaxTilesPerAxis = 16;
}  // namespace

void RawImage::SetTexture(std::shared_ptr<Sprite> s) {
  m_Texture = std::move(s);
  m_Surface.reset();
}

void RawImage::SetSurface(SDL_Surface* surface) {
  m_Texture.reset();
  m_Surface.reset();
  if (!surface) return;
  SDL_Surface* copy = SDL_DuplicateSurface(surface);
  if (!copy) {
    Log::Errorf("RawImage '{}': cannot copy the surface: {}", gameObject().name(), SDL_GetError());
    return;
  }
  m_Surface = std::make_shared<SpriteImage>(copy, "surface of " + gameObject().name());
}

std::shared_ptr<const SpriteImage> RawImage::mainTexture() const {
  if (m_Texture) return m_Texture->image();
  return m_Surface;
}

Rect RawImage::TextureRect() const { return m_Texture ? m_Texture->uvRect() : Rect{0, 0, 1, 1}; }

Vec2 RawImage::TexturePixels() const {
  if (m_Texture) return {m_Texture->rect().width, m_Texture->rect().height};
  if (m_Surface) return {static_cast<float>(m_Surface->width()), static_cast<float>(m_Surface->height())};
  return {};
}

void RawImage::SetNativeSize() {
  Vec2 px = TexturePixels();
  if (px.x <= 0) return;
  RectTransform& rt = rectTransform();
  rt.SetAnchorMax(rt.anchorMin());
  rt.SetSizeDelta({std::round(px.x * m_UvRect.width), std::round(px.y * m_UvRect.height)});
}

void RawImage::PopulateMesh(UiMesh& mesh) const {
  Rect r = rectTransform().rect();
  Color32 c = vertexColor();
  Rect tex = TextureRect();
  Rect uv = m_UvRect;
  if (!mainTexture() || uv.width == 0 || uv.height == 0 || !std::isfinite(uv.x + uv.y + uv.width + uv.height)) {
    mesh.AddQuad(r, tex, c);
    return;
  }
  // The rect is cut where the uv rectangle crosses whole texture repeats, so
  // every piece samples inside 0..1 (renderers clamp rather than repeat).
  auto cuts = [](float from, float size) {
    std::vector<float> t{0};
    float lo = std::min(from, from + size), hi = std::max(from, from + size);
    for (float k = std::floor(lo) + 1; k < hi && t.size() < kMaxTilesPerAxis; k += 1) t.push_back((k - from) / size);
    t.push_back(1);
    std::sort(t.begin(), t.end());
    return t;
  };
  std::vector<float> tx = cuts(uv.x, uv.width), ty = cuts(uv.y, uv.height);
  for (std::size_t i = 0; i + 1 < tx.size(); ++i) {
    for (std::size_t j = 0; j + 1 < ty.size(); ++j) {
      float u0 = uv.x + tx[i] * uv.width, u1 = uv.x + tx[i + 1] * uv.width;
      float v0 = uv.y + ty[j] * uv.height, v1 = uv.y + ty[j + 1] * uv.height;
      // Wrap the piece into the repeat that contains its middle.
      float fu = std::floor((u0 + u1) / 2), fv = std::floor((v0 + v1) / 2);
      u0 -= fu, u1 -= fu, v0 -= fv, v1 -= fv;
      Rect local{r.x + tx[i] * r.width, r.y + ty[j] * r.height, (tx[i + 1] - tx[i]) * r.width,
                 (ty[j + 1] - ty[j]) * r.height};
      // Bottom-left-origin uv to the texture's top-left origin, inside the texture rect.
      Rect piece{tex.x + u0 * tex.width, tex.y + (1 - v1) * tex.height, (u1 - u0) * tex.width, (v1 - v0) * tex.height};
      mesh.AddQuad(local, piece, c);
    }
  }
}

}  // namespace engine
