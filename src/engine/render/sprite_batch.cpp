#include "engine/render/sprite_batch.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <utility>

#include "engine/core/log.h"
#include "engine/render/quad_raster.h"
#include "engine/render/sprite.h"

namespace engine {

namespace {

// Corners this close (in pixels) count as lying on one edge.
constexpr float kEdge = 1e-3f;
constexpr float kTexel = 1e-6f;
// Drawn quads unused for this many frames are freed.
constexpr std::uint64_t kKeepFrames = 30;
// The buffer quads are drawn into is kept between quads up to this size.
constexpr std::size_t kKeptBakeBufferPixels = 256 * 256;

bool SameColour(SDL_Color a, SDL_Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

bool SameVertex(const SDL_Vertex& a, const SDL_Vertex& b) {
  return a.position.x == b.position.x && a.position.y == b.position.y && a.tex_coord.x == b.tex_coord.x &&
         a.tex_coord.y == b.tex_coord.y && SameColour(a.color, b.color);
}

bool Finite(const SDL_Vertex& v) {
  return std::isfinite(v.position.x) && std::isfinite(v.position.y) && std::isfinite(v.tex_coord.x) &&
         std::isfinite(v.tex_coord.y);
}

// SDL's software triangles cut their corners to whole pixels (towards zero);
// every route does the same, so that neighbours drawn by different routes
// meet without a seam.
// Kept within int's range (a quad that far out is clipped away anyway).
int PixelAt(float p) { return static_cast<int>(std::clamp(p, -1e9f, 1e9f)); }

// The four corners of two triangles that share a diagonal (so that together
// they fill the quad once), in order around the quad.
std::optional<std::array<SDL_Vertex, 4>> QuadOfTriangles(const std::vector<SDL_Vertex>& v, const int* a, const int* b) {
  if (a[0] == a[1] || a[1] == a[2] || a[0] == a[2] || b[0] == b[1] || b[1] == b[2] || b[0] == b[2]) return std::nullopt;
  int onlyA = -1, shared[2] = {-1, -1}, sharedCount = 0;
  for (int i = 0; i < 3; ++i) {
    bool inB = a[i] == b[0] || a[i] == b[1] || a[i] == b[2];
    if (!inB)
      onlyA = a[i];
    else
      shared[sharedCount++] = a[i];
  }
  if (sharedCount != 2) return std::nullopt;
  int onlyB = -1;
  for (int i = 0; i < 3; ++i)
    if (b[i] != shared[0] && b[i] != shared[1]) onlyB = b[i];
  auto at = [&v](int i) { return v[static_cast<std::size_t>(i)]; };
  const SDL_FPoint p = at(shared[0]).position, q = at(shared[1]).position;
  const SDL_FPoint r = at(onlyA).position, s = at(onlyB).position;
  // The two lone corners must lie on either side of the shared edge, else
  // the triangles overlap and leave part of the quad empty.
  auto side = [&](SDL_FPoint x) { return (q.x - p.x) * (x.y - p.y) - (q.y - p.y) * (x.x - p.x); };
  if (side(r) * side(s) >= 0) return std::nullopt;
  return std::array<SDL_Vertex, 4>{at(shared[0]), at(onlyA), at(shared[1]), at(onlyB)};
}

}  // namespace

std::optional<QuadBlit> BlitForQuad(const std::array<SDL_Vertex, 4>& corners, int textureWidth, int textureHeight) {
  const bool plain = textureWidth == 0 && textureHeight == 0;
  if (!plain && (textureWidth <= 0 || textureHeight <= 0)) return std::nullopt;
  float x0 = corners[0].position.x, x1 = x0, y0 = corners[0].position.y, y1 = y0;
  for (const SDL_Vertex& v : corners) {
    if (!Finite(v)) return std::nullopt;
    x0 = std::min(x0, v.position.x), x1 = std::max(x1, v.position.x);
    y0 = std::min(y0, v.position.y), y1 = std::max(y1, v.position.y);
  }
  if (x1 - x0 < 2 * kEdge || y1 - y0 < 2 * kEdge) return std::nullopt;
  // Texture coordinates by corner: top-left, top-right, bottom-left, bottom-right.
  SDL_FPoint uv[4];
  bool seen[4] = {};
  for (const SDL_Vertex& v : corners) {
    if (!SameColour(v.color, corners[0].color)) return std::nullopt;
    bool left = std::fabs(v.position.x - x0) < kEdge, right = std::fabs(v.position.x - x1) < kEdge;
    bool top = std::fabs(v.position.y - y0) < kEdge, bottom = std::fabs(v.position.y - y1) < kEdge;
    if ((!left && !right) || (!top && !bottom)) return std::nullopt;
    int corner = (right ? 1 : 0) + (bottom ? 2 : 0);
    if (seen[corner]) return std::nullopt;
    seen[corner] = true;
    uv[corner] = v.tex_coord;
  }
  const int dx0 = PixelAt(x0), dx1 = PixelAt(x1), dy0 = PixelAt(y0), dy1 = PixelAt(y1);
  QuadBlit blit;
  blit.dst = {dx0, dy0, dx1 - dx0, dy1 - dy0};
  if (plain) return blit;
  // u must run along the rows and v down the columns, else the texture is turned or sheared.
  if (std::fabs(uv[0].x - uv[2].x) > kTexel || std::fabs(uv[1].x - uv[3].x) > kTexel ||
      std::fabs(uv[0].y - uv[1].y) > kTexel || std::fabs(uv[2].y - uv[3].y) > kTexel)
    return std::nullopt;
  const float uLeft = uv[0].x, uRight = uv[1].x, vTop = uv[0].y, vBottom = uv[2].y;
  auto texel = [](float t, int size) { return static_cast<int>(std::lround(t * static_cast<float>(size))); };
  int sx0 = texel(std::min(uLeft, uRight), textureWidth), sx1 = texel(std::max(uLeft, uRight), textureWidth);
  int sy0 = texel(std::min(vTop, vBottom), textureHeight), sy1 = texel(std::max(vTop, vBottom), textureHeight);
  if (sx1 <= sx0 || sy1 <= sy0) return std::nullopt;
  blit.src = {sx0, sy0, sx1 - sx0, sy1 - sy0};
  int flip = SDL_FLIP_NONE;
  if (uLeft > uRight) flip |= SDL_FLIP_HORIZONTAL;
  if (vTop > vBottom) flip |= SDL_FLIP_VERTICAL;
  blit.flip = static_cast<SDL_RendererFlip>(flip);
  return blit;
}

SDL_BlendMode BlendModeFor(bool opaqueTexture, std::uint8_t alpha) {
  return opaqueTexture && alpha == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
}

namespace {

// What BakeQuad finds besides the pixels.
struct BakeResult {
  SDL_Rect area{};
  bool opaque = false;
  int uniformAlpha = -1;
  SDL_Rect opaqueCore{};
};

// BakeQuad into `pixels` (resized to the area), so that the batch reuses one
// buffer for every quad it draws.
std::optional<BakeResult> BakeInto(const SDL_Surface* image, const std::array<SDL_Vertex, 4>& corners, SDL_Rect bounds,
                                   std::vector<std::uint32_t>& pixels) {
  auto cut = CutParallelogram(image, corners);
  if (!cut) return std::nullopt;
  if (WithinWalkReach(*cut)) {
    // Row by row, as the frame buffer is drawn straight into (quad_raster.h).
    const QuadPixelsInfo info = WalkQuadInto(image, *cut, bounds, pixels);
    BakeResult out;
    out.area = info.area;
    out.opaque = info.opaque;
    out.uniformAlpha = info.uniformAlpha;
    if (!pixels.empty() && !out.opaque && out.uniformAlpha < 0)
      out.opaqueCore = FindOpaqueCore(pixels.data(), out.area.w, out.area.h, out.area.w);
    return out;
  }
  // A quad reaching beyond the row walk's whole numbers (far off the
  // target, mostly clipped away) is drawn pixel by pixel.
  // CutParallelogram refused a quad without area, so det is not zero.
  const std::array<SDL_Vertex, 4>& c = cut->corners;
  const SDL_FPoint o = c[0].position;
  const SDL_FPoint a{c[1].position.x - o.x, c[1].position.y - o.y};
  const SDL_FPoint b{c[3].position.x - o.x, c[3].position.y - o.y};
  const double det = static_cast<double>(a.x) * b.y - static_cast<double>(a.y) * b.x;
  int px0 = std::max(cut->x0, bounds.x), px1 = std::min(cut->x1, bounds.x + bounds.w);
  int py0 = std::max(cut->y0, bounds.y), py1 = std::min(cut->y1, bounds.y + bounds.h);
  BakeResult out;
  out.area = {px0, py0, std::max(0, px1 - px0), std::max(0, py1 - py0)};
  pixels.clear();
  if (out.area.w == 0 || out.area.h == 0) return out;
  pixels.resize(static_cast<std::size_t>(out.area.w) * static_cast<std::size_t>(out.area.h), 0);

  // (s, t): where a point lies along the edges a and b, 0..1 inside.
  const double dsdx = b.y / det, dsdy = -b.x / det, dtdx = -a.y / det, dtdy = a.x / det;
  // A pixel is drawn when its centre lies inside the cut corners' quad: on
  // the inner side of the two edges from corner 0 or on them, strictly inside
  // the other two (so that quads sharing an edge do not both draw it). The
  // edge functions are exact: whole-pixel corners, half-pixel centres.
  const double sign = det > 0 ? 1 : -1;
  struct Edge {
    double at, stepX, stepY;  // sign * cross(to - from, point - from) at the area's first centre, and its steps
    bool inclusive;
  };
  auto edge = [&](const SDL_FPoint& from, const SDL_FPoint& to, bool inclusive) {
    const double ex = sign * (static_cast<double>(to.x) - from.x), ey = sign * (static_cast<double>(to.y) - from.y);
    return Edge{ex * (py0 + 0.5 - from.y) - ey * (px0 + 0.5 - from.x), -ey, ex, inclusive};
  };
  const Edge edges[4] = {edge(c[0].position, c[1].position, true), edge(c[1].position, c[2].position, false),
                         edge(c[2].position, c[3].position, false), edge(c[3].position, c[0].position, true)};
  const SDL_FPoint uv0 = c[0].tex_coord;
  const SDL_FPoint du{c[1].tex_coord.x - uv0.x, c[1].tex_coord.y - uv0.y};
  const SDL_FPoint dv{c[3].tex_coord.x - uv0.x, c[3].tex_coord.y - uv0.y};
  const int tw = image ? image->w : 1, th = image ? image->h : 1;
  const SDL_Color k = c[0].color;
  // The texel column or row under a texture coordinate, clamped to the
  // image: the same as clamping its floor, without the library call (a
  // negative value truncates to 0 or below and is clamped to 0 either way).
  auto texelAt = [](double scaled, int size) { return scaled <= 0 ? 0 : std::min(static_cast<int>(scaled), size - 1); };
  // Modulation as SDL does it: channel * colour / 255.
  auto mod = [](std::uint32_t channel, std::uint32_t by) { return channel * by / 255; };
  bool opaque = true, covered = true;
  int alpha = -1;
  for (int y = py0; y < py1; ++y) {
    double cy = y + 0.5 - o.y, cx = px0 + 0.5 - o.x;
    double s = cx * dsdx + cy * dsdy, t = cx * dtdx + cy * dtdy;
    double e[4];
    for (int i = 0; i < 4; ++i) e[i] = edges[i].at + (y - py0) * edges[i].stepY;
    std::uint32_t* row = pixels.data() + static_cast<std::size_t>(y - py0) * static_cast<std::size_t>(out.area.w);
    for (int x = px0; x < px1; ++x, s += dsdx, t += dtdx) {
      bool inside = true;
      for (int i = 0; i < 4; ++i) {
        inside = inside && (edges[i].inclusive ? e[i] >= 0 : e[i] > 0);
        e[i] += edges[i].stepX;
      }
      if (!inside) {
        opaque = covered = false;
        continue;
      }
      std::uint32_t texel = 0xFFFFFFFFu;
      if (image) {
        double u = uv0.x + s * du.x + t * dv.x, v = uv0.y + s * du.y + t * dv.y;
        int tx = texelAt(u * tw, tw), ty = texelAt(v * th, th);
        std::memcpy(&texel,
                    static_cast<const std::uint8_t*>(image->pixels) + static_cast<std::ptrdiff_t>(ty) * image->pitch +
                        static_cast<std::ptrdiff_t>(tx) * 4,
                    4);
      }
      std::uint32_t pa = mod(texel >> 24, k.a), pr = mod((texel >> 16) & 0xFF, k.r);
      std::uint32_t pg = mod((texel >> 8) & 0xFF, k.g), pb = mod(texel & 0xFF, k.b);
      if (pa != 255) opaque = false;
      if (alpha == -1)
        alpha = static_cast<int>(pa);
      else if (alpha != static_cast<int>(pa))
        alpha = -2;
      row[x - px0] = (pa << 24) | (pr << 16) | (pg << 8) | pb;
    }
  }
  out.opaque = opaque;
  out.uniformAlpha = covered && alpha >= 0 ? alpha : -1;
  if (!opaque && out.uniformAlpha < 0)
    out.opaqueCore = FindOpaqueCore(pixels.data(), out.area.w, out.area.h, out.area.w);
  return out;
}

}  // namespace

std::optional<BakedQuad> BakeQuad(const SDL_Surface* image, const std::array<SDL_Vertex, 4>& corners, SDL_Rect bounds) {
  BakedQuad out;
  auto baked = BakeInto(image, corners, bounds, out.pixels);
  if (!baked) return std::nullopt;
  out.area = baked->area;
  out.opaque = baked->opaque;
  out.uniformAlpha = baked->uniformAlpha;
  out.opaqueCore = baked->opaqueCore;
  return out;
}

// ---- SpriteBatch ------------------------------------------------------------------

namespace {

std::uint64_t Mix(std::uint64_t h, std::uint64_t v) {
  h = (h ^ v) * 0x9E3779B97F4A7C15ull;
  return h ^ (h >> 29);
}

// Adding zero makes -0 +0, which compares equal to it.
std::uint64_t Bits(float f) { return std::bit_cast<std::uint32_t>(f + 0.0f); }

}  // namespace

std::uint32_t SpriteBatch::HashOf(const BakeKey& k) {
  std::uint64_t h = Mix(k.image, (static_cast<std::uint64_t>(static_cast<std::uint32_t>(k.width)) << 32) |
                                     static_cast<std::uint32_t>(k.height));
  for (const SDL_Vertex& v : k.corners) {
    h = Mix(h, Bits(v.position.x) << 32 | Bits(v.position.y));
    h = Mix(h, Bits(v.tex_coord.x) << 32 | Bits(v.tex_coord.y));
    h = Mix(
        h, std::uint64_t{v.color.r} << 24 | std::uint64_t{v.color.g} << 16 | std::uint64_t{v.color.b} << 8 | v.color.a);
  }
  return static_cast<std::uint32_t>(h ^ (h >> 32));
}

bool SpriteBatch::SameKey(const BakeKey& a, const BakeKey& b) {
  return a.image == b.image && a.width == b.width && a.height == b.height &&
         std::equal(a.corners.begin(), a.corners.end(), b.corners.begin(), SameVertex);
}

SpriteBatch::SpriteBatch(SDL_Renderer* renderer, TextureCache& textures) : m_Renderer(renderer), m_Textures(textures) {
  // Hardware renderers draw batched triangles well and between pixels; only
  // a software renderer gains from the other routes.
  SDL_RendererInfo info{};
  m_CopyPath = renderer && SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  if (renderer) SDL_GetRendererOutputSize(renderer, &m_Bounds.w, &m_Bounds.h);
  UpdateBudget();
}

SpriteBatch::~SpriteBatch() {
  for (std::uint32_t e = m_Newest; e != kNone; e = m_Entries[e].older)
    if (m_Entries[e].texture) SDL_DestroyTexture(m_Entries[e].texture);
  for (Scratch& s : m_Scratch)
    if (s.texture) SDL_DestroyTexture(s.texture);
  if (m_Temporary) SDL_DestroyTexture(m_Temporary);
}

void SpriteBatch::UpdateBudget() {
  m_Budget = m_BudgetOverride > 0 ? m_BudgetOverride
                                  : kBudgetScreens * static_cast<std::size_t>(std::max(0, m_Bounds.w)) *
                                        static_cast<std::size_t>(std::max(0, m_Bounds.h));
}

void SpriteBatch::SetPixelBudget(std::size_t pixels) {
  m_BudgetOverride = pixels;
  UpdateBudget();
  while (m_CachedPixels > m_Budget) EvictOldest();
}

std::uint32_t SpriteBatch::Find(const BakeKey& key, std::uint32_t hash) const {
  if (m_Slots.empty()) return kNone;
  const std::size_t mask = m_Slots.size() - 1;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    const Slot& slot = m_Slots[i];
    if (slot.entry == kNone) return kNone;
    if (slot.hash == hash && SameKey(m_Entries[slot.entry].key, key)) return slot.entry;
  }
}

void SpriteBatch::Index(std::uint32_t entry) {
  if ((m_Count + 1) * 2 > m_Slots.size()) {
    // Twice the places, and every entry put back in its place there.
    std::vector<Slot> old(std::max<std::size_t>(64, m_Slots.size() * 2));
    std::swap(old, m_Slots);
    const std::size_t mask = m_Slots.size() - 1;
    for (const Slot& slot : old) {
      if (slot.entry == kNone) continue;
      std::size_t i = slot.hash & mask;
      while (m_Slots[i].entry != kNone) i = (i + 1) & mask;
      m_Slots[i] = slot;
    }
  }
  const std::size_t mask = m_Slots.size() - 1;
  std::size_t i = m_Entries[entry].hash & mask;
  while (m_Slots[i].entry != kNone) i = (i + 1) & mask;
  m_Slots[i] = Slot{m_Entries[entry].hash, entry};
  ++m_Count;
}

void SpriteBatch::Unindex(std::uint32_t entry) {
  const std::size_t mask = m_Slots.size() - 1;
  std::size_t i = m_Entries[entry].hash & mask;
  while (m_Slots[i].entry != entry) i = (i + 1) & mask;
  // Entries placed after this one in its run move back, so that no search
  // stops at the hole before reaching them.
  for (std::size_t j = (i + 1) & mask; m_Slots[j].entry != kNone; j = (j + 1) & mask) {
    const std::size_t home = m_Slots[j].hash & mask;
    // Movable when its home is not within (i, j], cyclically.
    const bool between = i <= j ? (home > i && home <= j) : (home > i || home <= j);
    if (!between) {
      m_Slots[i] = m_Slots[j];
      i = j;
    }
  }
  m_Slots[i] = Slot{};
  --m_Count;
}

void SpriteBatch::Unlink(std::uint32_t entry) {
  Baked& b = m_Entries[entry];
  (b.newer == kNone ? m_Newest : m_Entries[b.newer].older) = b.older;
  (b.older == kNone ? m_Oldest : m_Entries[b.older].newer) = b.newer;
  b.newer = b.older = kNone;
}

void SpriteBatch::MakeNewest(std::uint32_t entry) {
  Baked& b = m_Entries[entry];
  b.newer = kNone;
  b.older = m_Newest;
  (m_Newest == kNone ? m_Oldest : m_Entries[m_Newest].newer) = entry;
  m_Newest = entry;
}

void SpriteBatch::EvictOldest() {
  const std::uint32_t e = m_Oldest;
  Baked& b = m_Entries[e];
  if (b.texture) SDL_DestroyTexture(b.texture);
  m_CachedPixels -= b.pixels;
  Unindex(e);
  Unlink(e);
  b = Baked{};
  b.older = m_FreeEntries;
  m_FreeEntries = e;
}

void SpriteBatch::BeginFrame(int width, int height) {
  ++m_Frame;
  if (width > 0 && height > 0) m_Bounds = {0, 0, width, height};
  UpdateBudget();
  m_DrawCalls = 0, m_Copies = 0, m_BakedThisFrame = 0, m_UncachedThisFrame = 0, m_FirstSeenThisFrame = 0;
  m_DirectThisFrame = 0;
  // The least recently drawn are at the back: only the entries let go are
  // looked at. The quads of a freed image are never drawn again and go this
  // way too.
  while (m_Oldest != kNone && (m_Entries[m_Oldest].lastFrame + kKeepFrames < m_Frame || m_CachedPixels > m_Budget))
    EvictOldest();
}

SpriteBatch::Clip SpriteBatch::CurrentClip() const {
  Clip clip;
  clip.enabled = SDL_RenderIsClipEnabled(m_Renderer) == SDL_TRUE;
  if (clip.enabled) SDL_RenderGetClipRect(m_Renderer, &clip.rect);
  return clip;
}

void SpriteBatch::UseTexture(SDL_Texture* texture) {
  // Triangles wait for the next flush: a run is cut where the texture or the
  // clip rectangle changes, so that each is drawn under the clip it was added with.
  const Clip clip = CurrentClip();
  if (texture != m_Texture || !SameClip(clip, m_Clip)) {
    Flush();
    m_Texture = texture;
    m_Clip = clip;
  }
}

void SpriteBatch::Copy(SDL_Texture* texture, const SDL_Rect* src, const SDL_Rect& dst, SDL_Color colour,
                       SDL_BlendMode mode) {
  Flush();
  SDL_SetTextureColorMod(texture, colour.r, colour.g, colour.b);
  SDL_SetTextureAlphaMod(texture, colour.a);
  SDL_SetTextureBlendMode(texture, mode);
  if (SDL_RenderCopy(m_Renderer, texture, src, &dst) != 0) Log::Errorf("render: drawing failed: {}", SDL_GetError());
  ++m_DrawCalls;
  ++m_Copies;
}

void SpriteBatch::CopyAroundCore(SDL_Texture* texture, const SDL_Rect& src, const SDL_Rect& dst, const SDL_Rect& core) {
  const SDL_Color white{255, 255, 255, 255};
  SDL_Rect k;
  if (core.w <= 0 || core.h <= 0 || !SDL_IntersectRect(&core, &src, &k)) {
    Copy(texture, &src, dst, white, SDL_BLENDMODE_BLEND);
    return;
  }
  auto piece = [&](SDL_Rect s, SDL_BlendMode mode) {
    if (s.w <= 0 || s.h <= 0) return;
    Copy(texture, &s, SDL_Rect{s.x - src.x + dst.x, s.y - src.y + dst.y, s.w, s.h}, white, mode);
  };
  const int srcRight = src.x + src.w, srcBottom = src.y + src.h, kRight = k.x + k.w, kBottom = k.y + k.h;
  piece({src.x, src.y, src.w, k.y - src.y}, SDL_BLENDMODE_BLEND);
  piece({src.x, k.y, k.x - src.x, k.h}, SDL_BLENDMODE_BLEND);
  piece(k, SDL_BLENDMODE_NONE);
  piece({kRight, k.y, srcRight - kRight, k.h}, SDL_BLENDMODE_BLEND);
  piece({src.x, kBottom, src.w, srcBottom - kBottom}, SDL_BLENDMODE_BLEND);
}

SDL_Texture* SpriteBatch::ScratchTexture(Uint32 format, int width, int height) {
  Scratch& s = m_Scratch[format == SDL_PIXELFORMAT_RGB888 ? 1 : 0];
  if (s.texture && s.width >= width && s.height >= height) return s.texture;
  if (s.texture) SDL_DestroyTexture(s.texture);
  s.width = std::max(s.width, width), s.height = std::max(s.height, height);
  s.texture = SDL_CreateTexture(m_Renderer, format, SDL_TEXTUREACCESS_STATIC, s.width, s.height);
  if (!s.texture) s.width = s.height = 0;
  return s.texture;
}

const SpriteBatch::Baked* SpriteBatch::FindOrBake(const std::shared_ptr<const SpriteImage>& image,
                                                  const std::array<SDL_Vertex, 4>& corners, SDL_Point& at) {
  // The pixels follow from the corners cut to whole pixels, so a quad that
  // moves by less than a pixel is still found.
  BakeKey key{image ? image->id() : 0, corners, m_Bounds.w, m_Bounds.h};
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    SDL_Vertex& v = key.corners[i];
    if (!Finite(v)) return nullptr;
    const int x = PixelAt(v.position.x), y = PixelAt(v.position.y);
    v.position = {static_cast<float>(x), static_cast<float>(y)};
    x0 = i ? std::min(x0, x) : x, x1 = i ? std::max(x1, x) : x;
    y0 = i ? std::min(y0, y) : y, y1 = i ? std::max(y1, y) : y;
  }
  // A quad wholly on the target has the same pixels wherever it lies, moved
  // by whole pixels: kept from its top-left corner, it is found again after
  // such a move, and copies of it share it. One the target cuts is kept where
  // it is, for that target size.
  at = {0, 0};
  SDL_Rect bounds = m_Bounds;
  if (x0 >= m_Bounds.x && y0 >= m_Bounds.y && x1 <= m_Bounds.x + m_Bounds.w && y1 <= m_Bounds.y + m_Bounds.h) {
    at = {x0, y0};
    for (SDL_Vertex& v : key.corners) v.position.x -= static_cast<float>(x0), v.position.y -= static_cast<float>(y0);
    key.width = key.height = 0;
    bounds = {0, 0, x1 - x0, y1 - y0};
  }
  const std::uint32_t hash = HashOf(key);
  if (std::uint32_t found = Find(key, hash); found != kNone) {
    if (found != m_Newest) {
      Unlink(found);
      MakeNewest(found);
    }
    m_Entries[found].lastFrame = m_Frame;
    return &m_Entries[found];
  }
  auto baked = BakeInto(image ? image->surface() : nullptr, key.corners, bounds, m_Pixels);
  if (!baked) return nullptr;
  ++m_BakedThisFrame;
  const std::size_t pixels = m_Pixels.size();
  // Kept only when seen before: the first time, the pixels go through a
  // scratch texture.
  if (m_Sightings.empty()) m_Sightings.resize(kSightings);
  Sighting& sighting = m_Sightings[hash & (kSightings - 1)];
  const bool seenBefore = sighting.frame != 0 && sighting.hash == hash && sighting.frame + 1 >= m_Frame;
  // Room comes from the quads drawn longest ago, never from this frame's:
  // letting those go would only have them drawn again next frame, and the
  // next, with nothing ever found.
  while (seenBefore && m_CachedPixels + pixels > m_Budget && m_Oldest != kNone &&
         m_Entries[m_Oldest].lastFrame != m_Frame)
    EvictOldest();
  const bool keep = seenBefore && m_CachedPixels + pixels <= m_Budget;
  // One quad a frame takes a place and a kept one gives it up, so that two
  // quads of one place drawn every frame do not push each other out forever;
  // one seen again but past the budget stays seen.
  if (keep)
    sighting = {};
  else if (seenBefore)
    sighting.frame = m_Frame;
  else if (sighting.frame != m_Frame)
    sighting = {hash, m_Frame};

