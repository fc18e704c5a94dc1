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

#include <cstdint>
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

namespace Zarn {
class ZRPageIndicator;
}

// Shows the stage-select page in a ZRPageIndicator (on its own object when
// unset): builds m_PageCount marks and follows levelPageChange.
class EXPageMarks : public engine::Component {
 public:
  void OnCreate() override;
  void OnDestroy() override;

  engine::WeakRef<Zarn::ZRPageIndicator> m_Indicator;
  int m_PageCount = 6;

 private:
  void onPageChange(std::int32_t page);
};
