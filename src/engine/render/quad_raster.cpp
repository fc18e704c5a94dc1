#include "engine/render/quad_raster.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {

namespace {

constexpr float kWalkTexel = 1e-6f;
// How far (in pixels) cutting the corners to whole pixels may move the sums
// of opposite corners of a parallelogram apart: each corner moves by less
// than one, towards zero, so by one at most, or three for a quad across an
// axis.
constexpr float kWalkCutSlack = 3;
bool WalkSameColour(SDL_Color a, SDL_Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

bool WalkFinite(const SDL_Vertex& v) {
  return std::isfinite(v.position.x) && std::isfinite(v.position.y) && std::isfinite(v.tex_coord.x) &&
         std::isfinite(v.tex_coord.y);
}

int WalkPixelAt(float p) { return static_cast<int>(std::clamp(p, -1e9f, 1e9f)); }

// The texel column or row under a texture coordinate (in texels), clamped
// to the image: the same as clamping its floor (a negative value truncates
// to 0 or below and is clamped to 0 either way).
int TexelIndex(double scaled, int size) {
  return scaled <= 0 ? 0 : static_cast<int>(std::min(scaled, static_cast<double>(size - 1)));
}

// Floor of a / b for b > 0.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
  const std::int64_t q = a / b;
  return q - ((a % b != 0 && a < 0) ? 1 : 0);
}

// The row walk of one quad: the edges as whole numbers (twice the cross
// product of the edge with the way to a pixel centre, which is whole for
// whole-pixel corners and half-pixel centres), and the texel coordinates as
// fixed-point steps.
inline std::uint32_t PixelAlphaBlend(std::uint32_t s, std::uint32_t d) {
  const std::uint32_t a = s >> 24;
#if defined(__SSE2__)
  // The four channels side by side in 16 bits each: source times alpha (its
  // own alpha times 255) plus destination times 255 - alpha, each product
  // shifted down by 8.
  const __m128i zero = _mm_setzero_si128();
  const __m128i src = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(s)), zero);
  const __m128i dst = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(d)), zero);
  const __m128i alpha = _mm_shufflelo_epi16(src, 0xFF);
  const __m128i srcBy = _mm_insert_epi16(alpha, 255, 3);
  const __m128i dstBy = _mm_sub_epi16(_mm_set1_epi16(255), alpha);
  const __m128i sum =
      _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(src, srcBy), 8), _mm_srli_epi16(_mm_mullo_epi16(dst, dstBy), 8));
  const auto blended = static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(sum, zero)));
#else
  const std::uint32_t na = 255 - a;
  const std::uint32_t rb = ((((s & 0xFF00FFu) * a) >> 8) & 0xFF00FFu) + ((((d & 0xFF00FFu) * na) >> 8) & 0xFF00FFu);
  const std::uint32_t g = ((((s >> 8) & 0xFFu) * a) >> 8) + ((((d >> 8) & 0xFFu) * na) >> 8);
  const std::uint32_t da = ((a * 255) >> 8) + (((d >> 24) * na) >> 8);
  const std::uint32_t blended = rb | (g << 8) | (da << 24);
#endif
  // Full alpha copies the source and none leaves the destination (chosen by
  // masks: at a soft edge a branch would guess wrong half the time).
  const std::uint32_t full = 0u - static_cast<std::uint32_t>(a == 255), none = 0u - static_cast<std::uint32_t>(a == 0);
  const std::uint32_t out = (s & full) | (blended & ~full);
  return (d & none) | (out & ~none);
}

// channel * by / 255 (both 0 to 255), exactly, without dividing.
[[maybe_unused]] inline std::uint32_t Modulate(std::uint32_t channel, std::uint32_t by) {
  const std::uint32_t n = channel * by;
  return (n + 1 + (n >> 8)) >> 8;
}

// The columns [left, right) of one row inside a quad.
struct RowSpan {
  int left, right;
};

class QuadWalk {
 public:
  // `areaX`: the first column of the pixels drawn (the quad's bounds cut
  // to the target's), where each row's texel coordinates start.
  QuadWalk(const SDL_Surface* image, const CutQuad& q, int areaX) : m_X0(areaX) {
    const std::array<SDL_Vertex, 4>& c = q.corners;
    const SDL_FPoint o = c[0].position;
    const double ax = c[1].position.x - o.x, ay = c[1].position.y - o.y;
    const double bx = c[3].position.x - o.x, by = c[3].position.y - o.y;
    const double det = ax * by - ay * bx;
    const std::int64_t sign = det > 0 ? 1 : -1;
    // A pixel is drawn when its centre lies inside the cut corners' quad: on
    // the inner side of the two edges from corner 0 or on them, strictly
    // inside the other two (so that quads sharing an edge do not both draw it).
    for (int i = 0; i < 4; ++i) {
      const SDL_FPoint from = c[static_cast<std::size_t>(i)].position;
      const SDL_FPoint to = c[static_cast<std::size_t>((i + 1) & 3)].position;
      const auto fx = static_cast<std::int64_t>(from.x), fy = static_cast<std::int64_t>(from.y);
      const std::int64_t ex = sign * (static_cast<std::int64_t>(to.x) - fx);
      const std::int64_t ey = sign * (static_cast<std::int64_t>(to.y) - fy);
      // 2 * cross at centre (x + 0.5, y + 0.5) = ex (2y + 1 - 2fy) - ey (2x + 1 - 2fx)
      m_Edges[i] = {ex * (1 - 2 * fy) - ey * (1 - 2 * fx), -2 * ey, 2 * ex, (i == 0 || i == 3) ? 0 : 1};
    }
    m_Ox = o.x, m_Oy = o.y;
    m_Dsdx = by / det, m_Dsdy = -bx / det, m_Dtdx = -ay / det, m_Dtdy = ax / det;
    const SDL_FPoint uv0 = c[0].tex_coord;
    m_U0 = uv0.x, m_V0 = uv0.y;
    m_Du = {c[1].tex_coord.x - uv0.x, c[1].tex_coord.y - uv0.y};
    m_Dv = {c[3].tex_coord.x - uv0.x, c[3].tex_coord.y - uv0.y};
    if (image) {
      m_Texels = static_cast<const std::uint8_t*>(image->pixels);
      m_TexelPitch = image->pitch;
      m_Tw = image->w, m_Th = image->h;
    }
    const SDL_Color k = c[0].color;
    m_Ka = k.a, m_Kr = k.r, m_Kg = k.g, m_Kb = k.b;
#if defined(__SSE2__)
    const auto kb = static_cast<short>(k.b), kg = static_cast<short>(k.g), kr = static_cast<short>(k.r),
               ka = static_cast<short>(k.a);
    m_Colour = _mm_setr_epi16(kb, kg, kr, ka, kb, kg, kr, ka);
#endif
  }