  Baked entry;
  entry.key = key;
  entry.area = baked->area;
  entry.opaque = baked->opaque;
  entry.uniformAlpha = baked->uniformAlpha;
  entry.opaqueCore = baked->opaqueCore;
  entry.lastFrame = m_Frame;
  if (pixels > 0) {
    // Without an alpha channel SDL blends at one alpha far faster than per pixel.
    Uint32 format = baked->uniformAlpha >= 0 ? SDL_PIXELFORMAT_RGB888 : SDL_PIXELFORMAT_ARGB8888;
    const int w = baked->area.w, h = baked->area.h;
    // A large quad that is not kept gets a texture of its own, freed once it
    // is drawn, so that the scratch textures stay small.
    const bool own = keep || static_cast<std::size_t>(w) * static_cast<std::size_t>(h) > kKeptBakeBufferPixels;
    SDL_Texture* texture =
        own ? SDL_CreateTexture(m_Renderer, format, SDL_TEXTUREACCESS_STATIC, w, h) : ScratchTexture(format, w, h);
    if (!keep && own) m_Temporary = texture;
    // SDL finishes the draws queued from a scratch texture before it takes
    // the new pixels.
    const SDL_Rect region{0, 0, w, h};
    if (!texture || SDL_UpdateTexture(texture, &region, m_Pixels.data(), w * 4) != 0) {
      static bool s_Reported = false;
      if (!std::exchange(s_Reported, true)) Log::Errorf("render: cannot make a texture for a quad: {}", SDL_GetError());
      if (texture && own) SDL_DestroyTexture(texture);
      m_Temporary = nullptr;
      return nullptr;
    }
    entry.texture = texture;
  }
  // The texture has the pixels now; a large quad's buffer (a full-screen
  // shade's is some megabytes) is not held on to for the next one.
  if (m_Pixels.capacity() > kKeptBakeBufferPixels) m_Pixels = {};
  if (!keep) {
    ++(seenBefore ? m_UncachedThisFrame : m_FirstSeenThisFrame);
    m_Uncached = entry;
    return &m_Uncached;
  }
  entry.pixels = pixels;
  entry.hash = hash;
  m_CachedPixels += pixels;
  std::uint32_t e = m_FreeEntries;
  if (e != kNone) {
    m_FreeEntries = m_Entries[e].older;
    m_Entries[e] = entry;
  } else {
    e = static_cast<std::uint32_t>(m_Entries.size());
    m_Entries.push_back(entry);
  }
  MakeNewest(e);
  Index(e);
  return &m_Entries[e];
}

