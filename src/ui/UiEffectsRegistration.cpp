#include "ui/UiEffectsRegistration.h"

#include "engine/anim/animator.h"
#include "engine/core/type_registry.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_event_types.h"
#include "ui/ZRAnimatorCtrl.h"
#include "ui/ZRBloomComponent.h"
#include "ui/ZRCanvasMatch.h"
#include "ui/ZRDialogDemoButton.h"
#include "ui/ZRDialogManager.h"
#include "ui/ZRImageGray.h"
#include "ui/ZRLayoutSafeArea.h"
#include "ui/ZRPageIndicator.h"
#include "ui/ZRPageView.h"
#include "ui/ZRUIFlippable.h"
#include "ui/ZRUILink.h"
#include "ui/ZRVignetteComponent.h"

namespace Zarn {

void RegisterUiEffectsTypes(engine::TypeRegistry& r) {
  // The page view derives the engine's scroll rect, whose registration must come first.
  if (!r.Find(std::type_index(typeid(engine::ScrollRect)))) engine::RegisterUiEventTypes(r);

  r.Register<ZRPageView, engine::ScrollRect>("ZRPageView", "Zarn")
      .Field("pageIndicator", &ZRPageView::pageIndicator)
      .Field("pageDamp", &ZRPageView::pageDamp)
      .Field("dragEnableOutSide", &ZRPageView::dragEnableOutSide)
      .Field("autoInit", &ZRPageView::autoInit)
      .Method("GotoPage", &ZRPageView::GotoPage)
      .Method("ShowPage", &ZRPageView::ShowPage)
      .Method("NextPage", &ZRPageView::NextPage)
      .Method("PrevPage", &ZRPageView::PrevPage);
  r.Register<ZRPageIndicator, engine::Component>("ZRPageIndicator", "Zarn")
      .Property("defaultState", &ZRPageIndicator::SetDefaultStateRef)
      .Property("selectedState", &ZRPageIndicator::SetSelectedStateRef)
      .Field("interactive", &ZRPageIndicator::interactive)
      .Field("space", &ZRPageIndicator::space)
      .Field("material", &ZRPageIndicator::material)
      .Field("m_layer", &ZRPageIndicator::m_layer)
      .Method("Build", &ZRPageIndicator::Build)
      .Method("ShowPage", &ZRPageIndicator::ShowPage);
  r.Register<ZRUIFlippable, engine::Component>("ZRUIFlippable", "Zarn")
      .Property("m_Horizontal", &ZRUIFlippable::SetHorizontal)
      .Property("m_Veritical", &ZRUIFlippable::SetVertical);

  r.Register<ZRImageGray, engine::Component>("ZRImageGray", "Zarn")
      .Field("m_IsGray", &ZRImageGray::m_IsGray)
      .Field("m_image", &ZRImageGray::m_image)
      .Method("SetIsGray", &ZRImageGray::SetIsGray);
  if (!r.Find(std::type_index(typeid(engine::Animator)))) engine::RegisterAnimTypes(r);
  r.Register<ZRAnimatorCtrl, engine::Component>("ZRAnimatorCtrl", "Zarn")
      .Field("m_IsAutoPlay", &ZRAnimatorCtrl::m_IsAutoPlay)
      .Method("Play", static_cast<void (ZRAnimatorCtrl::*)(const std::string&)>(&ZRAnimatorCtrl::Play))
      .Method("Stop", &ZRAnimatorCtrl::Stop)
      .Method("Pasue", &ZRAnimatorCtrl::Pasue)
      .Method("Resume", &ZRAnimatorCtrl::Resume)
      .Method("StopBegain", &ZRAnimatorCtrl::StopBegain)
      .Method("StopEnd", &ZRAnimatorCtrl::StopEnd)
      .Method("onZRAnimateComplete", &ZRAnimatorCtrl::onZRAnimateComplete)
      .Method("onZREvent", &ZRAnimatorCtrl::onZREvent);
  r.Register<ZRLayoutSafeArea, engine::Component>("ZRLayoutSafeArea", "Zarn");
  r.Register<ZRCanvasMatch, engine::Component>("ZRCanvasMatch", "Zarn");
  r.Register<ZRUILink, engine::Component>("ZRUILink", "Zarn").Field("UIID", &ZRUILink::UIID);
  r.Register<ZRDialogManager, engine::Component>("ZRDialogManager", "Zarn")
      .Method("OnSubmit", &ZRDialogManager::OnSubmit)
      .Method("OnCancel", &ZRDialogManager::OnCancel);
  r.Register<ZRDialogDemoButton, engine::Component>("ZRDialogDemoButton", "Zarn")
      .Field("m_Title", &ZRDialogDemoButton::m_Title)
      .Field("m_Msg", &ZRDialogDemoButton::m_Msg)
      .Field("m_Ok", &ZRDialogDemoButton::m_Ok)
      .Field("m_Close", &ZRDialogDemoButton::m_Close)
      .Field("m_Result", &ZRDialogDemoButton::m_Result)
      .Field("m_SubmittedText", &ZRDialogDemoButton::m_SubmittedText)
      .Field("m_CancelledText", &ZRDialogDemoButton::m_CancelledText)
      .Method("Open", &ZRDialogDemoButton::Open);

  using ImageEffect::ZRBloomComponent;
  using ImageEffect::ZRVignetteComponent;
  r.Register<ZRVignetteComponent, engine::Component>("ZRVignetteComponent", "Zarn.ImageEffect")
      .Field("m_Color", &ZRVignetteComponent::m_Color)
      .Field("m_CenterPos", &ZRVignetteComponent::m_CenterPos)
      .Property("m_Intensity", &ZRVignetteComponent::SetIntensity)
      .Field("m_Smooth", &ZRVignetteComponent::m_Smooth)
      .Method("SetIntensity", &ZRVignetteComponent::SetIntensity)
      .Method("SetCenterPos", &ZRVignetteComponent::SetCenterPos);
  r.Register<ZRBloomComponent, engine::Component>("ZRBloomComponent", "Zarn.ImageEffect")
      .Field("intensity", &ZRBloomComponent::intensity)
      .Field("threshold", &ZRBloomComponent::threshold);
}

}  // namespace Zarn