  // The pixels of each row of `area` inside the quad (within the area's
  // columns): `spans[y - area.y]`, empty when left >= right. Each edge's
  // first or last column inside follows a row to the next by whole steps
  // of quotient and remainder, exactly and without dividing.
  void Spans(SDL_Rect area, std::vector<RowSpan>& spans) const {
    spans.assign(static_cast<std::size_t>(area.h), RowSpan{area.x, area.x + area.w});
    for (const Edge& e : m_Edges) {
      // Inside where p + cx * x >= 0, with p = c0 + cy * y - min.
      const std::int64_t p0 = e.c0 + e.cy * area.y - e.min;
      if (e.cx == 0) {
        for (int r = 0; r < area.h; ++r)
          if (p0 + e.cy * r < 0) spans[static_cast<std::size_t>(r)].right = spans[static_cast<std::size_t>(r)].left;
        continue;
      }
      // x >= -floor(p / cx) when cx > 0; x <= floor(p / -cx) when cx < 0.
      const std::int64_t d = e.cx > 0 ? e.cx : -e.cx;
      std::int64_t q = FloorDiv(p0, d), rem = p0 - q * d;
      const std::int64_t dq = FloorDiv(e.cy, d), dr = e.cy - dq * d;
      for (int r = 0; r < area.h; ++r) {
        RowSpan& span = spans[static_cast<std::size_t>(r)];
        if (e.cx > 0)
          span.left = static_cast<int>(std::clamp<std::int64_t>(-q, span.left, span.right));
        else
          span.right = static_cast<int>(std::clamp<std::int64_t>(q + 1, span.left, span.right));
        // Carried without a branch: it goes either way from row to row.
        q += dq, rem += dr;
        const std::int64_t carry = rem >= d ? 1 : 0;
        rem -= carry * d, q += carry;
      }
    }
  }

  // Where the centre of pixel (x, y) lies along the quad's edges: (s, t),
  // taken at the row's first column and stepped pixel by pixel to x, each
  // step adding in double precision, so that a pixel's texel follows from
  // its place alone (not from where its span was cut).
  void EdgeCoordinatesAt(int y, int x, double& s, double& t) const {
    const double cx = m_X0 + 0.5 - m_Ox, cy = y + 0.5 - m_Oy;
    s = cx * m_Dsdx + cy * m_Dsdy, t = cx * m_Dtdx + cy * m_Dtdy;
    for (int n = x - m_X0; n > 0; --n) s += m_Dsdx, t += m_Dtdx;
  }

  // (s, t) at the centre of pixel (x, y) worked out from the corner at once
  // rather than stepped along the row: within StartError of the stepped ones.
  void EdgeCoordinatesFrom(int y, int x, double& s, double& t) const {
    const double cx = x + 0.5 - m_Ox, cy = y + 0.5 - m_Oy;
    s = cx * m_Dsdx + cy * m_Dsdy, t = cx * m_Dtdx + cy * m_Dtdy;
  }
  // How far (in texels, along u and v) the texel coordinates from
  // EdgeCoordinatesFrom may lie from those of EdgeCoordinatesAt anywhere in
  // `area`: each of the at most area.w steps of a row rounds its sum by half
  // a unit in the last place, 2^-53 of at most the largest |s| or |t| in the
  // area, and so do the two products and their sum of either way.
  void StartError(SDL_Rect area, double& du, double& dv) const {
    double ms = 0, mt = 0;
    for (const int x : {area.x, area.x + area.w - 1})
      for (const int y : {area.y, area.y + area.h - 1}) {
        const double cx = x + 0.5 - m_Ox, cy = y + 0.5 - m_Oy;
        ms = std::max(ms, std::fabs(cx * m_Dsdx) + std::fabs(cy * m_Dsdy));
        mt = std::max(mt, std::fabs(cx * m_Dtdx) + std::fabs(cy * m_Dtdy));
      }
    // Twice the rounding, for good measure.
    const double perStep = 0x1p-52 * (area.w + 8.0);
    const double es = ms * perStep, et = mt * perStep;
    du = (std::fabs(m_Du.x) * es + std::fabs(m_Dv.x) * et) * m_Tw;
    dv = (std::fabs(m_Du.y) * es + std::fabs(m_Dv.y) * et) * m_Th;
  }