bool SpriteBatch::TryQuad(const std::shared_ptr<const SpriteImage>& image, const std::array<SDL_Vertex, 4>& corners) {
  if (!m_CopyPath) return false;
  SDL_Texture* texture = image ? m_Textures.Get(image) : nullptr;
  if (image && !texture) return true;  // reported by the cache; nothing to draw with
  const SDL_Color c = corners[0].color;
  auto blit = BlitForQuad(corners, image ? image->width() : 0, image ? image->height() : 0);
  if (blit) {
    // Blended at alpha 0 or over no pixel, the quad leaves the target as it is.
    if (c.a == 0 || blit->dst.w <= 0 || blit->dst.h <= 0) return true;
    bool unscaled = blit->src.w == blit->dst.w && blit->src.h == blit->dst.h && blit->flip == SDL_FLIP_NONE;
    // SDL copies fast only without modulation; a tinted or faded copy is baked below.
    if (texture && unscaled && c.r == 255 && c.g == 255 && c.b == 255 && c.a == 255) {
      int w = image->width(), h = image->height();
      CopyAroundCore(texture, blit->src, blit->dst, image->opaque() ? SDL_Rect{0, 0, w, h} : image->opaqueCore());
      return true;
    }
    if (!texture && c.a == 255) {
      Flush();
      SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
      SDL_GetRenderDrawBlendMode(m_Renderer, &mode);
      SDL_SetRenderDrawColor(m_Renderer, c.r, c.g, c.b, c.a);
      SDL_SetRenderDrawBlendMode(m_Renderer, SDL_BLENDMODE_NONE);
      if (SDL_RenderFillRect(m_Renderer, &blit->dst) != 0) Log::Errorf("render: drawing failed: {}", SDL_GetError());
      SDL_SetRenderDrawBlendMode(m_Renderer, mode);
      ++m_DrawCalls;
      ++m_Copies;
      return true;
    }
  } else {
    // Corners of different colours blend across the quad: only triangles draw that.
    if (!std::all_of(corners.begin(), corners.end(), [&](const SDL_Vertex& v) { return SameColour(v.color, c); }))
      return false;
    if (c.a == 0) return true;
  }
  if (m_Surface) {
    if (auto drawn = DrawDirect(image, corners)) return *drawn;
  }
  SDL_Point at;
  const Baked* baked = FindOrBake(image, corners, at);
  if (!baked) return false;
  if (!baked->texture) return true;
  // A scratch texture may be larger than the quad.
  const SDL_Rect src{0, 0, baked->area.w, baked->area.h};
  const SDL_Rect dst{baked->area.x + at.x, baked->area.y + at.y, baked->area.w, baked->area.h};
  if (baked->uniformAlpha >= 0) {
    if (baked->uniformAlpha > 0) {
      auto a = static_cast<std::uint8_t>(baked->uniformAlpha);
      Copy(baked->texture, &src, dst, SDL_Color{255, 255, 255, a}, BlendModeFor(true, a));
    }
  } else {
    CopyAroundCore(baked->texture, src, dst, baked->opaque ? src : baked->opaqueCore);
  }
  // Destroying it first finishes the copies queued from it.
  if (m_Temporary) SDL_DestroyTexture(std::exchange(m_Temporary, nullptr));
  return true;
}

