#include "ui/drag/DragComponent.h"

#include <cmath>
#include <vector>

#include "engine/ui/event_data.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "ui/drag/DragManager.h"

namespace Zarn {

void DragComponent::OnStart() { dragSource(); }

IDrag* DragComponent::dragSource() {
  if (m_IDragComponent) return m_IDrag;
  m_IDrag = nullptr;
  std::vector<IDrag*> sources;
  gameObject().GetComponents(sources);
  if (sources.empty()) return nullptr;
  m_IDrag = sources.front();
  m_IDragComponent = dynamic_cast<engine::Component*>(m_IDrag);
  return m_IDrag;
}

void DragComponent::startDrag() {
  IDrag* source = dragSource();
  if (!source) return;
  DragManager::SP()->SetDragDataInfo(source->StartDrag());
}

void ScrollRectDragComponent::OnStart() {
  DragComponent::OnStart();
  scrollRect();
}

engine::ScrollRect* ScrollRectDragComponent::scrollRect() {
  if (!m_ScrollRect) {
    engine::Transform* parent = transform().parent();
    m_ScrollRect = parent ? parent->gameObject().GetComponentInParent<engine::ScrollRect>() : nullptr;
  }
  return m_ScrollRect.Get();
}

void ScrollRectDragComponent::OnBeginDrag(engine::PointerEventData& eventData) {
  // The input module begins a drag only once the finger has moved a little;
  // the distance counts from where it came down.
  m_OffsetNum = eventData.pressPosition.y;
  if (engine::ScrollRect* scroll = scrollRect()) scroll->OnBeginDrag(eventData);
}

bool ScrollRectDragComponent::pullOut(engine::PointerEventData& eventData) {
  if (std::fabs(m_OffsetNum - eventData.position.y) < m_Threshold) return false;
  startDrag();
  // No more drag events of this gesture come here, so the list is told that
  // its own drag is over; it stops where it is rather than gliding on.
  eventData.pointerDrag = nullptr;
  if (engine::ScrollRect* scroll = scrollRect()) {
    scroll->OnEndDrag(eventData);
    scroll->StopMovement();
  }
  return true;
}

void ScrollRectDragComponent::OnDrag(engine::PointerEventData& eventData) {
  if (pullOut(eventData)) return;
  if (engine::ScrollRect* scroll = scrollRect()) scroll->OnDrag(eventData);
}

void ScrollRectDragComponent::OnEndDrag(engine::PointerEventData& eventData) {
  if (engine::ScrollRect* scroll = scrollRect()) scroll->OnEndDrag(eventData);
}

}  // namespace Zarn