  // The tinted texel under (s, t): the texel column or row under its
  // texture coordinates, clamped to the image, times the colour as SDL
  // modulates (channel * colour / 255).
  template <bool kImage, bool kTint>
  std::uint32_t Texel(double s, double t) const {
    std::uint32_t texel = 0xFFFFFFFFu;
    if constexpr (kImage) {
      const double u = m_U0 + s * m_Du.x + t * m_Dv.x, v = m_V0 + s * m_Du.y + t * m_Dv.y;
      const int tx = TexelIndex(u * m_Tw, m_Tw), ty = TexelIndex(v * m_Th, m_Th);
      std::memcpy(&texel,
                  m_Texels + static_cast<std::ptrdiff_t>(ty) * m_TexelPitch + static_cast<std::ptrdiff_t>(tx) * 4, 4);
    }
    if constexpr (kTint) texel = Tint(texel);
    return texel;
  }

  // The texel coordinates (in texels) at (s, t), as Texel takes them.
  void TexelCoordinates(double s, double t, double& u, double& v) const {
    u = (m_U0 + s * m_Du.x + t * m_Dv.x) * m_Tw, v = (m_V0 + s * m_Du.y + t * m_Dv.y) * m_Th;
  }
  // Their steps from one pixel to the next along a row.
  double texelStepU() const { return (m_Du.x * m_Dsdx + m_Dv.x * m_Dtdx) * m_Tw; }
  double texelStepV() const { return (m_Du.y * m_Dsdx + m_Dv.y * m_Dtdx) * m_Th; }
  // The tinted texel of column tx, row ty.
  template <bool kTint>
  std::uint32_t TexelOf(int tx, int ty) const {
    std::uint32_t texel = 0;
    std::memcpy(&texel, m_Texels + static_cast<std::ptrdiff_t>(ty) * m_TexelPitch + static_cast<std::ptrdiff_t>(tx) * 4,
                4);
    if constexpr (kTint) texel = Tint(texel);
    return texel;
  }
  std::uint32_t Tint(std::uint32_t texel) const {
#if defined(__SSE2__)
    // Each channel times its colour, n / 255 as (n + 1 + (n >> 8)) >> 8.
    const __m128i zero = _mm_setzero_si128();
    const __m128i n = _mm_mullo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(texel)), zero), m_Colour);
    const __m128i q = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(n, _mm_set1_epi16(1)), _mm_srli_epi16(n, 8)), 8);
    return static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(q, zero)));
#else
    const std::uint32_t a = Modulate(texel >> 24, m_Ka), r = Modulate((texel >> 16) & 0xFF, m_Kr);
    const std::uint32_t g = Modulate((texel >> 8) & 0xFF, m_Kg), b = Modulate(texel & 0xFF, m_Kb);
    return (a << 24) | (r << 16) | (g << 8) | b;
#endif
  }
#if defined(__SSE2__)
  __m128i colourLanes() const { return m_Colour; }
#endif
  int texelsWide() const { return m_Tw; }
  int texelsHigh() const { return m_Th; }

  double stepS() const { return m_Dsdx; }
  double stepT() const { return m_Dtdx; }
  bool tinted() const { return m_Ka != 255 || m_Kr != 255 || m_Kg != 255 || m_Kb != 255; }
  std::uint32_t tintAlpha() const { return m_Ka; }

 private:
  struct Edge {
    std::int64_t c0, cx, cy;  // 2 * cross = c0 + cx * x + cy * y
    std::int64_t min;         // inside from this on: 0 on the edge, 1 strictly
  };
  Edge m_Edges[4]{};
  int m_X0;
  double m_Ox = 0, m_Oy = 0;
  double m_Dsdx = 0, m_Dsdy = 0, m_Dtdx = 0, m_Dtdy = 0;
  float m_U0 = 0, m_V0 = 0;
  SDL_FPoint m_Du{}, m_Dv{};
  const std::uint8_t* m_Texels = nullptr;
  std::ptrdiff_t m_TexelPitch = 0;
  int m_Tw = 1, m_Th = 1;
  std::uint32_t m_Ka = 255, m_Kr = 255, m_Kg = 255, m_Kb = 255;
#if defined(__SSE2__)
  __m128i m_Colour{};  // b, g, r, a in 16 bits each, twice
#endif
};

// Fixed-point texel coordinates: 32 bits after the point.
constexpr double kWalkFixOne = 4294967296.0;
// Along a run of at most kFastRun pixels, fixed-point steps stay within
// 2^-21 texels of the double-precision ones (each step rounds by 2^-33 at
// most, and the double sums drift far less), so where they lie farther than
// kNearFix (2^-20 texels) from a texel's edge both fall in the same texel;
// nearer, the texel comes from the double-precision coordinates.
constexpr int kFastRun = 4096;
constexpr std::uint64_t kNearFix = 1u << 12;
// Texel coordinates the fixed-point run keeps to (a picture is at most 4096
// texels a side): within them the double sums' own rounding, some thousand
// steps of 2^-53 relative, stays far below kNearFix.
constexpr double kFastReach = 1 << 14;

// `v` (within kFastReach texels) in fixed point, to the nearest step.
std::uint64_t ToWalkFix(double v) {
  const double scaled = v * kWalkFixOne + 0.5;
  auto whole = static_cast<std::int64_t>(scaled);
  if (static_cast<double>(whole) > scaled) --whole;  // truncated up: floor it
  return static_cast<std::uint64_t>(whole);
}

