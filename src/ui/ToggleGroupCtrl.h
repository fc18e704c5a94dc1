#pragma once
// The row of page marks on the stage-select screen: the toggles of its direct
// children, of which exactly the one of the current page is on. It follows
// UIEventManager's levelPageChange from its creation until it is destroyed.

#include <cstdint>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/ui/toggle.h"

class ToggleGroupCtrl : public engine::Component {
 public:
  // Turns on the mark of `index`, or the first one for an index out of range.
  void ChangeShowToogle(std::int32_t index);

  void OnCreate() override;
  void OnDestroy() override;

  std::vector<engine::WeakRef<engine::Toggle>> toggleList;
};
