#include "engine/render/sprite_renderer.h"

#include <algorithm>

#include "engine/core/log.h"

namespace engine {

bool SpriteRenderer::SetSortingLayerName(std::string_view layerName) {
  auto id = SortingLayers::Global().IdOf(layerName);
  if (!id) {
    Log::Errorf("SpriteRenderer on '{}': unknown sorting layer '{}'", name(), layerName);
    return false;
  }
  m_SortingLayer = *id;
  return true;
}

bool SpriteRenderer::SetSortingLayerID(int id) {
  if (!SortingLayers::Global().IsValid(id)) {
    Log::Errorf("SpriteRenderer on '{}': unknown sorting layer id {}", name(), id);
    return false;
  }
  m_SortingLayer = id;
  return true;
}

std::array<Vec3, 4> SpriteRenderer::WorldCorners() const {
  const Matrix4& m = transform().localToWorldMatrix();
  if (!m_Sprite) {
    Vec3 p = m.GetPosition();
    return {p, p, p, p};
  }
  Vec2 lo = m_Sprite->localMin(), hi = m_Sprite->localMax();
  // Flipping mirrors the sprite about its pivot; each corner keeps its texel.
  if (m_FlipX) lo.x = -lo.x, hi.x = -hi.x;
  if (m_FlipY) lo.y = -lo.y, hi.y = -hi.y;
  return {m.MultiplyPoint({lo.x, lo.y, 0}), m.MultiplyPoint({hi.x, lo.y, 0}), m.MultiplyPoint({hi.x, hi.y, 0}),
          m.MultiplyPoint({lo.x, hi.y, 0})};
}

Bounds SpriteRenderer::bounds() const {
  auto c = WorldCorners();
  Vec3 lo = c[0], hi = c[0];
  for (const Vec3& p : c) {
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
  }
  return Bounds::FromMinMax(lo, hi);
}

}  // namespace engine
