#pragma once
// The component of the one shared UI canvas, which the director creates from
// the template "ZRUICanvas" and keeps across scene loads. Views placed on it
// are kept sorted by their layer: among the canvas's children they come
// first, in ascending layer order, so higher layers draw on top.

#include <any>
#include <span>
#include <string>
#include <vector>

#include "engine/core/game_object.h"

namespace engine {
class Camera;
class Canvas;
}  // namespace engine

namespace Zarn {

class ZRUIBaseView;

class ZRUICanvas : public engine::Component {
 public:
  // Called once by the director right after it creates the canvas object.
  void init();

  // The canvas of this object, looked up on first use.
  engine::Canvas* Canvas();
  engine::Camera* Camera();
  // Given the main camera on every scene change. A new camera also puts the
  // canvas on the UI sorting layer, or above everything of the default layer
  // when that layer does not exist.
  void SetCamera(engine::Camera* camera);

  // Negative, zero or positive as x's layer is below, equal to or above y's.
  static int Comparer(const ZRUIBaseView* x, const ZRUIBaseView* y);

  void OnDestroy() override;

  // Placed views in ascending layer order (views of equal layer in the order
  // they were placed).
  std::vector<engine::WeakRef<ZRUIBaseView>> m_Views;
  engine::WeakRef<engine::Canvas> m_Canvas;

 private:
  void onAddUICanvas(const std::string& tag, std::span<const std::any> args);
  void onRemoveCanvas(const std::string& tag, std::span<const std::any> args);
};

}  // namespace Zarn