void SpriteBatch::SetTargetSurface(SDL_Surface* surface) { m_Surface = m_CopyPath ? surface : nullptr; }

bool SpriteBatch::DirectTargetNow(DirectTarget& target) const {
  // SDL draws into the surface itself only without a target texture, and
  // copies pixel for pixel only unscaled.
  if (m_Surface->format->format != SDL_PIXELFORMAT_ARGB8888 || SDL_MUSTLOCK(m_Surface) ||
      SDL_GetRenderTarget(m_Renderer) != nullptr)
    return false;
  float sx = 0, sy = 0;
  SDL_RenderGetScale(m_Renderer, &sx, &sy);
  if (sx != 1.0f || sy != 1.0f) return false;
  // SDL's copy lands offset by the viewport, inside the viewport and the clip
  // rectangle (which is relative to the viewport), within the surface.
  SDL_Rect viewport{};
  SDL_RenderGetViewport(m_Renderer, &viewport);
  const SDL_Rect surface{0, 0, m_Surface->w, m_Surface->h};
  SDL_Rect clip{};
  if (!SDL_IntersectRect(&surface, &viewport, &clip)) clip = {};
  if (SDL_RenderIsClipEnabled(m_Renderer) == SDL_TRUE) {
    SDL_Rect c{};
    SDL_RenderGetClipRect(m_Renderer, &c);
    c.x += viewport.x, c.y += viewport.y;
    const SDL_Rect within = clip;
    if (!SDL_IntersectRect(&within, &c, &clip)) clip = {};
  }
  target.pixels = static_cast<std::uint32_t*>(m_Surface->pixels);
  target.pitch = m_Surface->pitch / 4;
  target.offset = {viewport.x, viewport.y};
  target.clip = clip;
  return true;
}

