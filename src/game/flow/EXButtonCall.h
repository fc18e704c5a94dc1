#pragma once
// Binds the click of the button on its own object (a ZRButtonScale or the
// engine's Button) to a method called by name: scene and template files wire
// their buttons with it. The method is looked up on the components of
// m_Target, or, without a target, on this object and then up its parents
// (so a panel's close button finds its view). With m_Argument set the method
// gets it as its one text argument.
//
//   {"type": "EXButtonCall", "m_Method": "CloseView"}
//   {"type": "EXButtonCall", "m_Target": {"ref": "welcome"}, "m_Method": "ClickStart"}
//   {"type": "EXButtonCall", "m_Method": "ClickRate", "m_Argument": "https://..."}

#include <string>

#include "engine/core/game_object.h"

class EXButtonCall : public engine::Component {
 public:
  void OnCreate() override;
  void OnDestroy() override;

  // A target without the method is reported with this object's name.
  void Call();

  engine::WeakRef<engine::GameObject> m_Target;
  std::string m_Method;
  std::string m_Argument;

 private:
  engine::Component* FindTarget() const;
};

namespace engine {
class TypeRegistry;
}

// Registers EXButtonCall unless it is registered already: scenes and UI
// templates both use it.
void RegisterButtonCall(engine::TypeRegistry& r);