// Whether a fixed-point coordinate lies within kNearFix of a texel's edge.
inline bool NearTexelEdge(std::uint64_t f) {
  return static_cast<std::uint32_t>(f + kNearFix) < static_cast<std::uint32_t>(2 * kNearFix);
}

// The texel (column or row) of a fixed-point coordinate.
inline std::int64_t WholeTexel(std::uint64_t f) { return static_cast<std::int64_t>(f) >> 32; }

// What the row walk of one quad works out once: the fixed-point steps of its
// texel coordinates along a row.
struct RowSteps {
  double ds = 0, dt = 0;        // of the edge coordinates
  double stepU = 0, stepV = 0;  // of the texel coordinates
  bool fast = false;            // small enough for fixed point
  std::uint64_t du = 0, dv = 0;
  std::int64_t lastX = 0, lastY = 0;
  // A row's fixed-point run may start from the edge coordinates worked out
  // at its first pixel at once (they lie well within the run's margin of
  // the stepped ones).
  bool startAtOnce = false;
};

// How far from the stepped coordinates a run may start, in texels: the run's
// own drift (2^-21) and this stay below kNearFix (2^-20).
constexpr double kStartSlack = 0x1p-24;

RowSteps StepsOf(const QuadWalk& w, SDL_Rect area) {
  RowSteps r;
  double eu = 0, ev = 0;
  w.StartError(area, eu, ev);
  r.startAtOnce = eu < kStartSlack && ev < kStartSlack;
  r.ds = w.stepS(), r.dt = w.stepT();
  r.stepU = w.texelStepU(), r.stepV = w.texelStepV();
  r.fast = std::fabs(r.stepU) < kFastReach && std::fabs(r.stepV) < kFastReach;
  r.du = r.fast ? ToWalkFix(r.stepU) : 0, r.dv = r.fast ? ToWalkFix(r.stepV) : 0;
  r.lastX = w.texelsWide() - 1, r.lastY = w.texelsHigh() - 1;
  return r;
}

// The pure fixed-point run over `n` pixels from (u, v): the texels into
// `out`, up to the first pixel near a texel's edge, whose index it returns
// (n when there is none) with (u, v) moved on to it. Without kClamp every
// texel of the run is known to lie inside the picture.
template <bool kClamp>
int FetchFixedRun(const QuadWalk& w, const RowSteps& r, std::uint64_t& u, std::uint64_t& v, int n,
                  std::uint32_t* out) {
  for (int k = 0; k < n; ++k, u += r.du, v += r.dv) {
    if (NearTexelEdge(u)) [[unlikely]]
      return k;
    if (NearTexelEdge(v)) [[unlikely]]
      return k;
    std::int64_t tx = WholeTexel(u), ty = WholeTexel(v);
    if constexpr (kClamp) tx = std::clamp<std::int64_t>(tx, 0, r.lastX), ty = std::clamp<std::int64_t>(ty, 0, r.lastY);
    out[k] = w.TexelOf<false>(static_cast<int>(tx), static_cast<int>(ty));
  }
  return n;
}

// The texels (as they are in the picture, untinted) under pixels [left,
// right) of row y into `out`; plain white without a picture. Each is the
// texel the pixel's double-precision edge coordinates (stepped across the
// row from the area's first column) lie in. Most pixels are worked out in
// fixed point alone: away from a texel's edge it gets the same texel. A
// pixel near one (with whole-pixel corners, many lie exactly on one) takes
// its texel from the stepped coordinates, which are stepped on from the
// last such pixel of the row (or from the row's start) only then.
template <bool kImage>
void FetchRow(const QuadWalk& w, const RowSteps& r, int y, int left, int right, std::uint32_t* out) {
  const int n = right - left;
  if constexpr (!kImage) {
    std::fill_n(out, n, 0xFFFFFFFFu);
  } else {
    double s = 0, t = 0;
    if (r.startAtOnce)
      w.EdgeCoordinatesFrom(y, left, s, t);
    else
      w.EdgeCoordinatesAt(y, left, s, t);
    double u0 = 0, v0 = 0;
    w.TexelCoordinates(s, t, u0, v0);
    const double run = n;
    if (r.fast && n <= kFastRun && std::fabs(u0) + std::fabs(r.stepU) * run < kFastReach &&
        std::fabs(v0) + std::fabs(r.stepV) * run < kFastReach) {
      std::uint64_t u = ToWalkFix(u0), v = ToWalkFix(v0);
      // The coordinates move one way along the row: when its two ends lie
      // inside the picture, so does every pixel between them.
      const auto last = static_cast<std::uint64_t>(n - 1);
      const std::int64_t tx0 = WholeTexel(u), tx1 = WholeTexel(u + last * r.du);
      const std::int64_t ty0 = WholeTexel(v), ty1 = WholeTexel(v + last * r.dv);
      const bool inside = std::min(tx0, tx1) >= 0 && std::max(tx0, tx1) <= r.lastX && std::min(ty0, ty1) >= 0 &&
                          std::max(ty0, ty1) <= r.lastY;
      // The pixel the stepped coordinates (s, t) are at; none yet when the
      // row started from coordinates worked out at once.
      int stepped = r.startAtOnce ? -1 : 0;
      for (int k = 0;;) {
        k += inside ? FetchFixedRun<false>(w, r, u, v, n - k, out + k) : FetchFixedRun<true>(w, r, u, v, n - k, out + k);
        if (k == n) return;
        if (stepped < 0) {
          w.EdgeCoordinatesAt(y, left + k, s, t);
          stepped = k;
        }
        for (; stepped < k; ++stepped) s += r.ds, t += r.dt;
        double uu = 0, vv = 0;
        w.TexelCoordinates(s, t, uu, vv);
        const int tx = TexelIndex(uu, w.texelsWide()), ty = TexelIndex(vv, w.texelsHigh());
        out[k] = w.TexelOf<false>(tx, ty);
        ++k, u += r.du, v += r.dv;
      }
    }
    if (r.startAtOnce) w.EdgeCoordinatesAt(y, left, s, t);
    for (int k = 0; k < n; ++k, s += r.ds, t += r.dt) out[k] = w.Texel<true, false>(s, t);
  }
}

