#pragma once
// A vignette on a camera: darkens the picture around a centre given in world
// coordinates, in the vignette colour. Intensity widens the dark part (0 and
// below: none; 1: outside the ellipse that touches the screen's edges; 1.5:
// outside two thirds of it); smoothness is the width of the soft edge.
//
// Every frame the centre is projected to normalised screen coordinates and
// the material's properties are set from the fields. The vignette shader is
// a mask image computed from those properties (again only when they change)
// and drawn over the camera's picture on a screen-space canvas of its own,
// above the game's UI and below the dialogs.

#include <cstdint>
#include <memory>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "ui/ZRImageEffectMaterial.h"

namespace engine {
class Camera;
class RawImage;
}  // namespace engine

namespace Zarn::ImageEffect {

class ZRVignetteComponent : public engine::Component {
 public:
  static constexpr const char* kShader = "Hidden/ZRVignetteShader";
  static constexpr float kMinIntensity = -0.01f;
  static constexpr float kMaxIntensity = 1.5f;
  // Sorting order of the vignette's canvas on the UI layer.
  static constexpr int kSortingOrder = 32000;

  struct Uniforms {
    static inline const int _Vignette_Color = ZRImageEffectMaterial::PropertyToID("_Vignette_Color");
    static inline const int _Vignette_Center = ZRImageEffectMaterial::PropertyToID("_Vignette_Center");
    static inline const int _Vignette_Settings = ZRImageEffectMaterial::PropertyToID("_Vignette_Settings");
  };

  engine::Vec2 CenterPos() const { return m_CenterPos; }
  void SetCenterPos(engine::Vec2 p) { m_CenterPos = p; }
  float Intensity() const { return m_Intensity; }
  // Clamped to kMinIntensity..kMaxIntensity.
  void SetIntensity(float value);

  // The image-effect step for a source picture of this size in pixels.
  void OnRenderImage(int sourceWidth, int sourceHeight);

  // The vignette shader: how much of the colour covers the point `uv`
  // (normalised screen coordinates), 0..1, before the colour's own alpha.
  static float Darkness(engine::Vec2 uv, engine::Vec2 centre, float intensity, float smooth);

  int ExecutionOrder() const override { return kExecutionOrder; }
  void OnStart() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void LateUpdate(float dt) override;

  engine::WeakRef<engine::Camera> m_Camera;
  std::unique_ptr<ZRImageEffectMaterial> m_Material;
  engine::Color m_Color{0, 0, 0, 1};
  engine::Vec2 m_CenterPos;
  float m_Intensity = 1;
  float m_Smooth = 0.01f;
  engine::Vec2 m_uvPos;

  // After the other late updates (cameras have moved), before the director's loop.
  static constexpr int kExecutionOrder = 1 << 29;

 private:
  struct MaskKey {
    int width = 0, height = 0, cx = 0, cy = 0, intensity = 0, smooth = 0;
    engine::Color32 color;
    bool operator==(const MaskKey&) const = default;
  };
  void ShowOverlay(bool visible);
  engine::RawImage* Overlay();
  void UpdateMask(int sourceWidth, int sourceHeight);

  engine::WeakRef<engine::GameObject> m_Overlay;
  engine::WeakRef<engine::RawImage> m_OverlayImage;
  MaskKey m_MaskKey;
  bool m_HasMask = false;
};

}  // namespace Zarn::ImageEffect
