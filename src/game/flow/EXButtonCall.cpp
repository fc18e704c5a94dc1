#include "game/flow/EXButtonCall.h"

#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "engine/ui/button.h"
#include "ui/UIEventManager.h"
#include "ui/ZRButtonScale.h"
#include "ui/ZRPageIndicator.h"

void EXButtonCall::OnCreate() {
  if (auto* scale = gameObject().GetComponent<Zarn::ZRScaleButtonBase>())
    scale->onClick.Add({this, &EXButtonCall::Call});
  if (auto* button = gameObject().GetComponent<engine::Button>()) button->onClick.Add({this, &EXButtonCall::Call});
}

void EXButtonCall::OnDestroy() {
  if (auto* scale = gameObject().GetComponent<Zarn::ZRScaleButtonBase>())
    scale->onClick.Remove({this, &EXButtonCall::Call});
  if (auto* button = gameObject().GetComponent<engine::Button>()) button->onClick.Remove({this, &EXButtonCall::Call});
}

void EXButtonCall::Call() {
  engine::GameObject* target = m_Target ? m_Target.Get() : &gameObject();
  if (!target) return;
  const engine::TypeRegistry& registry = engine::TypeRegistry::Global();
  for (const auto& c : target->components()) {
    if (c->IsBeingDestroyed() || !registry.HasMethod(*c, m_Method)) continue;
    try {
      registry.Invoke(*c, m_Method, {});
    } catch (const std::exception& e) {
      engine::Log::Errorf("Button '{}': calling '{}' on '{}' failed: {}", gameObject().name(), m_Method, target->name(),
                          e.what());
    }
    return;
  }
  engine::Log::Errorf("Button '{}': no component of '{}' has a method '{}'", gameObject().name(), target->name(),
                      m_Method);
}

void EXPageMarks::OnCreate() {
  if (!m_Indicator) m_Indicator = gameObject().GetComponent<Zarn::ZRPageIndicator>();
  if (Zarn::ZRPageIndicator* marks = m_Indicator.Get()) {
    marks->interactive = false;
    marks->Build(m_PageCount);
  }
  UIEventManager::Instance()->levelPageChange.Add({this, &EXPageMarks::onPageChange});
}

void EXPageMarks::OnDestroy() {
  UIEventManager::Instance()->levelPageChange.Remove({this, &EXPageMarks::onPageChange});
}

void EXPageMarks::onPageChange(std::int32_t page) {
  if (Zarn::ZRPageIndicator* marks = m_Indicator.Get()) marks->ShowPage(page);
}