// The rows [rows.y, rows.y + rows.h) of the quad within columns [rows.x,
// rows.x + rows.w) (`spans` holds the rows of `area`): row(y, x) is where
// pixel x of row y goes, texels(y, x) where the texels of a row from pixel x
// on are put, and put(y, x, texels, n) makes the n pixels from (x, y) of them.
template <bool kImage, class Row, class Texels, class Put>
void WalkRows(const QuadWalk& w, SDL_Rect area, const std::vector<RowSpan>& spans, SDL_Rect rows, Row row,
              Texels texels, Put put) {
  const RowSteps steps = StepsOf(w, area);
  auto within = [&](int y, int& left, int& right) {
    const RowSpan span = spans[static_cast<std::size_t>(y - area.y)];
    left = std::max(span.left, rows.x), right = std::min(span.right, rows.x + rows.w);
    return left < right;
  };
  // First every row's texels, then every row put together from them: the
  // texels, stored one at a time, are long in memory when they are read
  // four at a time (reading them back at once would wait for the stores).
  for (int y = rows.y; y < rows.y + rows.h; ++y) {
    int left = 0, right = 0;
    if (!within(y, left, right)) continue;
    FetchRow<kImage>(w, steps, y, left, right, texels(y, left));
    // The frame buffer seldom sits in the cache: the row's pixels are asked
    // for now, so that they have arrived when they are drawn.
    const auto* first = reinterpret_cast<const char*>(row(y, left));
    const auto* end = reinterpret_cast<const char*>(row(y, right - 1));
    for (const char* p = first; p <= end; p += 64) __builtin_prefetch(p, 1);
    __builtin_prefetch(end, 1);
  }
  for (int y = rows.y; y < rows.y + rows.h; ++y) {
    int left = 0, right = 0;
    if (within(y, left, right)) put(y, left, texels(y, left), right - left);
  }
}

template <class Row, class Texels, class Put>
void WalkRowsOf(const QuadWalk& w, bool image, SDL_Rect area, const std::vector<RowSpan>& spans, SDL_Rect rows, Row row,
                Texels texels, Put put) {
  if (image)
    WalkRows<true>(w, area, spans, rows, row, texels, put);
  else
    WalkRows<false>(w, area, spans, rows, row, texels, put);
}

#if defined(__SSE2__)
// Two pixels in 16 bits a channel (b, g, r, a, b, g, r, a) times a colour
// laid out so, each channel as SDL modulates: n / 255 as (n + 1 + (n >> 8)) >> 8.
inline __m128i TintLanes(__m128i px, __m128i colour) {
  const __m128i n = _mm_mullo_epi16(px, colour);
  return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(n, _mm_set1_epi16(1)), _mm_srli_epi16(n, 8)), 8);
}

// PixelAlphaBlend of two pixels at once, in 16 bits a channel.
inline __m128i PixelAlphaBlendLanes(__m128i s, __m128i d) {
  const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xFF), 0xFF);
  // Source times its alpha, but its alpha times 255.
  const __m128i srcBy = _mm_or_si128(alpha, _mm_setr_epi16(0, 0, 0, 255, 0, 0, 0, 255));
  const __m128i dstBy = _mm_sub_epi16(_mm_set1_epi16(255), alpha);
  const __m128i sum =
      _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(s, srcBy), 8), _mm_srli_epi16(_mm_mullo_epi16(d, dstBy), 8));
  const __m128i full = _mm_cmpeq_epi16(alpha, _mm_set1_epi16(255));
  const __m128i none = _mm_cmpeq_epi16(alpha, _mm_setzero_si128());
  const __m128i out = _mm_or_si128(_mm_and_si128(full, s), _mm_andnot_si128(full, sum));
  return _mm_or_si128(_mm_and_si128(none, d), _mm_andnot_si128(none, out));
}
#endif

#if defined(__SSE2__)
// Four tinted pixels `s` blended over `d` as PixelAlphaBlend blends each;
// four of full alpha are copied and four of none left, without the blend.
inline __m128i PixelAlphaBlendFour(__m128i s, __m128i d) {
  const auto opaque = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(s, _mm_set1_epi32(-1)))) & 0x8888u;
  if (opaque == 0x8888u) return s;
  const __m128i zero = _mm_setzero_si128();
  if ((static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(s, zero))) & 0x8888u) == 0x8888u) return d;
  const __m128i lo = PixelAlphaBlendLanes(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero));
  const __m128i hi = PixelAlphaBlendLanes(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero));
  return _mm_packus_epi16(lo, hi);
}
#endif

