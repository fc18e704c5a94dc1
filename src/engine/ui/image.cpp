#include "engine/ui/image.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

#include "engine/render/camera.h"
#include "engine/render/sprite.h"
#include "engine/ui/rect_transform.h"

namespace engine {

namespace {

// A point of the rect given in normalised coordinates (0..1 from the
// bottom-left), with its texture coordinate.
struct Mapper {
  Rect r, uv;
  Vec2 Pos(Vec2 f) const { return {r.x + f.x * r.width, r.y + f.y * r.height}; }
  Vec2 Uv(Vec2 f) const { return {uv.x + f.x * uv.width, uv.y + (1 - f.y) * uv.height}; }
};

// The point where the ray from the centre of the square [-1, 1]^2 at
// `degrees` leaves it.
Vec2 SquareBoundary(float degrees) {
  float a = degrees * kDeg2Rad;
  Vec2 d{std::cos(a), std::sin(a)};
  float t = 1.0f / std::max(std::fabs(d.x), std::fabs(d.y));
  return {std::clamp(d.x * t, -1.0f, 1.0f), std::clamp(d.y * t, -1.0f, 1.0f)};
}

}  // namespace

void Image::SetFillAmount(float a) { m_FillAmount = std::isfinite(a) ? std::clamp(a, 0.0f, 1.0f) : 0.0f; }

std::shared_ptr<const SpriteImage> Image::mainTexture() const {
  const auto& s = overrideSprite();
  return s ? s->image() : nullptr;
}

Rect Image::DrawingRect() const {
  Rect r = rectTransform().rect();
  const auto& s = overrideSprite();
  if (!m_PreserveAspect || !s || s->rect().height <= 0 || r.height <= 0) return r;
  float spriteRatio = s->rect().width / s->rect().height;
  float rectRatio = r.width / r.height;
  Vec2 pivot = rectTransform().pivot();
  // The fitted rect keeps the pivot where it was.
  if (rectRatio > spriteRatio) {
    float w = r.height * spriteRatio;
    r.x += (r.width - w) * pivot.x;
    r.width = w;
  } else {
    float h = r.width / spriteRatio;
    r.y += (r.height - h) * pivot.y;
    r.height = h;
  }
  return r;
}

void Image::PopulateMesh(UiMesh& mesh) const {
  const auto& s = overrideSprite();
  Rect uv = s ? s->uvRect() : Rect{0, 0, 1, 1};
  Rect r = DrawingRect();
  Color32 c = vertexColor();
  if (m_Type == ImageType::Simple) {
    mesh.AddQuad(r, uv, c);
  } else if (m_FillMethod == FillMethod::Radial360) {
    FillRadial(mesh, r, uv, c);
  } else {
    FillLinear(mesh, r, uv, c);
  }
}

void Image::FillLinear(UiMesh& mesh, Rect r, Rect uv, Color32 c) const {
  if (m_FillAmount <= 0) return;
  Mapper m{r, uv};
  Vec2 lo{0, 0}, hi{1, 1};
  bool fromFar = m_FillOrigin == 1;  // Right, or Top
  if (m_FillMethod == FillMethod::Horizontal) {
    if (fromFar)
      lo.x = 1 - m_FillAmount;
    else
      hi.x = m_FillAmount;
  } else {
    if (fromFar)
      lo.y = 1 - m_FillAmount;
    else
      hi.y = m_FillAmount;
  }
  Vec2 pa = m.Pos(lo), pb = m.Pos(hi);
  Vec2 ua = m.Uv(lo), ub = m.Uv(hi);
  mesh.AddQuad({pa.x, pa.y, pb.x - pa.x, pb.y - pa.y}, {ua.x, ub.y, ub.x - ua.x, ua.y - ub.y}, c);
}

void Image::FillRadial(UiMesh& mesh, Rect r, Rect uv, Color32 c) const {
  if (m_FillAmount <= 0) return;
  static constexpr float kOriginAngle[4] = {-90, 0, 90, 180};  // Bottom, Right, Top, Left
  float start = kOriginAngle[std::clamp(m_FillOrigin, 0, 3)];
  float sign = m_FillClockwise ? -1.0f : 1.0f;
  float end = start + sign * m_FillAmount * 360.0f;

  std::vector<float> angles{start};
  float lo = std::min(start, end), hi = std::max(start, end);
  std::vector<float> corners;
  for (int k = -8; k <= 8; ++k) {
    float a = 45.0f + 90.0f * static_cast<float>(k);
    if (a > lo + 1e-4f && a < hi - 1e-4f) corners.push_back(a);
  }
  if (sign < 0) std::reverse(corners.begin(), corners.end());
  angles.insert(angles.end(), corners.begin(), corners.end());
  angles.push_back(end);

  Mapper m{r, uv};
  auto add = [&](Vec2 q) {
    Vec2 f{(q.x + 1) / 2, (q.y + 1) / 2};
    return mesh.AddVertex(m.Pos(f), m.Uv(f), c);
  };
  int centre = add({0, 0});
  int prev = add(SquareBoundary(angles[0]));
  for (std::size_t i = 1; i < angles.size(); ++i) {
    int next = add(SquareBoundary(angles[i]));
    mesh.AddTriangle(centre, prev, next);
    prev = next;
  }
}

void Image::SetFillOriginFromScene(SceneFillOrigin o) {
  if (o.name.empty()) return SetFillOrigin(o.value);
  static constexpr const char* kHorizontal[] = {"Left", "Right"};
  static constexpr const char* kVertical[] = {"Bottom", "Top"};
  static constexpr const char* kRadial[] = {"Bottom", "Right", "Top", "Left"};
  auto find = [&](const auto& names) {
    for (int i = 0; i < static_cast<int>(std::size(names)); ++i)
      if (o.name == names[i]) return i;
    return 0;
  };
  switch (m_FillMethod) {
    case FillMethod::Horizontal:
      m_FillOrigin = find(kHorizontal);
      break;
    case FillMethod::Vertical:
      m_FillOrigin = find(kVertical);
      break;
    case FillMethod::Radial360:
      m_FillOrigin = find(kRadial);
      break;
  }
}

void Image::SetNativeSize() {
  const auto& s = overrideSprite();
  if (!s) return;
  float k = Camera::kPixelsPerUnit / s->pixelsPerUnit();
  RectTransform& rt = rectTransform();
  rt.SetAnchorMax(rt.anchorMin());
  rt.SetSizeDelta({s->rect().width * k, s->rect().height * k});
}

}  // namespace engine
