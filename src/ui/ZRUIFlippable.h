#pragma once
// Mirrors the UI graphic on the same object about the centre of its rect,
// horizontally, vertically or both, by moving the vertices of its mesh.

#include "engine/core/game_object.h"
#include "engine/ui/graphic.h"

namespace Zarn {

class ZRUIFlippable : public engine::Component, public engine::IMeshModifier {
 public:
  bool horizontal() const { return m_Horizontal; }
  void SetHorizontal(bool value);
  bool vertical() const { return m_Veritical; }
  void SetVertical(bool value);

  // The vertex-stream entry of the mesh modifier: the graphic's triangles in
  // its rect's local space, changed in place.
  void ModifyMesh(engine::UiMesh& mesh) const override;

  bool m_Horizontal = false;
  bool m_Veritical = false;
};

}  // namespace Zarn
