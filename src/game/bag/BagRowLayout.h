#pragma once
// Lays the bag's slots out in one row, left to right in sibling order, on
// the scroll view's content, and widens the content to hold them all so
// that the row scrolls once it is wider than the screen. A hidden slot (its
// last unit in the player's hand) leaves no gap; it takes its place again
// when it comes back.
//
// The content is expected anchored at the row's left edge; each slot is
// placed by its centre, `cellWidth` apart plus `spacing`, after `padding`.

#include <cstdint>

#include "engine/core/game_object.h"

class BagRowLayout : public engine::Component {
 public:
  void LateUpdate(float dt) override;
  // Places the slots now (the layout otherwise follows in the late update).
  void Arrange();

  float cellWidth = 120;
  float spacing = 16;
  float padding = 24;
};
