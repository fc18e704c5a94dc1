#include "engine/ui/rect_transform.h"
#include "ui/drag/DragEntryComponent.h"

namespace Zarn {

void UIDragEntry::MovePosition(const engine::Camera* camera, engine::Vec2 mousePosition) {
  auto* parent = dynamic_cast<engine::RectTransform*>(transform().parent());
  if (!parent) return;
  if (!engine::RectTransform::ScreenPointToLocalPointInRectangle(*parent, mousePosition, camera, m_Pos)) return;
  transform().SetLocalPosition({m_Pos.x, m_Pos.y, 0});
}

}  // namespace Zarn
