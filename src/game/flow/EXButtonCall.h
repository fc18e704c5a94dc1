#pragma once
// Binds the click of the button on its own object (a ZRButtonScale or the
// engine's Button) to a method called by name on a component of m_Target
// (its own object when unset): scene files wire their buttons with it.

#include <cstdint>
#include <string>

#include "engine/core/game_object.h"

class EXButtonCall : public engine::Component {
 public:
  void OnCreate() override;
  void OnDestroy() override;

  // Calls m_Method on the first component of the target that has it; a
  // target without it is reported with this object's name.
  void Call();

  engine::WeakRef<engine::GameObject> m_Target;
  std::string m_Method;
};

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