std::optional<bool> SpriteBatch::DrawDirect(const std::shared_ptr<const SpriteImage>& image,
                                            const std::array<SDL_Vertex, 4>& corners) {
  DirectTarget target;
  if (!DirectTargetNow(target)) return std::nullopt;
  const SDL_Surface* surface = image ? image->surface() : nullptr;
  auto cut = CutParallelogram(surface, corners);
  if (!cut) return false;
  if (!WithinWalkReach(*cut)) return std::nullopt;
  // A large quad keeps to the cache: such quads are few, so their pixels stay
  // few, and SDL copies kept pixels faster than they are worked out again.
  const std::int64_t w = std::clamp(cut->x1, m_Bounds.x, m_Bounds.x + m_Bounds.w) -
                         std::clamp(cut->x0, m_Bounds.x, m_Bounds.x + m_Bounds.w);
  const std::int64_t h = std::clamp(cut->y1, m_Bounds.y, m_Bounds.y + m_Bounds.h) -
                         std::clamp(cut->y0, m_Bounds.y, m_Bounds.y + m_Bounds.h);
  if (w * h > static_cast<std::int64_t>(kDirectMaxPixels)) return std::nullopt;
  // What is drawn before the quad lands first: the triangles waiting here,
  // then SDL's queue.
  Flush();
  SDL_RenderFlush(m_Renderer);
  BlendQuadInto(surface, image && image->opaque(), *cut, m_Bounds, target);
  // It stands for the copy SDL would have made.
  ++m_DirectThisFrame;
  ++m_DrawCalls;
  ++m_Copies;
  return true;
}

