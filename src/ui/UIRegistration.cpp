#include "ui/UIRegistration.h"

#include "engine/core/type_registry.h"
#include "ui/ScaleAlphaButton.h"
#include "ui/ToggleGroupCtrl.h"
#include "ui/ZRBanChildrenTouch.h"
#include "ui/ZRButtonScale.h"
#include "ui/ZRButtonToggle.h"
#include "ui/ZREventTriggerListener.h"
#include "ui/ZRUIBaseView.h"
#include "ui/UiEffectsRegistration.h"
#include "ui/ZRUICanvas.h"
#include "ui/ZRUILink.h"
#include "ui/ZRUIMananger.h"
#include "ui/drag/DragRegistration.h"

namespace Zarn {

void RegisterUiFrameworkTypes(engine::TypeRegistry& r) {
  // The effects, layout and dialog components, and the desktop dialog.
  RegisterUiEffectsTypes(r);
  // A scene object linked to a screen hands itself to that screen's controller.
  ZRUILink::SetLinkHandler([](std::int32_t uiid, engine::GameObject& go) {
    if (ZRUIBaseCtrl* ctrl = ZRUIMananger::SP()->GetUICtrl(uiid)) ctrl->Link(&go);
  });

  r.Register<ZRUIBaseView, engine::Component>("ZRUIBaseView", "Zarn").Method("CloseView", &ZRUIBaseView::CloseView);
  r.Register<ZRUICanvas, engine::Component>("ZRUICanvas", "Zarn");

  r.Register<ZREventTriggerListener, engine::Component>("ZREventTriggerListener", "Zarn")
      .Field("RaycasetValid", &ZREventTriggerListener::RaycasetValid);

  r.Register<ZRScaleButtonBase, engine::Component>("ZRScaleButtonBase", "Zarn")
      .Field("scale", &ZRScaleButtonBase::scale)
      .Field("BtnAudio", &ZRScaleButtonBase::BtnAudio)
      .Field("LongAudio", &ZRScaleButtonBase::LongAudio)
      .Field("m_isLongPress", &ZRScaleButtonBase::m_isLongPress)
      .Field("m_image", &ZRScaleButtonBase::m_image)
      .Field("m_Interactable", &ZRScaleButtonBase::m_Interactable)
      .Method("SetInteractable", &ZRScaleButtonBase::SetInteractable);
  r.Register<ZRButtonScale, ZRScaleButtonBase>("ZRButtonScale", "Zarn");
  r.Register<ScaleAlphaButton, ZRScaleButtonBase>("ScaleAlphaButton")
      .Field("color", &ScaleAlphaButton::color)
      .Field("curColor", &ScaleAlphaButton::curColor);

  r.Register<ZRButtonToggle, engine::Component>("ZRButtonToggle", "Zarn")
      .Field("BtnAudio", &ZRButtonToggle::BtnAudio)
      .Field("m_interactable", &ZRButtonToggle::m_interactable)
      .Property("m_disableSp", &ZRButtonToggle::SetDisableSpriteRef)
      .Field("m_image", &ZRButtonToggle::m_image)
      .Field("m_isDisable", &ZRButtonToggle::m_isDisable)
      .Method("SetIsDisable", &ZRButtonToggle::SetIsDisable);

  r.Register<ZRBanChildrenTouch, engine::Component>("ZRBanChildrenTouch", "Zarn")
      .Field("m_IsBan", &ZRBanChildrenTouch::m_IsBan)
      .Method("SetIsBan", &ZRBanChildrenTouch::SetIsBan);

  r.Register<ToggleGroupCtrl, engine::Component>("ToggleGroupCtrl")
      .Method("ChangeShowToogle", &ToggleGroupCtrl::ChangeShowToogle);

  RegisterDragTypes(r);
}

}  // namespace Zarn
