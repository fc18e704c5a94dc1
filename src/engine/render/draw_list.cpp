#include "engine/render/draw_list.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/render/sprite.h"
#include "engine/render/sprite_batch.h"

namespace engine {

namespace {

static_assert(sizeof(SDL_Vertex) == 20, "vertices are compared and hashed as bytes");

constexpr std::uint64_t kFnvOffset = 1469598103934665603ull;
constexpr std::uint64_t kFnvPrime = 1099511628211ull;

// Eight bytes a step (the rest one by one): a draw's hash only tells
// different draws apart quickly, every match is compared in full.
void HashBytes(std::uint64_t& h, const void* data, std::size_t n) {
  const auto* p = static_cast<const unsigned char*>(data);
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t w;
    std::memcpy(&w, p + i, 8);
    h = (h ^ w) * kFnvPrime;
    h ^= h >> 29;
  }
  for (; i < n; ++i) h = (h ^ p[i]) * kFnvPrime;
}
template <typename T>
void HashValue(std::uint64_t& h, const T& v) {
  HashBytes(h, &v, sizeof v);
}

bool SameRect(const SDL_Rect& a, const SDL_Rect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }
bool SameDrawColour(SDL_Color a, SDL_Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }
bool Empty(const SDL_Rect& r) { return r.w <= 0 || r.h <= 0; }
bool Contains(const SDL_Rect& outer, const SDL_Rect& inner) {
  return outer.x <= inner.x && outer.y <= inner.y && outer.x + outer.w >= inner.x + inner.w &&
         outer.y + outer.h >= inner.y + inner.h;
}
SDL_Rect Intersection(const SDL_Rect& a, const SDL_Rect& b) {
  int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
  return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}
SDL_Rect Union(const SDL_Rect& a, const SDL_Rect& b) {
  int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
  return {x0, y0, x1 - x0, y1 - y0};
}
std::int64_t Area(const SDL_Rect& r) { return Empty(r) ? 0 : std::int64_t{r.w} * r.h; }

// Pixels a draw spanning [x0, x1] x [y0, y1] may touch: whole pixels around
// it and one more on every side, whichever way a route rounds its corners.
SDL_Rect PixelsAround(float x0, float y0, float x1, float y1, const SDL_Rect& target) {
  if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) return target;
  static constexpr float kFar = 1e8f;  // beyond any target; keeps the casts defined
  auto lo = [](float v) { return static_cast<int>(std::floor(std::clamp(v, -kFar, kFar))) - 1; };
  auto hi = [](float v) { return static_cast<int>(std::ceil(std::clamp(v, -kFar, kFar))) + 1; };
  SDL_Rect r{lo(x0), lo(y0), 0, 0};
  r.w = hi(x1) - r.x;
  r.h = hi(y1) - r.y;
  return Intersection(r, target);
}

}  // namespace

bool DrawList::SameDraw(std::size_t i, const DrawList& other, std::size_t j) const {
  const DrawCommand& c = m_Commands[i];
  const DrawCommand& o = other.m_Commands[j];
  if (c.hash != o.hash || c.kind != o.kind || c.clipped != o.clipped || !SameRect(c.bounds, o.bounds)) return false;
  if (c.clipped && !SameRect(c.clip, o.clip)) return false;
  switch (c.kind) {
    case DrawCommand::Kind::Fill:
      return SameDrawColour(c.colour, o.colour);
    case DrawCommand::Kind::Quad:
      return c.image.get() == o.image.get() && SameDrawColour(c.colour, o.colour) &&
             std::memcmp(c.corners.data(), o.corners.data(), sizeof c.corners) == 0 &&
             std::memcmp(&c.uv, &o.uv, sizeof c.uv) == 0;
    case DrawCommand::Kind::Triangles:
      return c.image.get() == o.image.get() && c.vertexCount == o.vertexCount && c.indexCount == o.indexCount &&
             std::memcmp(vertices(c), other.vertices(o), c.vertexCount * sizeof(SDL_Vertex)) == 0 &&
             std::memcmp(indices(c), other.indices(o), c.indexCount * sizeof(int)) == 0;
  }
  return false;
}

// ---- DrawList ------------------------------------------------------------------------

void DrawList::Begin(int width, int height, TextureCache* textures) {
  Clear();
  m_Width = std::max(0, width);
  m_Height = std::max(0, height);
  m_Textures = textures;
  m_Clipped = false;
  Fill(SDL_Rect{0, 0, m_Width, m_Height}, SDL_Color{0, 0, 0, 255});
}

