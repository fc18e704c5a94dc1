#include "ui/ZRButtonScale.h"

#include "engine/ui/material.h"
#include "framework/ZRSchedule.h"

namespace Zarn {

void ZRScaleButtonBase::OnCreate() {
  if (!m_image) {
    if (auto* image = gameObject().GetComponent<engine::Image>()) {
      m_image = image;
      // A material of its own, so that the grey mode of one button leaves
      // the others alone.
      image->SetMaterial(std::make_shared<engine::Material>(engine::Material::kDefaultShader));
    }
  }
  if (engine::Image* image = m_image.Get()) {
    OnImageReady(*image);
    // A button authored as not interactable looks so from the start.
    if (!m_Interactable) ApplyGrey();
  }
}

void ZRScaleButtonBase::SetInteractable(bool v) {
  if (v == m_Interactable) return;
  m_Interactable = v;
  ApplyGrey();
}

void ZRScaleButtonBase::ApplyGrey() {
  engine::Image* image = m_image.Get();
  if (!image) return;
  const auto& material = image->material();
  if (m_Interactable)
    material->DisableKeyword(engine::Material::kGrayKeyword);
  else
    material->EnableKeyword(engine::Material::kGrayKeyword);
}

void ZRScaleButtonBase::OnEnable() {
  m_isDown = false;
  if (!m_isLongPress) return;
  if (ZRSchedule* schedule = ZRSchedule::SP()) {
    schedule->AddScheduleEntry(ZRLoopHandler::Bind<&ZRScaleButtonBase::onLoop>(this), this,
                               ZRSchedule::DEFAULT_SCHEDULE_PRIORITY, false);
    m_LoopRegistered = true;
  }
}

void ZRScaleButtonBase::OnDisable() {
  m_isDown = false;
  if (!m_LoopRegistered) return;
  m_LoopRegistered = false;
  if (ZRSchedule* schedule = ZRSchedule::SP())
    schedule->RemoveSchedule(ZRLoopHandler::Bind<&ZRScaleButtonBase::onLoop>(this), this);
}

bool ZRScaleButtonBase::Accepts(const engine::PointerEventData& eventData) const {
  return m_Interactable && eventData.button == engine::InputButton::Left;
}

void ZRScaleButtonBase::OnPointerDown(engine::PointerEventData& eventData) {
  if (!Accepts(eventData)) return;
  transform().SetLocalScale({scale, scale, 1});
  OnPressChanged(true);
  m_isDown = true;
}

void ZRScaleButtonBase::OnPointerUp(engine::PointerEventData& eventData) {
  if (!Accepts(eventData)) return;
  transform().SetLocalScale({1, 1, 1});
  OnPressChanged(false);
  m_isDown = false;
}

void ZRScaleButtonBase::OnPointerClick(engine::PointerEventData& eventData) {
  if (Accepts(eventData)) onClick.Invoke();
}

void ZRScaleButtonBase::onLoop(float /*dlt*/) {
  if (m_isDown) onLongPress.Invoke();
}

}  // namespace Zarn