// The n texels at `in`, tinted by the quad's colour, put into `out` by
// f(tinted, destination) one pixel at a time, and, with SSE2, by
// four(tinted, destination) four pixels at a time (null: one at a time
// throughout). Memory before `inEnd` and `outEnd` may be read (and written
// back unchanged) past the row's end.
template <bool kTint, class F, class Four>
void TintAndPutRow(const QuadWalk& w, const std::uint32_t* in, std::uint32_t* out, int n, F f,
                   [[maybe_unused]] Four four, [[maybe_unused]] const std::uint32_t* inEnd = nullptr,
                   [[maybe_unused]] const std::uint32_t* outEnd = nullptr) {
  int i = 0;
#if defined(__SSE2__)
  if constexpr (!std::is_same_v<Four, std::nullptr_t>) {
    [[maybe_unused]] const __m128i colour = w.colourLanes(), zero = _mm_setzero_si128();
    auto tint = [&](__m128i src) {
      if constexpr (kTint)
        src = _mm_packus_epi16(TintLanes(_mm_unpacklo_epi8(src, zero), colour),
                               TintLanes(_mm_unpackhi_epi8(src, zero), colour));
      return src;
    };
    for (; i + 4 <= n; i += 4) {
      const __m128i src = tint(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i)));
      const __m128i dst = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + i));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), four(src, dst));
    }
    if (const int rest = n - i; rest > 0 && in + i + 4 <= inEnd && out + i + 4 <= outEnd) {
      // The last few as four with the pixels after them, which are put back
      // as they were.
      const __m128i keep = _mm_cmplt_epi32(_mm_setr_epi32(0, 1, 2, 3), _mm_set1_epi32(rest));
      const __m128i src = tint(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i)));
      const __m128i dst = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + i));
      const __m128i put = four(src, dst);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                       _mm_or_si128(_mm_and_si128(keep, put), _mm_andnot_si128(keep, dst)));
      return;
    }
    // Else taken and put back one by one.
    if (const int rest = n - i; rest > 0) {
      auto take = [rest](const std::uint32_t* p) {
        __m128i v = _mm_cvtsi32_si128(static_cast<int>(p[0]));
        if (rest > 1) v = _mm_unpacklo_epi32(v, _mm_cvtsi32_si128(static_cast<int>(p[1])));
        if (rest > 2) v = _mm_unpacklo_epi64(v, _mm_cvtsi32_si128(static_cast<int>(p[2])));
        return v;
      };
      __m128i put = four(tint(take(in + i)), take(out + i));
      for (int k = 0; k < rest; ++k, put = _mm_srli_si128(put, 4))
        out[i + k] = static_cast<std::uint32_t>(_mm_cvtsi128_si32(put));
      return;
    }
  }
#endif
  for (; i < n; ++i) {
    std::uint32_t s = in[i];
    if constexpr (kTint) s = w.Tint(s);
    out[i] = f(s, out[i]);
  }
}

template <class F, class Lanes>
void TintAndPut(const QuadWalk& w, const std::uint32_t* in, std::uint32_t* out, int n, F f, Lanes lanes,
                const std::uint32_t* inEnd, const std::uint32_t* outEnd) {
  if (w.tinted())
    TintAndPutRow<true>(w, in, out, n, f, lanes, inEnd, outEnd);
  else
    TintAndPutRow<false>(w, in, out, n, f, lanes, inEnd, outEnd);
}

// The n texels at `in`, tinted, into `out` (which may be `in`); their
// alphas' AND and OR joined into `alphaAnd` and `alphaOr`.
void TintRowInto(const QuadWalk& w, const std::uint32_t* in, std::uint32_t* out, int n, std::uint32_t& alphaAnd,
                 std::uint32_t& alphaOr) {
  auto copy = [](std::uint32_t s, std::uint32_t) { return s; };
#if defined(__SSE2__)
  auto copyLanes = [](__m128i s, __m128i) { return s; };
#else
  auto copyLanes = nullptr;
#endif
  if (out != in) std::memcpy(out, in, static_cast<std::size_t>(n) * 4);
  if (w.tinted()) TintAndPutRow<true>(w, out, out, n, copy, copyLanes);
  std::uint32_t a = alphaAnd << 24, o = alphaOr << 24;
  for (int i = 0; i < n; ++i) a &= out[i], o |= out[i];
  alphaAnd = a >> 24, alphaOr = o >> 24;
}

// Whether every pixel of the area lies inside the quad.
bool Covers(SDL_Rect area, const std::vector<RowSpan>& spans) {
  return std::all_of(spans.begin(), spans.end(),
                     [&](const RowSpan& r) { return r.left == area.x && r.right == area.x + area.w; });
}

// The texels kept between quads blended straight in, at most.
constexpr std::size_t kKeptQuadTexels = 256 * 256;

// The spans of the quad being drawn, kept between quads.
thread_local std::vector<RowSpan> t_WalkSpans;

SDL_Rect AreaOf(const CutQuad& q, SDL_Rect bounds) {
  const int px0 = std::max(q.x0, bounds.x), px1 = std::min(q.x1, bounds.x + bounds.w);
  const int py0 = std::max(q.y0, bounds.y), py1 = std::min(q.y1, bounds.y + bounds.h);
  return {px0, py0, std::max(0, px1 - px0), std::max(0, py1 - py0)};
}

}  // namespace