void DrawList::Clear() {
  for (std::size_t i = 0; i < m_Size; ++i) m_Commands[i].image.reset();
  m_Size = 0;
  m_Vertices.clear();
  m_Indices.clear();
}

DrawCommand& DrawList::Next() {
  if (m_Size == m_Commands.size()) m_Commands.emplace_back();
  DrawCommand& c = m_Commands[m_Size];
  c.clipped = false;
  c.image.reset();
  c.firstVertex = c.vertexCount = c.firstIndex = c.indexCount = 0;
  return c;
}

void DrawList::SetClip(const SDL_Rect* clip) {
  m_Clipped = clip != nullptr;
  m_Clip = clip ? *clip : SDL_Rect{};
}

void DrawList::Fill(const SDL_Rect& rect, SDL_Color colour) {
  DrawCommand& c = Next();
  c.kind = DrawCommand::Kind::Fill;
  c.colour = {colour.r, colour.g, colour.b, 255};
  c.bounds = Intersection(rect, SDL_Rect{0, 0, m_Width, m_Height});
  if (Empty(c.bounds)) return;
  std::uint64_t h = kFnvOffset;
  HashValue(h, c.kind);
  HashValue(h, c.colour);
  HashValue(h, c.bounds);
  c.hash = h;
  Keep(c);
}

void DrawList::AddQuad(const std::shared_ptr<const SpriteImage>& image, const std::array<SDL_FPoint, 4>& corners,
                       Rect uv, SDL_Color colour) {
  DrawCommand& c = Next();
  c.kind = DrawCommand::Kind::Quad;
  c.image = image;
  c.corners = corners;
  c.uv = uv;
  c.colour = colour;
  float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
  for (const SDL_FPoint& p : corners) {
    x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
  }
  // NaN corners escape min and max; the bounds then take the whole target.
  for (const SDL_FPoint& p : corners)
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) x0 = std::numeric_limits<float>::quiet_NaN();
  Finish(c, x0, y0, x1, y1);
}

void DrawList::AddTriangles(const std::shared_ptr<const SpriteImage>& image, const std::vector<SDL_Vertex>& vertices,
                            const std::vector<int>& indices) {
  if (vertices.empty() || indices.size() < 3) return;
  DrawCommand& c = Next();
  c.kind = DrawCommand::Kind::Triangles;
  c.image = image;
  c.firstVertex = static_cast<std::uint32_t>(m_Vertices.size());
  c.vertexCount = static_cast<std::uint32_t>(vertices.size());
  c.firstIndex = static_cast<std::uint32_t>(m_Indices.size());
  c.indexCount = static_cast<std::uint32_t>(indices.size());
  m_Vertices.insert(m_Vertices.end(), vertices.begin(), vertices.end());
  m_Indices.insert(m_Indices.end(), indices.begin(), indices.end());
  float x0 = vertices[0].position.x, x1 = x0, y0 = vertices[0].position.y, y1 = y0;
  for (const SDL_Vertex& v : vertices) {
    if (!std::isfinite(v.position.x) || !std::isfinite(v.position.y)) {
      x0 = std::numeric_limits<float>::quiet_NaN();
      break;
    }
    x0 = std::min(x0, v.position.x), x1 = std::max(x1, v.position.x);
    y0 = std::min(y0, v.position.y), y1 = std::max(y1, v.position.y);
  }
  Finish(c, x0, y0, x1, y1);
}

void DrawList::Finish(DrawCommand& c, float x0, float y0, float x1, float y1) {
  const SDL_Rect target{0, 0, m_Width, m_Height};
  c.clipped = m_Clipped;
  c.clip = m_Clipped ? m_Clip : SDL_Rect{};
  c.bounds = PixelsAround(x0, y0, x1, y1, target);
  if (m_Clipped) c.bounds = Intersection(c.bounds, m_Clip);
  if (Empty(c.bounds)) {
    c.image.reset();
    if (c.kind == DrawCommand::Kind::Triangles) {
      // Its triangles were the last ones added.
      m_Vertices.resize(c.firstVertex);
      m_Indices.resize(c.firstIndex);
      c.vertexCount = c.indexCount = 0;
    }
    return;
  }
  std::uint64_t h = kFnvOffset;
  HashValue(h, c.kind);
  HashValue(h, c.clipped);
  if (c.clipped) HashValue(h, c.clip);
  const SpriteImage* picture = c.image.get();
  HashValue(h, picture);
  if (c.kind == DrawCommand::Kind::Quad) {
    HashValue(h, c.colour);
    HashBytes(h, c.corners.data(), sizeof c.corners);
    HashValue(h, c.uv);
  } else {
    HashBytes(h, vertices(c), c.vertexCount * sizeof(SDL_Vertex));
    HashBytes(h, indices(c), c.indexCount * sizeof(int));
  }
  c.hash = h;
  Keep(c);
}

