#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace engine {

namespace {

Vec2 Rotate(Vec2 v, float degrees) {
  float c = std::cos(degrees * kDeg2Rad), s = std::sin(degrees * kDeg2Rad);
  return {c * v.x - s * v.y, s * v.x + c * v.y};
}

template <class F>
void ForEachCamera(F&& fn) {
  Engine* engine = Engine::TryCurrent();
  if (!engine) return;
  engine->ForEachObject([&](GameObject& go) {
    if (!go.activeInHierarchy()) return;
    std::vector<Camera*> cams;
    go.GetComponents<Camera>(cams);
    for (Camera* c : cams)
      if (c->IsActiveAndEnabled()) fn(*c);
  });
}

}  // namespace

// ---- OrthoProjection ----------------------------------------------------------

Vec3 OrthoProjection::WorldToViewport(Vec3 world) const {
  Vec2 v = Rotate(world.xy() - position.xy(), -rotation);
  float h = 2 * orthographicSize, w = h * aspect();
  return {w > 0 ? v.x / w + 0.5f : 0.5f, h > 0 ? v.y / h + 0.5f : 0.5f, world.z - position.z};
}

Vec3 OrthoProjection::ViewportToWorld(Vec3 viewport) const {
  float h = 2 * orthographicSize, w = h * aspect();
  Vec2 v = Rotate({(viewport.x - 0.5f) * w, (viewport.y - 0.5f) * h}, rotation);
  return {position.x + v.x, position.y + v.y, position.z + viewport.z};
}

Vec3 OrthoProjection::ViewportToScreen(Vec3 viewport) const {
  return {pixelRect.x + viewport.x * pixelRect.width, pixelRect.y + viewport.y * pixelRect.height, viewport.z};
}

Vec3 OrthoProjection::ScreenToViewport(Vec3 screen) const {
  return {pixelRect.width > 0 ? (screen.x - pixelRect.x) / pixelRect.width : 0.0f,
          pixelRect.height > 0 ? (screen.y - pixelRect.y) / pixelRect.height : 0.0f, screen.z};
}

Vec3 OrthoProjection::WorldToScreen(Vec3 world) const { return ViewportToScreen(WorldToViewport(world)); }
Vec3 OrthoProjection::ScreenToWorld(Vec3 screen) const { return ViewportToWorld(ScreenToViewport(screen)); }

Rect OrthoProjection::VisibleWorldRect() const {
  float minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
  for (Vec3 corner : {Vec3{0, 0}, Vec3{1, 0}, Vec3{0, 1}, Vec3{1, 1}}) {
    Vec3 w = ViewportToWorld(corner);
    minX = std::min(minX, w.x);
    minY = std::min(minY, w.y);
    maxX = std::max(maxX, w.x);
    maxY = std::max(maxY, w.y);
  }
  return {minX, minY, maxX - minX, maxY - minY};
}

// ---- Camera -------------------------------------------------------------------------

Camera* Camera::main() {
  Camera* found = nullptr;
  ForEachCamera([&](Camera& c) {
    if (!found && c.gameObject().CompareTag(kMainCameraTag)) found = &c;
  });
  return found;
}

std::vector<Camera*> Camera::allCameras() {
  std::vector<Camera*> cams;
  ForEachCamera([&](Camera& c) { cams.push_back(&c); });
  std::stable_sort(cams.begin(), cams.end(), [](Camera* a, Camera* b) { return a->depth() < b->depth(); });
  return cams;
}

void Camera::SetOrthographicSize(float size) {
  if (!(size > 0) || !std::isfinite(size)) {
    Log::Errorf("Camera '{}': orthographic size must be a positive number, got {}; keeping {}", name(), size,
                m_OrthographicSize);
    return;
  }
  m_OrthographicSize = size;
}

void Camera::SetRect(Rect r) {
  // Clamped to the screen, as a viewport cannot reach outside it.
  float x0 = std::clamp(r.x, 0.0f, 1.0f), y0 = std::clamp(r.y, 0.0f, 1.0f);
  float x1 = std::clamp(r.x + r.width, 0.0f, 1.0f), y1 = std::clamp(r.y + r.height, 0.0f, 1.0f);
  m_Rect = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

Rect Camera::pixelRect() const {
  float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  return {m_Rect.x * w, m_Rect.y * h, m_Rect.width * w, m_Rect.height * h};
}

int Camera::pixelWidth() const { return static_cast<int>(std::lround(pixelRect().width)); }
int Camera::pixelHeight() const { return static_cast<int>(std::lround(pixelRect().height)); }

float Camera::aspect() const {
  Rect r = pixelRect();
  return r.height > 0 ? r.width / r.height : 1.0f;
}

OrthoProjection Camera::projection() const {
  const Transform& t = transform();
  return OrthoProjection{t.position(), t.rotation(), m_OrthographicSize, pixelRect()};
}

void FieldCodec<CameraClearFlags>::Read(const nlohmann::json& j, CameraClearFlags& out, LoadContext& ctx) {
  if (j.is_number_integer()) {
    auto v = j.get<long long>();
    if (v < 0 || v > 2) ctx.Fail("clear flags must be 0 to 2, got " + std::to_string(v));
    out = static_cast<CameraClearFlags>(v);
    return;
  }
  if (!j.is_string()) ctx.Fail("clear flags must be SolidColor, Depth or Nothing");
  auto s = j.get<std::string>();
  if (s == "SolidColor")
    out = CameraClearFlags::SolidColor;
  else if (s == "Depth")
    out = CameraClearFlags::Depth;
  else if (s == "Nothing")
    out = CameraClearFlags::Nothing;
  else
    ctx.Fail("unknown clear flags '" + s + "' (SolidColor, Depth or Nothing)");
}

}  // namespace engine
