#pragma once
// Raycasters answer "what is under this screen point" for the event system:
// GraphicRaycaster for the graphics of a canvas, Physics2DRaycaster for the
// 2D colliders seen by a camera. Each registers with the engine's event
// registry while it is enabled.

#include <vector>

#include "engine/core/game_object.h"
#include "engine/ui/event_data.h"

namespace engine {

class Camera;
class Canvas;

class BaseRaycaster : public Component {
 public:
  // Appends this raycaster's hits under eventData.position to `results`,
  // topmost first.
  virtual void Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) = 0;
  // The camera whose screen the hits are tested in (null for screen space).
  virtual const Camera* eventCamera() const = 0;
  // Raycasters whose results are drawn later in the frame rank higher: the
  // canvases draw after every scene camera, so their hits come first.
  virtual int renderOrderPriority() const { return 0; }
  // Ties between raycasters of equal render priority (higher first): the
  // depth of the camera that draws the hits.
  virtual float sortOrderPriority() const { return 0; }

  void OnEnable() override;
  void OnDisable() override;
};

class GraphicRaycaster : public BaseRaycaster {
 public:
  static constexpr int kOverlayPriority = 1 << 20;

  void Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) override;
  const Camera* eventCamera() const override;
  int renderOrderPriority() const override { return kOverlayPriority; }

 private:
  Canvas* canvas() const;
  struct Hit {
    class Graphic* graphic;
    int depth;
  };
  std::vector<Hit> m_Hits;  // reused between frames
};

class Physics2DRaycaster : public BaseRaycaster {
 public:
  void Raycast(const PointerEventData& eventData, std::vector<RaycastResult>& results) override;
  const Camera* eventCamera() const override;
  float sortOrderPriority() const override;

  // Bit per object layer; colliders on other layers are not hit.
  int eventMask() const { return m_EventMask; }
  void SetEventMask(int mask) { m_EventMask = mask; }
  // The most hits reported per raycast; 0 reports all.
  int maxRayIntersections() const { return m_MaxRayIntersections; }
  void SetMaxRayIntersections(int n) { m_MaxRayIntersections = n < 0 ? 0 : n; }

  int m_EventMask = -1;
  int m_MaxRayIntersections = 0;
};

}  // namespace engine