void DrawList::Keep(DrawCommand& c) {
  if (CoversTarget(c)) {
    // Nothing drawn so far can show through it.
    const std::size_t at = m_Size;
    for (std::size_t i = 0; i < at; ++i) m_Commands[i].image.reset();
    std::swap(m_Commands[0], c);
    m_Size = 0;
    // Only fills and quads cover the target: no triangles are left.
    m_Vertices.clear();
    m_Indices.clear();
  }
  ++m_Size;
}

bool DrawList::CoversTarget(const DrawCommand& c) const {
  const SDL_Rect target{0, 0, m_Width, m_Height};
  if (Empty(target)) return false;
  if (c.kind == DrawCommand::Kind::Fill) return Contains(c.bounds, target);
  if (c.kind != DrawCommand::Kind::Quad || c.colour.a != 255) return false;
  if (c.clipped && !Contains(c.clip, target)) return false;
  int w = 0, h = 0;
  if (c.image) {
    // A picture with any see-through texel, or one that cannot be drawn, lets the pixels under it show.
    if (!c.image->opaque() || !m_Textures || !m_Textures->Get(c.image)) return false;
    w = c.image->width(), h = c.image->height();
  }
  std::array<SDL_Vertex, 4> quad;
  const SDL_FPoint tex[4] = {
      {c.uv.x, c.uv.yMax()}, {c.uv.xMax(), c.uv.yMax()}, {c.uv.xMax(), c.uv.y}, {c.uv.x, c.uv.y}};
  for (std::size_t i = 0; i < 4; ++i) quad[i] = SDL_Vertex{c.corners[i], c.colour, tex[i]};
  auto blit = BlitForQuad(quad, w, h);
  if (!blit || !Contains(blit->dst, target)) return false;
  // Texels beyond the picture would shrink the copy.
  return !c.image || Contains(SDL_Rect{0, 0, w, h}, blit->src);
}

// ---- comparing lists -------------------------------------------------------------------

std::vector<SDL_Rect> ChangedAreas(const DrawList& before, const DrawList& after) {
  if (before.width() != after.width() || before.height() != after.height())
    return {SDL_Rect{0, 0, after.width(), after.height()}};
  const std::size_t n = before.size(), m = after.size();
  std::size_t head = 0;
  while (head < n && head < m && before.SameDraw(head, after, head)) ++head;
  std::size_t tail = 0;
  while (tail < n - head && tail < m - head && before.SameDraw(n - 1 - tail, after, m - 1 - tail)) ++tail;
  const std::size_t bn = n - head - tail, am = m - head - tail;
  std::vector<SDL_Rect> out;
  if (bn == 0 && am == 0) return out;
  std::vector<char> keptBefore(bn, 0), keptAfter(am, 0);
  // The longest run of draws both lists share in the same order keeps its
  // pixels; everything else is redrawn. Beyond this size the middle is
  // redrawn whole: a rare frame (a new scene), and redrawing more is safe.
  constexpr std::size_t kMaxTable = std::size_t{1} << 16;
  if (bn > 0 && am > 0 && (bn + 1) * (am + 1) <= kMaxTable) {
    std::vector<std::uint16_t> len((bn + 1) * (am + 1), 0);
    auto at = [&](std::size_t i, std::size_t j) -> std::uint16_t& { return len[i * (am + 1) + j]; };
    for (std::size_t i = bn; i-- > 0;)
      for (std::size_t j = am; j-- > 0;)
        at(i, j) = before.SameDraw(head + i, after, head + j) ? static_cast<std::uint16_t>(at(i + 1, j + 1) + 1)
                                                            : std::max(at(i + 1, j), at(i, j + 1));
    for (std::size_t i = 0, j = 0; i < bn && j < am;) {
      if (before.SameDraw(head + i, after, head + j)) {
        keptBefore[i++] = keptAfter[j++] = 1;
      } else if (at(i + 1, j) >= at(i, j + 1)) {
        ++i;
      } else {
        ++j;
      }
    }
  }
  for (std::size_t i = 0; i < bn; ++i)
    if (!keptBefore[i]) out.push_back(before[head + i].bounds);
  for (std::size_t j = 0; j < am; ++j)
    if (!keptAfter[j]) out.push_back(after[head + j].bounds);
  return out;
}

