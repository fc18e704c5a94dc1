#include "ui/ZRVignetteComponent.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/render/camera.h"
#include "engine/render/sorting_layers.h"
#include "engine/render/sprite.h"
#include "engine/ui/canvas.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_transform.h"
#include "framework/ZREngineConfig.h"
#include "ui/ZROverlayCanvas.h"

namespace Zarn::ImageEffect {

namespace {
// The mask is computed at half the screen's resolution and stretched.
constexpr int kMaskDownscale = 2;

int Quantise(float v) { return static_cast<int>(std::lround(v * 1000)); }
}  // namespace

void ZRVignetteComponent::SetIntensity(float value) { m_Intensity = std::clamp(value, kMinIntensity, kMaxIntensity); }

float ZRVignetteComponent::Darkness(engine::Vec2 uv, engine::Vec2 centre, float intensity, float smooth) {
  // Distance in half-screens along each axis: 1 on the ellipse touching the
  // screen's edges around a centred vignette.
  const float dx = 2 * (uv.x - centre.x);
  const float dy = 2 * (uv.y - centre.y);
  const float r = std::sqrt(dx * dx + dy * dy) * intensity;
  const float edge = std::clamp(smooth, 0.001f, 1.0f);
  const float t = std::clamp((r - (1 - edge)) / edge, 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

void ZRVignetteComponent::OnStart() {
  m_Camera = gameObject().GetComponent<engine::Camera>();
  if (!m_Camera) engine::Log::Errorf("ZRVignetteComponent on '{}': the object has no Camera", gameObject().name());
  m_Material = std::make_unique<ZRImageEffectMaterial>(kShader);
}

void ZRVignetteComponent::OnEnable() { ShowOverlay(true); }
void ZRVignetteComponent::OnDisable() { ShowOverlay(false); }

void ZRVignetteComponent::OnDestroy() {
  if (engine::GameObject* overlay = m_Overlay.Get()) engine::Destroy(overlay);
}

void ZRVignetteComponent::ShowOverlay(bool visible) {
  if (engine::GameObject* overlay = m_Overlay.Get()) overlay->SetActive(visible);
}

engine::RawImage* ZRVignetteComponent::Overlay() {
  if (engine::RawImage* image = m_OverlayImage.Get()) return image;
  engine::RectTransform& root = engine::CreateUiObject("ZRVignette");
  root.gameObject().flags().hidden = true;
  if (gameObject().scene() == &engine::Engine::Current().persistentScene())
    engine::DontDestroyOnLoad(&root.gameObject());
  AddOverlayCanvas(root, kSortingOrder);

  engine::RectTransform& mask = engine::CreateUiObject("Mask", &root);
  mask.SetAnchorMin({0, 0});
  mask.SetAnchorMax({1, 1});
  mask.SetOffsetMin({0, 0});
  mask.SetOffsetMax({0, 0});
  auto& image = mask.gameObject().AddComponent<engine::RawImage>();
  // The vignette must never take a tap meant for what is under it.
  image.SetRaycastTarget(false);
  m_Overlay = &root.gameObject();
  m_OverlayImage = &image;
  m_HasMask = false;
  return &image;
}

void ZRVignetteComponent::LateUpdate(float) { OnRenderImage(engine::Screen::width(), engine::Screen::height()); }

void ZRVignetteComponent::OnRenderImage(int sourceWidth, int sourceHeight) {
  engine::Camera* camera = m_Camera.Get();
  if (!camera || !m_Material || sourceWidth <= 0 || sourceHeight <= 0) return;
  const engine::Vec3 screen = camera->WorldToScreenPoint({m_CenterPos, 0});
  m_uvPos = {screen.x / static_cast<float>(sourceWidth), screen.y / static_cast<float>(sourceHeight)};
  m_Material->SetColor(Uniforms::_Vignette_Color, m_Color);
  m_Material->SetVector(Uniforms::_Vignette_Center, {m_uvPos.x, m_uvPos.y, 0, 0});
  m_Material->SetVector(Uniforms::_Vignette_Settings, {m_Intensity, m_Smooth, 0, 0});
  UpdateMask(sourceWidth, sourceHeight);
}

void ZRVignetteComponent::UpdateMask(int sourceWidth, int sourceHeight) {
  const Vec4 centre = m_Material->GetVector(Uniforms::_Vignette_Center);
  const Vec4 settings = m_Material->GetVector(Uniforms::_Vignette_Settings);
  const engine::Color colour = m_Material->GetColor(Uniforms::_Vignette_Color);
  const int w = std::max(1, (sourceWidth + kMaskDownscale - 1) / kMaskDownscale);
  const int h = std::max(1, (sourceHeight + kMaskDownscale - 1) / kMaskDownscale);
  const MaskKey key{w,
                    h,
                    static_cast<int>(std::lround(centre.x * static_cast<float>(w))),
                    static_cast<int>(std::lround(centre.y * static_cast<float>(h))),
                    Quantise(settings.x),
                    Quantise(settings.y),
                    engine::Color32::From(colour)};
  engine::RawImage* image = Overlay();
  if (m_HasMask && key == m_MaskKey) return;

  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surface) {
    engine::Log::Errorf("ZRVignetteComponent: cannot make the mask: {}", SDL_GetError());
    return;
  }
  const engine::Color32 c = key.color;
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface->pixels) + y * surface->pitch);
    // Surface rows run from the top; uv from the bottom.
    const float v = 1 - (static_cast<float>(y) + 0.5f) / static_cast<float>(h);
    for (int x = 0; x < w; ++x) {
      const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(w);
      const float a = Darkness({u, v}, {centre.x, centre.y}, settings.x, settings.y) * (c.a / 255.0f);
      const auto alpha = static_cast<std::uint32_t>(std::lround(a * 255));
      row[x] = (alpha << 24) | (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b;
    }
  }
  auto picture = std::make_shared<engine::SpriteImage>(surface, "vignette mask");
  image->SetTexture(std::make_shared<engine::Sprite>(picture, "vignette mask"));
  m_MaskKey = key;
  m_HasMask = true;
}

}  // namespace Zarn::ImageEffect
