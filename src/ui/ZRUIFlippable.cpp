#include "ui/ZRUIFlippable.h"

#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace Zarn {

// Graphics build their mesh afresh for every draw, so a stored value is all
// a rebuild needs.
void ZRUIFlippable::SetHorizontal(bool value) { m_Horizontal = value; }
void ZRUIFlippable::SetVertical(bool value) { m_Veritical = value; }

void ZRUIFlippable::ModifyMesh(engine::UiMesh& mesh) const {
  auto* rect = dynamic_cast<const engine::RectTransform*>(&transform());
  if (!rect || (!m_Horizontal && !m_Veritical)) return;
  const engine::Vec2 c = rect->rect().center();
  for (engine::UiVertex& v : mesh.vertices) {
    if (m_Horizontal) v.position.x = v.position.x + 2 * (c.x - v.position.x);
    if (m_Veritical) v.position.y = v.position.y + 2 * (c.y - v.position.y);
  }
}

}  // namespace Zarn
