#pragma once
// Orthographic cameras. The world has 100 design pixels per unit; a camera
// shows 2 * orthographicSize units of height over its pixel rectangle, centred
// on its position and turned by its rotation about z. It looks along +z, so a
// point's screen z is its distance in front of the camera.
//
// Screen points are in pixels with the origin at the bottom-left corner (as
// in Input); viewport points run from (0, 0) to (1, 1) over the camera's rect.

#include <vector>

#include "engine/core/field_codec.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"

namespace engine {

enum class CameraClearFlags { SolidColor, Depth, Nothing };

// The projection of one camera in one frame, as plain data, so that the
// maths can be used (and tested) without a scene.
struct OrthoProjection {
  Vec3 position;       // camera position in the world
  float rotation = 0;  // degrees about z
  float orthographicSize = 5;
  Rect pixelRect{0, 0, 640, 1136};

  float aspect() const { return pixelRect.height > 0 ? pixelRect.width / pixelRect.height : 1.0f; }
  // Screen pixels per world unit.
  float pixelsPerUnit() const { return orthographicSize > 0 ? pixelRect.height / (2 * orthographicSize) : 0.0f; }

  Vec3 WorldToViewport(Vec3 world) const;
  Vec3 ViewportToWorld(Vec3 viewport) const;
  Vec3 WorldToScreen(Vec3 world) const;
  Vec3 ScreenToWorld(Vec3 screen) const;
  Vec3 ScreenToViewport(Vec3 screen) const;
  Vec3 ViewportToScreen(Vec3 viewport) const;
  // World-space rectangle that the camera shows (its axis-aligned bound when rotated).
  Rect VisibleWorldRect() const;
};

class Camera : public Component {
 public:
  static constexpr float kPixelsPerUnit = 100;
  static constexpr const char* kMainCameraTag = "MainCamera";

  // The first enabled camera on an active object tagged "MainCamera", or null.
  static Camera* main();
  // Enabled cameras on active objects, by depth (ties in hierarchy order).
  static std::vector<Camera*> allCameras();
  static int allCamerasCount() { return static_cast<int>(allCameras().size()); }

  bool orthographic() const { return m_Orthographic; }
  // Only orthographic projection is drawn; a perspective camera is drawn as
  // an orthographic one (reported once).
  void SetOrthographic(bool v) { m_Orthographic = v; }
  float orthographicSize() const { return m_OrthographicSize; }
  // Ignores (and reports) sizes that are not positive and finite.
  void SetOrthographicSize(float size);
  float nearClipPlane() const { return m_Near; }
  void SetNearClipPlane(float v) { m_Near = v; }
  float farClipPlane() const { return m_Far; }
  void SetFarClipPlane(float v) { m_Far = v; }
  Color backgroundColor() const { return m_Background; }
  void SetBackgroundColor(Color c) { m_Background = c; }
  CameraClearFlags clearFlags() const { return m_ClearFlags; }
  void SetClearFlags(CameraClearFlags f) { m_ClearFlags = f; }
  // Cameras draw in ascending depth; a higher depth draws on top.
  float depth() const { return m_Depth; }
  void SetDepth(float d) { m_Depth = d; }
  // Objects whose layer bit is not in the mask are not drawn by this camera.
  int cullingMask() const { return m_CullingMask; }
  void SetCullingMask(int mask) { m_CullingMask = mask; }
  // Normalised viewport rectangle on the screen, (0, 0, 1, 1) by default.
  Rect rect() const { return m_Rect; }
  void SetRect(Rect r);

  Rect pixelRect() const;
  int pixelWidth() const;
  int pixelHeight() const;
  float aspect() const;

  Vec3 WorldToScreenPoint(Vec3 world) const { return projection().WorldToScreen(world); }
  Vec3 ScreenToWorldPoint(Vec3 screen) const { return projection().ScreenToWorld(screen); }
  Vec3 WorldToViewportPoint(Vec3 world) const { return projection().WorldToViewport(world); }
  Vec3 ViewportToWorldPoint(Vec3 viewport) const { return projection().ViewportToWorld(viewport); }
  Vec3 ScreenToViewportPoint(Vec3 screen) const { return projection().ScreenToViewport(screen); }
  Vec3 ViewportToScreenPoint(Vec3 viewport) const { return projection().ViewportToScreen(viewport); }

  OrthoProjection projection() const;

 private:
  bool m_Orthographic = true;
  float m_OrthographicSize = 5;
  float m_Near = 0.3f;
  float m_Far = 1000;
  Color m_Background{0.19f, 0.30f, 0.47f, 0};
  CameraClearFlags m_ClearFlags = CameraClearFlags::SolidColor;
  float m_Depth = 0;
  int m_CullingMask = -1;
  Rect m_Rect{0, 0, 1, 1};
};

// "SolidColor", "Depth" or "Nothing" (or 0 to 2) in scene JSON.
template <>
struct FieldCodec<CameraClearFlags> {
  static void Read(const nlohmann::json& j, CameraClearFlags& out, LoadContext& ctx);
};

}  // namespace engine
