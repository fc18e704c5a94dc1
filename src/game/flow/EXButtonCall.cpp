/*
 * Turns a button click into a call of a method known only by its name. OnCreate subscribes Call to
 * the buttons on the object and OnDestroy takes it off again. Each click searches for the receiver
 * anew through FindTarget, so nothing found earlier is kept between clicks.
 */
#include "game/flow/EXButtonCall.h"

#include <any>
#include <typeindex>

#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "engine/ui/button.h"
#include "ui/ZRButtonScale.h"

void EXButtonCall::OnCreate() {
  if (auto* scale = gameObject().GetComponent<Zarn::ZRScaleButtonBase>())
    scale->onClick.Add({this, &EXButtonCall::Call});
  if (auto* button = gameObject().GetComponent<engine::Button>()) button->onClick.Add({this, &EXButtonCall::Call});
}

void EXButtonCall::OnDestroy() {
  // Uses the same object and method pair as OnCreate, so that the button does not keep a handler
  // for a component that is going away.
  if (auto* scale = gameObject().GetComponent<Zarn::ZRScaleButtonBase>())
    scale->onClick.Remove({this, &EXButtonCall::Call});
  if (auto* button = gameObject().GetComponent<engine::Button>()) button->onClick.Remove({this, &EXButtonCall::Call});
}

void RegisterButtonCall(engine::TypeRegistry& r) {
  if (r.Find(std::type_index(typeid(EXButtonCall)))) return;
  r.Register<EXButtonCall, engine::Component>("EXButtonCall")
      .Field("m_Target", &EXButtonCall::m_Target)
      .Field("m_Method", &EXButtonCall::m_Method)
      .Field("m_Argument", &EXButtonCall::m_Argument);
}

engine::Component* EXButtonCall::FindTarget() const {
  const engine::TypeRegistry& registry = engine::TypeRegistry::Global();
  auto find = [&](const engine::GameObject& go) -> engine::Component* {
    // The first component in order that has the method wins; this one and those being destroyed
    // are passed over.
    for (const auto& c : go.components())
      if (c.get() != this && !c->IsBeingDestroyed() && registry.HasMethod(*c, m_Method)) return c.get();
    return nullptr;
  };
  // With a target set, only that object is searched, never its parents.
  if (m_Target) return find(*m_Target.Get());
  for (const engine::Transform* t = &transform(); t; t = t->parent())
    if (engine::Component* c = find(t->gameObject())) return c;
  return nullptr;
}

void EXButtonCall::Call() {
  engine::Component* target = FindTarget();
  if (!target) {
    engine::Log::Errorf("Button '{}': no component of '{}' has a method '{}'", gameObject().name(),
                        m_Target ? m_Target.Get()->name() : gameObject().name() + "' or above it", m_Method);
    return;
  }
  // A failing call is logged here, so its exception does not escape into the button's click event.
  try {
    // An empty m_Argument means a call without arguments, so an empty text cannot be passed on.
    if (m_Argument.empty()) {
      engine::TypeRegistry::Global().Invoke(*target, m_Method, {});
    } else {
      const std::any args[] = {m_Argument};
      engine::TypeRegistry::Global().Invoke(*target, m_Method, args);
    }
  } catch (const std::exception& e) {
    engine::Log::Errorf("Button '{}': calling '{}' on '{}' failed: {}", gameObject().name(), m_Method,
                        target->gameObject().name(), e.what());
  }
}
