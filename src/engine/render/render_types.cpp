#include "engine/render/render_types.h"

#include "engine/core/type_registry.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"

namespace engine {

void RegisterRenderTypes(TypeRegistry& r) {
  r.Register<Camera, Component>("Camera")
      .Property("orthographic", &Camera::SetOrthographic)
      .Property("orthographicSize", &Camera::SetOrthographicSize)
      .Property("nearClipPlane", &Camera::SetNearClipPlane)
      .Property("farClipPlane", &Camera::SetFarClipPlane)
      .Property("backgroundColor", &Camera::SetBackgroundColor)
      .Property("clearFlags", &Camera::SetClearFlags)
      .Property("depth", &Camera::SetDepth)
      .Property("cullingMask", &Camera::SetCullingMask)
      .Property("rect", &Camera::SetRect)
      .Method("WorldToScreenPoint", &Camera::WorldToScreenPoint)
      .Method("ScreenToWorldPoint", &Camera::ScreenToWorldPoint)
      .Method("ViewportToWorldPoint", &Camera::ViewportToWorldPoint);

  r.Register<SpriteRenderer, Component>("SpriteRenderer")
      .Property("sprite", &SpriteRenderer::SetSprite)
      .Property("color", &SpriteRenderer::SetColor)
      .Property("sortingLayerName", &SpriteRenderer::SetSortingLayer)
      .Property("sortingOrder", &SpriteRenderer::SetSortingOrder)
      .Property("flipX", &SpriteRenderer::SetFlipX)
      .Property("flipY", &SpriteRenderer::SetFlipY);
}

}  // namespace engine
