/*
 * Connects a button click to a method found by name. OnCreate binds Call to the object's button,
 * and each click searches for the target afresh through FindTarget, so a change of parent after
 * creation is respected. Missing buttons, missing targets and failed calls are logged.
 */
#include "game/screens/EXButtonCall.h"

#include <any>

#include "engine/core/box.h"
#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "engine/ui/button.h"
#include "ui/ZRButtonScale.h"

void EXButtonCall::OnCreate() {
  // The scale button is preferred; only one button is bound, so one click makes one call.
  if (auto* scale = gameObject().GetComponent<Zarn::ZRScaleButtonBase>()) {
    scale->onClick.Add({this, &EXButtonCall::Call});
  } else if (auto* button = gameObject().GetComponent<engine::Button>()) {
    button->onClick.Add({this, &EXButtonCall::Call});
  } else {
    engine::Log::Errorf("EXButtonCall on '{}': the object has no button to bind \"{}\" to", name(), method);
  }
}

engine::Component* EXButtonCall::FindTarget() const {
  const engine::TypeRegistry& registry = engine::TypeRegistry::Global();
  // Skips this component, so a matching name cannot lead the call back to itself.
  for (engine::Transform* t = &transform(); t; t = t->parent())
    for (const auto& c : t->gameObject().components())
      if (c.get() != this && registry.HasMethod(*c, method)) return c.get();
  return nullptr;
}

void EXButtonCall::Call() {
  engine::Component* target = FindTarget();
  if (!target) {
    engine::Log::Errorf("EXButtonCall on '{}': no component here or above has a method \"{}\"", name(), method);
    return;
  }
  try {
    // An empty argument means a call without arguments, not one with an empty text.
    if (argument.empty()) {
      engine::TypeRegistry::Global().Invoke(*target, method, {});
    } else {
      const std::any args[] = {argument};
      engine::TypeRegistry::Global().Invoke(*target, method, args);
    }
  } catch (const engine::BoxError& e) {
    engine::Log::Errorf("EXButtonCall on '{}': calling \"{}\" failed: {}", name(), method, e.what());
  }
}
