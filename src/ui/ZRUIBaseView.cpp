#include "ui/ZRUIBaseView.h"

#include "engine/core/box.h"
#include "ui/ZRUIBaseCtrl.h"
#include "ui/ZRUIEvent.h"
#include "ui/ZRUIVo.h"

namespace Zarn {

void ZRUIBaseView::Init(ZRUIBaseCtrl* ctrl, const ZRUIVo& vo) {
  m_ctrl = ctrl;
  m_uiID = vo.UIID;
  m_Oder = vo.Order;
}

void ZRUIBaseView::Show() {
  const bool placed = transform().parent() != nullptr;
  // Also before a first placement: a view hidden while nothing had placed it
  // would otherwise be placed inactive and stay invisible.
  gameObject().SetActive(true);
  if (placed) return;
  const std::any args[] = {this};
  RaiseUIEvent(ZRUIEvent::UIAddCanvas, args);
}

void ZRUIBaseView::Hide() { gameObject().SetActive(false); }

void ZRUIBaseView::CloseView() { RaiseUIEvent(ZRUIEvent::UIHide, m_uiID); }

void ZRUIBaseView::OnDestroy() {
  // The engine destroyed the view (its scene or host went): the controller
  // must not keep a view that no longer exists.
  if (m_ctrl && m_ctrl->CompareView(this)) m_ctrl->DestoryUI();
  m_ctrl = nullptr;
}

ZRUIBaseView* ZRUIBaseView::FromBox(const std::any& box) {
  if (auto* v = std::any_cast<ZRUIBaseView*>(&box)) return *v;
  return dynamic_cast<ZRUIBaseView*>(engine::detail::BoxToObject(box));
}

}  // namespace Zarn
