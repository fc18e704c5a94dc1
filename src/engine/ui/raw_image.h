#pragma once
// RawImage: draws a whole texture (a sprite's picture, or a copy of an SDL
// surface) over its rect through a uv rectangle. The uv rectangle is
// normalised with the origin at the bottom-left; parts outside 0..1 repeat
// the texture, so moving uvRect.x scrolls it.

#include <memory>

#include "engine/ui/graphic.h"
#include "engine/ui/ui_resources.h"

struct SDL_Surface;

namespace engine {

class Sprite;
class SpriteImage;

class RawImage : public Graphic {
 public:
  // The texture of a sprite is the sprite's own rectangle of its image.
  const std::shared_ptr<Sprite>& texture() const { return m_Texture; }
  void SetTexture(std::shared_ptr<Sprite> s);
  void SetTextureRef(UiSpriteRef s) { SetTexture(std::move(s.sprite)); }
  // Draws a copy of `surface` (the caller keeps it); null clears.
  void SetSurface(SDL_Surface* surface);
  Rect uvRect() const { return m_UvRect; }
  void SetUvRect(Rect r) { m_UvRect = r; }

  // Sizes the rect to the texture's pixels times the uv rectangle's size.
  void SetNativeSize();

  void PopulateMesh(UiMesh& mesh) const override;
  std::shared_ptr<const SpriteImage> mainTexture() const override;

  Rect m_UvRect{0, 0, 1, 1};

 private:
  Rect TextureRect() const;  // the part of the image the texture covers, in 0..1 (top-left origin)
  Vec2 TexturePixels() const;

  std::shared_ptr<Sprite> m_Texture;
  std::shared_ptr<const SpriteImage> m_Surface;
};

}  // namespace engine
