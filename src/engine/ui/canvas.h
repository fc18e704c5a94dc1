#pragma once
// Canvas: the root of a UI tree. Screen space with a camera: the canvas's
// rect fills the camera's pixel rectangle at the camera's plane distance, one
// design pixel of the canvas scaler per `scaleFactor` screen pixels. Without
// a camera (overlay, or a camera canvas whose camera is not set or gone) the
// canvas lives in screen pixels: world x/y are screen x/y.
//
// Canvases are drawn after the scene cameras, ordered by sorting layer then
// sorting order (ties in hierarchy order); within a canvas, elements are
// drawn in hierarchy order (later on top). A canvas below another canvas is
// drawn as part of its root canvas, in hierarchy order: only root canvases
// are listed by AllInDrawOrder, and a root canvas's graphics include those of
// nested canvases.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/render/sorting_layers.h"

namespace engine {

class Camera;
class Graphic;
class RectTransform;

enum class CanvasRenderMode { ScreenSpaceOverlay, ScreenSpaceCamera };

class Canvas : public Component {
 public:
  CanvasRenderMode renderMode() const { return m_RenderMode; }
  void SetRenderMode(CanvasRenderMode m);
  // The camera of a screen-space-camera canvas (the director sets the scene's).
  Camera* worldCamera() const { return m_WorldCamera.Get(); }
  void SetWorldCamera(Camera* c);
  float planeDistance() const { return m_PlaneDistance; }
  void SetPlaneDistance(float d);
  int sortingLayerID() const { return m_SortingLayer; }
  void SetSortingLayerID(int id) { m_SortingLayer = id; }
  void SetSortingLayer(SortingLayerRef layer) { m_SortingLayer = layer.id; }
  std::string sortingLayerName() const { return SortingLayers::Global().NameOf(m_SortingLayer); }
  // False (and reported) for an unknown layer; the current layer stays.
  bool SetSortingLayerName(std::string_view name);
  int sortingOrder() const { return m_SortingOrder; }
  void SetSortingOrder(int o) { m_SortingOrder = o; }
  // Screen pixels per canvas unit (set by the canvas scaler).
  float scaleFactor() const { return m_ScaleFactor; }
  void SetScaleFactor(float f);
  // The camera that events and drawing go through: worldCamera for a
  // screen-space-camera canvas, none for an overlay.
  const Camera* eventCamera() const;
  bool isRootCanvas() const;
  Canvas* rootCanvas();
  // The screen rectangle the canvas covers (pixels, origin bottom-left).
  Rect pixelRect() const;

  // The canvas's graphics in drawing order (later drawn on top), active ones
  // only; rebuilt when the hierarchy changes.
  const std::vector<Graphic*>& graphicsInOrder();

  // Every enabled root canvas of the current engine, in drawing order (first drawn first).
  static std::vector<Canvas*> AllInDrawOrder();

  // Places a root canvas over its camera (or the screen) and sizes its rect
  // to the screen at the scale factor, asking a canvas scaler on the same
  // object first. Cheap when nothing changed; the engine calls it in the
  // late update and the UI drawing calls it again after cameras moved.
  void UpdateRootLayout();

  ~Canvas() override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate(float dt) override;

  CanvasRenderMode m_RenderMode = CanvasRenderMode::ScreenSpaceCamera;
  WeakRef<Camera> m_WorldCamera;
  float m_PlaneDistance = 100;
  int m_SortingLayer = 0;
  int m_SortingOrder = 0;
  float m_ScaleFactor = 1;

 private:
  friend class Graphic;
  struct LayoutKey {
    Vec3 position;
    float rotation = 0, pixelsPerUnit = 0, scale = 0;
    Rect pixelRect;
    bool operator==(const LayoutKey&) const = default;
  };

  // Every canvas between its OnEnable and its OnDisable (of any engine), so
  // that listing the root canvases need not walk every object.
  static std::vector<Canvas*>& Enabled();
  static std::vector<Canvas*> AllInHierarchyOrder();

  std::vector<Graphic*> m_Graphics;
  std::uint64_t m_GraphicsVersion = 0;
  LayoutKey m_LastLayout;
  bool m_HasLayout = false;
};

}  // namespace engine
