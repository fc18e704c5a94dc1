#pragma once
// A paged scroll view: the content holds one child per page. A quick flick
// moves one page, a slower drag moves one page once the content has travelled
// more than half the viewport, and otherwise the content glides back. The
// glide covers `pageDamp` of the remaining distance every frame (per frame,
// not per second), and `onScrollOver` is raised on arrival.
//
// The scroll rect's own settling (inertia, elastic return) runs only while a
// finger is on the view; after that this class moves the content itself.

#include <optional>

#include "engine/core/delegate.h"
#include "engine/core/math.h"
#include "engine/ui/event_data.h"
#include "engine/ui/event_interfaces.h"
#include "engine/ui/scroll_rect.h"
#include "ui/IZRPage.h"

namespace Zarn {

class ZRPageIndicator;

class ZRPageView : public engine::ScrollRect,
                   public IZRPage,
                   public engine::IPointerUpHandler,
                   public engine::IPointerExitHandler {
 public:
  // A flick is a move of more than this many screen pixels within kFlickTime seconds.
  static constexpr float kFlickDistance = 50;
  static constexpr float kFlickTime = 0.2f;

  int totalPage() const { return m_totalPage; }
  int currentPage() const { return m_currentPage; }

  // Sets up the pages and shows `page` (clamped to the pages there are) at once.
  ZRPageView* Init(int page);
  void GotoPage(int pageIndex, bool anim);
  void ShowPage(int index) override { GotoPage(index, true); }
  void NextPage();
  void PrevPage();
  bool HasNextPage() const { return m_currentPage < m_totalPage; }
  bool HasPrevPage() const { return m_currentPage > 0; }

  void OnBeginDrag(engine::PointerEventData& eventData) override;
  void OnDrag(engine::PointerEventData& eventData) override;
  void OnEndDrag(engine::PointerEventData& eventData) override;
  void OnPointerUp(engine::PointerEventData& eventData) override;
  void OnPointerExit(engine::PointerEventData& eventData) override;
  // The mouse wheel does not move pages.
  void OnScroll(engine::PointerEventData& eventData) override;
  void OnApplicationFocus(bool focused) override;
  void Rebuild(engine::CanvasUpdate executing) override;
  void LateUpdate(float dt) override;

  float m_dragTime = 0;
  bool m_drag = false;
  engine::Vec2 m_end;
  int m_totalPage = 0;
  int m_currentPage = 0;
  bool _enableUpdate = false;
  engine::Vec2 m_contentPos;
  // A copy: the input module owns its records and may drop them before the
  // focus loss that needs this one.
  std::optional<engine::PointerEventData> m_dragEventData;
  engine::WeakRef<ZRPageIndicator> pageIndicator;
  float pageDamp = 0.2f;
  bool dragEnableOutSide = true;
  bool autoInit = true;
  engine::Event<> onScrollOver;
  engine::Event<> onPageChange;
  bool m_isIn = false;

 private:
  // The drag may only be handled with a raycast-target graphic on the object.
  bool HasRaycastGraphic() const;
  static bool MoreThanOneTouch();
  // The content position that brings page `index` into view.
  engine::Vec2 PagePosition(int index) const;
  void EndDrag(engine::PointerEventData& eventData);
};

}  // namespace Zarn
