#pragma once
// Base of every screen view: a component on the root object of the screen's
// UI template. The controller creates it from the template on first show and
// hides it by deactivating its object; it is destroyed only on request or
// together with its scene or host.
//
// Views that override OnDestroy must call ZRUIBaseView::OnDestroy, which
// returns the controller to its unloaded state.

#include <any>
#include <cstdint>

#include "engine/core/game_object.h"

namespace Zarn {

class ZRUIBaseCtrl;
class ZRUIVo;

class ZRUIBaseView : public engine::Component {
 public:
  void Init(ZRUIBaseCtrl* ctrl, const ZRUIVo& vo);

  // Activates a placed view; a view never placed asks the shared canvas to
  // take it ("ZRUIAddCanvas"). Host-placed panels override this.
  virtual void Show();
  virtual void Hide();
  // Asks the manager to hide this screen; close buttons are bound to it.
  virtual void CloseView();

  void CtrlDestroy() { m_ctrl = nullptr; }
  std::int32_t Oder() const { return m_Oder; }

  void OnDestroy() override;

  // The view an event argument carries (a boxed view or component), or null.
  static ZRUIBaseView* FromBox(const std::any& box);

  std::int32_t m_uiID = 0;
  // Not owning: controllers outlive their views.
  ZRUIBaseCtrl* m_ctrl = nullptr;
  // The layer on the canvas (spelled so).
  std::int32_t m_Oder = 0;
};

}  // namespace Zarn