void SpriteBatch::AddQuad(const std::shared_ptr<const SpriteImage>& image, const std::array<SDL_FPoint, 4>& corners,
                          Rect uv, SDL_Color colour) {
  const SDL_FPoint tex[4] = {{uv.x, uv.yMax()}, {uv.xMax(), uv.yMax()}, {uv.xMax(), uv.y}, {uv.x, uv.y}};
  std::array<SDL_Vertex, 4> quad;
  for (std::size_t i = 0; i < 4; ++i) quad[i] = SDL_Vertex{corners[i], colour, tex[i]};
  if (TryQuad(image, quad)) return;
  SDL_Texture* texture = image ? m_Textures.Get(image) : nullptr;
  if (image && !texture) return;
  UseTexture(texture);
  int base = static_cast<int>(m_Vertices.size());
  m_Vertices.insert(m_Vertices.end(), quad.begin(), quad.end());
  for (int i : {0, 1, 2, 0, 2, 3}) m_Indices.push_back(base + i);
}

void SpriteBatch::AddTriangles(const std::shared_ptr<const SpriteImage>& image, const std::vector<SDL_Vertex>& vertices,
                               const std::vector<int>& indices) {
  SDL_Texture* texture = image ? m_Textures.Get(image) : nullptr;
  if (image && !texture) return;
  const int count = static_cast<int>(vertices.size());
  auto valid = [count](const int* t) {
    return t[0] >= 0 && t[0] < count && t[1] >= 0 && t[1] < count && t[2] >= 0 && t[2] < count;
  };
  const std::size_t n = indices.size() / 3 * 3;
  for (std::size_t t = 0; t < n;) {
    const int* a = &indices[t];
    if (!valid(a)) {
      t += 3;
      continue;
    }
    if (t + 6 <= n && valid(a + 3)) {
      if (auto quad = QuadOfTriangles(vertices, a, a + 3); quad && TryQuad(image, *quad)) {
        t += 6;
        continue;
      }
    }
    UseTexture(texture);
    int base = static_cast<int>(m_Vertices.size());
    for (int k = 0; k < 3; ++k) {
      m_Vertices.push_back(vertices[static_cast<std::size_t>(a[k])]);
      m_Indices.push_back(base + k);
    }
    t += 3;
  }
}

