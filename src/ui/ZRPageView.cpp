#include "ui/ZRPageView.h"

#include <algorithm>
#include <cmath>

#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "ui/ZRPageIndicator.h"

namespace Zarn {

bool ZRPageView::HasRaycastGraphic() const {
  const auto* g = gameObject().GetComponent<engine::Graphic>();
  return g && g->raycastTarget();
}

bool ZRPageView::MoreThanOneTouch() { return engine::Engine::Current().input().TouchCount() > 1; }

engine::Vec2 ZRPageView::PagePosition(int index) const {
  engine::Transform* child = content()->GetChild(index);
  auto* rect = dynamic_cast<engine::RectTransform*>(child);
  return -(rect ? rect->anchoredPosition() : child->localPosition().xy());
}

ZRPageView* ZRPageView::Init(int page) {
  engine::RectTransform* c = content();
  if (!c) {
    engine::Log::Errorf("ZRPageView on '{}': no content to page through", gameObject().name());
    return this;
  }
  if (horizontal())
    c->SetPivot({0, 0.5f});
  else if (vertical())
    c->SetPivot({0.5f, 1});
  m_totalPage = c->childCount() - 1;
  // An empty content has no page to show; the view stays where it is.
  m_currentPage = m_totalPage < 0 ? 0 : std::clamp(page, 0, m_totalPage);
  if (m_totalPage >= 0) {
    m_end = PagePosition(m_currentPage);
    c->SetAnchoredPosition(m_end);
  }
  if (ZRPageIndicator* indicator = pageIndicator.Get()) {
    indicator->SetIPage(this);
    indicator->Build(m_totalPage + 1);
    indicator->ShowPage(m_currentPage);
  }
  return this;
}

void ZRPageView::GotoPage(int pageIndex, bool anim) {
  m_drag = false;
  if (pageIndex == m_currentPage) return;
  if (!content() || pageIndex < 0 || pageIndex >= content()->childCount()) {
    engine::Log::Warningf("ZRPageView on '{}': no page {} (pages 0..{})", gameObject().name(), pageIndex,
                          content() ? content()->childCount() - 1 : -1);
    return;
  }
  m_currentPage = pageIndex;
  m_end = PagePosition(pageIndex);
  _enableUpdate = true;
  onPageChange.Invoke();
  if (ZRPageIndicator* indicator = pageIndicator.Get()) indicator->ShowPage(m_currentPage);
  if (!anim) {
    _enableUpdate = false;
    content()->SetAnchoredPosition(m_end);
  }
}

void ZRPageView::NextPage() {
  if (m_currentPage < m_totalPage) GotoPage(m_currentPage + 1, true);
}

void ZRPageView::PrevPage() {
  if (m_currentPage > 0) GotoPage(m_currentPage - 1, true);
}

void ZRPageView::OnBeginDrag(engine::PointerEventData& eventData) {
  if (MoreThanOneTouch() || !HasRaycastGraphic() || eventData.button != engine::InputButton::Left) return;
  if (!content()) return;
  m_drag = true;
  _enableUpdate = true;
  m_isIn = true;
  m_contentPos = content()->anchoredPosition();
  // Unscaled frame time: real time that a paused or slowed game does not
  // bend, and the same for every handler of one frame.
  m_dragTime = engine::Time::unscaledTime();
  ScrollRect::OnBeginDrag(eventData);
}

void ZRPageView::OnDrag(engine::PointerEventData& eventData) {
  if (MoreThanOneTouch()) return;
  if (!dragEnableOutSide && !m_isIn) return;
  m_dragEventData = eventData;
  if (HasRaycastGraphic()) ScrollRect::OnDrag(eventData);
}

void ZRPageView::OnEndDrag(engine::PointerEventData& eventData) { EndDrag(eventData); }

void ZRPageView::OnPointerUp(engine::PointerEventData& eventData) { EndDrag(eventData); }

void ZRPageView::OnPointerExit(engine::PointerEventData&) { m_isIn = false; }

void ZRPageView::OnScroll(engine::PointerEventData&) {}

void ZRPageView::OnApplicationFocus(bool focused) {
  if (focused) return;
  m_isIn = false;
  if (m_dragEventData) EndDrag(*m_dragEventData);
}

void ZRPageView::EndDrag(engine::PointerEventData& eventData) {
  if (!HasRaycastGraphic() || eventData.button != engine::InputButton::Left || !m_drag) return;
  m_drag = false;
  ScrollRect::OnEndDrag(eventData);
  if (!content()) return;

  const bool h = horizontal();
  const engine::Vec2 moved = eventData.position - eventData.pressPosition;
  const float d = h ? moved.x : moved.y;
  const float t = engine::Time::unscaledTime() - m_dragTime;
  if (std::fabs(d) > kFlickDistance && t < kFlickTime) {
    if (h) {
      if (d >= 0.5f)
        PrevPage();
      else if (d <= -0.5f)
        NextPage();
    } else if (vertical()) {
      if (d >= 0.5f)
        NextPage();
      else if (d <= -0.5f)
        PrevPage();
    }
    return;
  }

  const engine::Vec2 travel = content()->anchoredPosition() - m_contentPos;
  const float m = h ? travel.x : travel.y;
  engine::RectTransform* view = viewRect();
  const engine::Vec2 size = view ? view->sizeDelta() : engine::Vec2{};
  const float half = (h ? size.x : size.y) * 0.5f;
  if (h) {
    if (m > half)
      PrevPage();
    else if (m < -half)
      NextPage();
  } else if (vertical()) {
    if (m > half)
      NextPage();
    else if (m < -half)
      PrevPage();
  }
}

void ZRPageView::Rebuild(engine::CanvasUpdate executing) {
  if (executing != engine::CanvasUpdate::PostLayout) return;
  ScrollRect::Rebuild(executing);
  if (engine::Application::isPlaying() && autoInit) {
    autoInit = false;
    Init(0);
  }
}

void ZRPageView::LateUpdate(float dt) {
  if (m_drag) {
    ScrollRect::LateUpdate(dt);
    return;
  }
  if (!_enableUpdate) return;
  engine::RectTransform* c = content();
  if (!c) return;
  int axis;
  if (horizontal())
    axis = 0;
  else if (vertical())
    axis = 1;
  else
    return;
  const engine::Vec2 p = c->anchoredPosition();
  const float along = axis == 0 ? p.x : p.y;
  const float target = axis == 0 ? m_end.x : m_end.y;
  if (std::fabs(along - target) > 1) {
    c->SetAnchoredPosition(engine::Vec2::Lerp(p, m_end, pageDamp));
  } else {
    c->SetAnchoredPosition(m_end);
    _enableUpdate = false;
    onScrollOver.Invoke();
  }
}

}  // namespace Zarn