std::optional<CutQuad> CutParallelogram(const SDL_Surface* image, const std::array<SDL_Vertex, 4>& corners) {
  CutQuad q;
  q.corners = corners;
  std::array<SDL_Vertex, 4>& c = q.corners;
  for (SDL_Vertex& v : c) {
    if (!WalkFinite(v)) return std::nullopt;
    v.position = {static_cast<float>(WalkPixelAt(v.position.x)), static_cast<float>(WalkPixelAt(v.position.y))};
  }
  if (image && (image->format->format != SDL_PIXELFORMAT_ARGB8888 || image->w <= 0 || image->h <= 0))
    return std::nullopt;
  for (const SDL_Vertex& v : c)
    if (!WalkSameColour(v.color, c[0].color)) return std::nullopt;
  // Opposite corners share their midpoint, in place and in texture. In place
  // the corners have been cut to whole pixels, which moves each by less than
  // one: a turned parallelogram seldom stays one exactly, and is drawn over
  // the pixels of its cut corners (as SDL's triangles would cover them) with
  // the texture laid along its first two edges.
  auto near = [](float a, float b) { return std::fabs(a - b) <= kWalkCutSlack; };
  if (!near(c[0].position.x + c[2].position.x, c[1].position.x + c[3].position.x) ||
      !near(c[0].position.y + c[2].position.y, c[1].position.y + c[3].position.y) ||
      std::fabs(c[0].tex_coord.x + c[2].tex_coord.x - c[1].tex_coord.x - c[3].tex_coord.x) > kWalkTexel * 4 ||
      std::fabs(c[0].tex_coord.y + c[2].tex_coord.y - c[1].tex_coord.y - c[3].tex_coord.y) > kWalkTexel * 4)
    return std::nullopt;
  const SDL_FPoint o = c[0].position;
  const SDL_FPoint a{c[1].position.x - o.x, c[1].position.y - o.y};
  const SDL_FPoint b{c[3].position.x - o.x, c[3].position.y - o.y};
  const double det = static_cast<double>(a.x) * b.y - static_cast<double>(a.y) * b.x;
  if (std::fabs(det) < 1e-6) return std::nullopt;
  float x0 = o.x, x1 = o.x, y0 = o.y, y1 = o.y;
  for (const SDL_Vertex& v : c) {
    x0 = std::min(x0, v.position.x), x1 = std::max(x1, v.position.x);
    y0 = std::min(y0, v.position.y), y1 = std::max(y1, v.position.y);
  }
  q.x0 = WalkPixelAt(x0), q.x1 = WalkPixelAt(x1), q.y0 = WalkPixelAt(y0), q.y1 = WalkPixelAt(y1);
  return q;
}

bool WithinWalkReach(const CutQuad& q) {
  return q.x0 >= -kQuadWalkReach && q.y0 >= -kQuadWalkReach && q.x1 <= kQuadWalkReach && q.y1 <= kQuadWalkReach;
}

QuadPixelsInfo WalkQuadInto(const SDL_Surface* image, const CutQuad& quad, SDL_Rect bounds,
                            std::vector<std::uint32_t>& pixels) {
  QuadPixelsInfo out;
  out.area = AreaOf(quad, bounds);
  pixels.clear();
  if (out.area.w == 0 || out.area.h == 0) return out;
  const SDL_Rect area = out.area;
  pixels.resize(static_cast<std::size_t>(area.w) * static_cast<std::size_t>(area.h), 0);
  const QuadWalk walk(image, quad, area.x);
  bool covered = true;
  std::uint32_t alphaAnd = 0xFF, alphaOr = 0;
  std::uint32_t* base = pixels.data();
  auto row = [&](int y, int left) { return base + static_cast<std::ptrdiff_t>(y - area.y) * area.w + (left - area.x); };
  // The texels go where their pixels go, and are tinted there.
  auto put = [&](int, int, std::uint32_t* in, int n) { TintRowInto(walk, in, in, n, alphaAnd, alphaOr); };
  std::vector<RowSpan>& spans = t_WalkSpans;
  walk.Spans(area, spans);
  WalkRowsOf(walk, image != nullptr, area, spans, area, row, row, put);
  covered = Covers(area, spans);
  // Alphas all equal when their AND and OR agree.
  const bool sameAlpha = alphaAnd == alphaOr;
  out.opaque = covered && alphaAnd == 0xFF;
  out.uniformAlpha = covered && sameAlpha ? static_cast<int>(alphaAnd) : -1;
  return out;
}

std::uint32_t BlendPixelAlpha(std::uint32_t s, std::uint32_t d) { return PixelAlphaBlend(s, d); }

namespace {

std::uint32_t BlendConstantHalf(std::uint32_t s, std::uint32_t d) {
  return ((((s & 0x00FEFEFEu) + (d & 0x00FEFEFEu)) >> 1) + (s & d & 0x00010101u)) | 0xFF000000u;
}

std::uint32_t BlendConstantOther(std::uint32_t s, std::uint32_t d, std::uint32_t alpha) {
  const std::uint32_t s1 = s & 0xFF00FFu, d1 = d & 0xFF00FFu;
  const std::uint32_t rb = (d1 + (((s1 - d1) * alpha) >> 8)) & 0xFF00FFu;
  const std::uint32_t s2 = s & 0xFF00u, d2 = d & 0xFF00u;
  const std::uint32_t g = (d2 + (((s2 - d2) * alpha) >> 8)) & 0xFF00u;
  return rb | g | 0xFF000000u;
}

}  // namespace

std::uint32_t BlendConstantAlpha(std::uint32_t s, std::uint32_t d, std::uint32_t alpha) {
  return alpha == 128 ? BlendConstantHalf(s, d) : BlendConstantOther(s, d, alpha);
}