void SpriteBatch::Flush() {
  if (!m_Vertices.empty()) {
    if (m_Texture) {
      // A copy may have left a tint or blend mode on the texture, which SDL
      // would apply over the vertex colours.
      SDL_SetTextureColorMod(m_Texture, 255, 255, 255);
      SDL_SetTextureAlphaMod(m_Texture, 255);
      SDL_SetTextureBlendMode(m_Texture, SDL_BLENDMODE_BLEND);
    }
    // Under the clip the triangles were added with, should the caller have
    // set another since.
    const Clip now = CurrentClip();
    const bool restore = !SameClip(now, m_Clip);
    if (restore) SDL_RenderSetClipRect(m_Renderer, m_Clip.enabled ? &m_Clip.rect : nullptr);
    if (SDL_RenderGeometry(m_Renderer, m_Texture, m_Vertices.data(), static_cast<int>(m_Vertices.size()),
                           m_Indices.data(), static_cast<int>(m_Indices.size())) != 0) {
      Log::Errorf("render: drawing failed: {}", SDL_GetError());
    }
    if (restore) SDL_RenderSetClipRect(m_Renderer, now.enabled ? &now.rect : nullptr);
    ++m_DrawCalls;
  }
  m_Vertices.clear();
  m_Indices.clear();
  m_Texture = nullptr;
}

}  // namespace engine
