#pragma once
// Draws a sprite at its object's transform, tinted by a colour, in a sorting
// layer and an order within it. See Renderer for how the frame is drawn.

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/game_object.h"
#include "engine/render/bounds.h"
#include "engine/render/sorting_layers.h"
#include "engine/render/sprite.h"

namespace engine {

class SpriteRenderer : public Component {
 public:
  const std::shared_ptr<Sprite>& sprite() const { return m_Sprite; }
  void SetSprite(std::shared_ptr<Sprite> sprite) { m_Sprite = std::move(sprite); }
  Color color() const { return m_Color; }
  void SetColor(Color c) { m_Color = c; }
  bool flipX() const { return m_FlipX; }
  void SetFlipX(bool v) { m_FlipX = v; }
  bool flipY() const { return m_FlipY; }
  void SetFlipY(bool v) { m_FlipY = v; }

  std::string sortingLayerName() const { return SortingLayers::Global().NameOf(m_SortingLayer); }
  // False (and reported) for an unknown layer; the current layer stays.
  bool SetSortingLayerName(std::string_view name);
  int sortingLayerID() const { return m_SortingLayer; }
  bool SetSortingLayerID(int id);
  void SetSortingLayer(SortingLayerRef layer) { SetSortingLayerID(layer.id); }
  int sortingOrder() const { return m_SortingOrder; }
  void SetSortingOrder(int order) { m_SortingOrder = order; }

  // World-space positions of the sprite's bottom-left, bottom-right,
  // top-right and top-left texels (mirrored by the flips); all at the
  // object's position without a sprite.
  std::array<Vec3, 4> WorldCorners() const;
  // World-space box around the drawn sprite; empty, at the object's
  // position, without a sprite.
  Bounds bounds() const;

 private:
  std::shared_ptr<Sprite> m_Sprite;
  Color m_Color = Color::White();
  bool m_FlipX = false;
  bool m_FlipY = false;
  int m_SortingLayer = 0;
  int m_SortingOrder = 0;
};

}  // namespace engine