DirectBlend BlendQuadInto(const SDL_Surface* image, bool opaqueTexels, const CutQuad& quad, SDL_Rect bounds,
                          const DirectTarget& target) {
  const SDL_Rect area = AreaOf(quad, bounds);
  if (area.w == 0 || area.h == 0) return DirectBlend::None;
  const QuadWalk walk(image, quad, area.x);
  std::vector<RowSpan>& spans = t_WalkSpans;
  walk.Spans(area, spans);
  // The quad's texels are found first, then tinted and blended together
  // (kept between quads; not for a large one).
  thread_local std::vector<std::uint32_t> t_QuadTexels;
  const std::size_t texelCount = static_cast<std::size_t>(area.w) * static_cast<std::size_t>(area.h);
  if (t_QuadTexels.size() > kKeptQuadTexels && texelCount <= kKeptQuadTexels) t_QuadTexels = {};
  // Four past the end, for the last pixels of the last row.
  if (t_QuadTexels.size() < texelCount + 4) t_QuadTexels.resize(texelCount + 4);
  std::uint32_t* const scratch = t_QuadTexels.data();
  const std::uint32_t* const scratchEnd = scratch + t_QuadTexels.size();
  auto scratchRow = [scratch, area](int y, int left) {
    return scratch + static_cast<std::ptrdiff_t>(y - area.y) * area.w + (left - area.x);
  };
  // The copy SDL would make blends the area at one alpha when every pixel of
  // it lies inside the quad and they share one.
  int uniform = -1;
  if (Covers(area, spans)) {
    if (!image || opaqueTexels) {
      uniform = static_cast<int>(walk.tintAlpha());
    } else {
      // Alphas all equal when their AND and OR agree.
      std::uint32_t alphaAnd = 0xFF, alphaOr = 0;
      auto scan = [&](int, int, std::uint32_t* in, int n) { TintRowInto(walk, in, in, n, alphaAnd, alphaOr); };
      WalkRows<true>(walk, area, spans, area, scratchRow, scratchRow, scan);
      if (alphaAnd == alphaOr) uniform = static_cast<int>(alphaAnd);
    }
  }
  if (uniform == 0) return DirectBlend::None;
  // Only what lands inside the clip.
  SDL_Rect landing{area.x + target.offset.x, area.y + target.offset.y, area.w, area.h}, drawn{};
  if (!SDL_IntersectRect(&landing, &target.clip, &drawn))
    return uniform >= 0 ? DirectBlend::Uniform : DirectBlend::PerPixel;
  const SDL_Rect rows{drawn.x - target.offset.x, drawn.y - target.offset.y, drawn.w, drawn.h};
  auto row = [&](int y, int left) {
    return target.pixels + static_cast<std::ptrdiff_t>(y + target.offset.y) * target.pitch + (left + target.offset.x);
  };
  const bool hasImage = image != nullptr;
  // The clip lies inside the frame buffer, whose rows are `pitch` long.
  const std::uint32_t* const targetEnd =
      target.pixels + static_cast<std::ptrdiff_t>(target.clip.y + target.clip.h) * target.pitch;
  // Blends each row's texels into the frame buffer by f(src, dst), and by
  // lanes on two pixels at a time where it is given.
  auto blendBy = [&](auto f, auto lanes) {
    WalkRowsOf(walk, hasImage, area, spans, rows, row, scratchRow,
               [&](int y, int left, const std::uint32_t* in, int n) {
                 TintAndPut(walk, in, row(y, left), n, f, lanes, scratchEnd, targetEnd);
               });
  };
  if (uniform < 0) {
#if defined(__SSE2__)
    blendBy([](std::uint32_t s, std::uint32_t d) { return PixelAlphaBlend(s, d); },
            [](__m128i s, __m128i d) { return PixelAlphaBlendFour(s, d); });
#else
    blendBy([](std::uint32_t s, std::uint32_t d) { return PixelAlphaBlend(s, d); }, nullptr);
#endif
    return DirectBlend::PerPixel;
  }
  const auto alpha = static_cast<std::uint32_t>(uniform);
  if (alpha == 255) {
#if defined(__SSE2__)
    blendBy([](std::uint32_t s, std::uint32_t) { return s | 0xFF000000u; },
            [](__m128i s, __m128i) { return _mm_or_si128(s, _mm_set1_epi32(static_cast<int>(0xFF000000u))); });
#else
    blendBy([](std::uint32_t s, std::uint32_t) { return s | 0xFF000000u; }, nullptr);
#endif
  } else if (alpha == 128) {
#if defined(__SSE2__)
    // Half of the sum in each channel, rounded down, and full alpha.
    blendBy([](std::uint32_t s, std::uint32_t d) { return BlendConstantHalf(s, d); },
            [](__m128i s, __m128i d) {
              const __m128i zero = _mm_setzero_si128();
              auto half = [](__m128i a, __m128i b) { return _mm_srli_epi16(_mm_add_epi16(a, b), 1); };
              const __m128i sum = _mm_packus_epi16(half(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero)),
                                                   half(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero)));
              return _mm_or_si128(sum, _mm_set1_epi32(static_cast<int>(0xFF000000u)));
            });
#else
    blendBy([](std::uint32_t s, std::uint32_t d) { return BlendConstantHalf(s, d); }, nullptr);
#endif
  } else {
    blendBy([alpha](std::uint32_t s, std::uint32_t d) { return BlendConstantOther(s, d, alpha); }, nullptr);
  }
  return DirectBlend::Uniform;
}

}  // namespace engine