std::vector<SDL_Rect> MergeAreas(std::vector<SDL_Rect> areas, int width, int height, std::size_t maxRects,
                                 double wholeShare) {
  const SDL_Rect target{0, 0, std::max(0, width), std::max(0, height)};
  std::vector<SDL_Rect> rects;
  rects.reserve(areas.size());
  for (const SDL_Rect& a : areas) {
    SDL_Rect r = Intersection(a, target);
    if (!Empty(r)) rects.push_back(r);
  }
  if (rects.empty()) return rects;
  const double wholeArea = static_cast<double>(Area(target));
  if (rects.size() > 64) {
    // Too many to pair up cheaply: their bounding box.
    SDL_Rect all = rects[0];
    for (const SDL_Rect& r : rects) all = Union(all, r);
    if (static_cast<double>(Area(all)) > wholeShare * wholeArea) return {target};
    return {all};
  }
  // Pixels a join would redraw that neither rectangle holds.
  auto waste = [](const SDL_Rect& a, const SDL_Rect& b) {
    return Area(Union(a, b)) - Area(a) - Area(b) + Area(Intersection(a, b));
  };
  // Two rectangles this close cost less as one: each costs a pass over the list.
  constexpr std::int64_t kJoinSlack = 48 * 48;
  for (bool joined = true; joined;) {
    joined = false;
    for (std::size_t i = 0; i < rects.size() && !joined; ++i)
      for (std::size_t j = i + 1; j < rects.size(); ++j)
        if (waste(rects[i], rects[j]) <= kJoinSlack) {
          rects[i] = Union(rects[i], rects[j]);
          rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(j));
          joined = true;
          break;
        }
  }
  while (rects.size() > std::max<std::size_t>(1, maxRects)) {
    std::size_t bi = 0, bj = 1;
    std::int64_t best = std::numeric_limits<std::int64_t>::max();
    for (std::size_t i = 0; i < rects.size(); ++i)
      for (std::size_t j = i + 1; j < rects.size(); ++j)
        if (std::int64_t w = waste(rects[i], rects[j]); w < best) best = w, bi = i, bj = j;
    rects[bi] = Union(rects[bi], rects[bj]);
    rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(bj));
  }
  std::int64_t covered = 0;
  for (const SDL_Rect& r : rects) covered += Area(r);
  if (static_cast<double>(covered) > wholeShare * wholeArea) return {target};
  return rects;
}

// ---- drawing -----------------------------------------------------------------------------

void DrawListPixels(const DrawList& list, const SDL_Rect* area, SDL_Renderer* renderer, SpriteBatch& batch,
                    bool eachApart) {
  if (!renderer) return;
  const SDL_Rect target{0, 0, list.width(), list.height()};
  const SDL_Rect region = area ? Intersection(*area, target) : target;
  if (Empty(region)) return;
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
  bool clipSet = false, clipKnown = false;
  SDL_Rect clipNow{};
  std::vector<SDL_Vertex> vertices;
  std::vector<int> indices;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const DrawCommand& c = list[i];
    SDL_Rect meets = Intersection(c.bounds, region);
    if (Empty(meets)) continue;
    // A fill ignores the clip; its rectangle is its bounds.
    bool wantClip = area != nullptr || (c.clipped && c.kind != DrawCommand::Kind::Fill);
    SDL_Rect want = region;
    if (c.clipped && c.kind != DrawCommand::Kind::Fill) want = area ? Intersection(c.clip, region) : c.clip;
    if (!clipKnown || wantClip != clipSet || (wantClip && !SameRect(want, clipNow))) {
      // Triangles waiting in the batch belong to the clip they were added under.
      batch.Flush();
      SDL_RenderSetClipRect(renderer, wantClip ? &want : nullptr);
      clipKnown = true, clipSet = wantClip, clipNow = want;
    }
    switch (c.kind) {
      case DrawCommand::Kind::Fill:
        batch.Flush();
        SDL_SetRenderDrawColor(renderer, c.colour.r, c.colour.g, c.colour.b, 255);
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
        SDL_RenderFillRect(renderer, &c.bounds);
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        break;
      case DrawCommand::Kind::Quad:
        batch.AddQuad(c.image, c.corners, c.uv, c.colour);
        break;
      case DrawCommand::Kind::Triangles:
        vertices.assign(list.vertices(c), list.vertices(c) + c.vertexCount);
        indices.assign(list.indices(c), list.indices(c) + c.indexCount);
        batch.AddTriangles(c.image, vertices, indices);
        break;
    }
    if (eachApart) batch.Flush();
  }
  batch.Flush();
  SDL_RenderSetClipRect(renderer, nullptr);
}

}  // namespace engine
