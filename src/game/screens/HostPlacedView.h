#pragma once
// Base of the in-level panels that live inside a host view instead of on the
// shared canvas: on its first placement the view asks a host to adopt it
// ("EXUI_GameUI_AddChild" with the view); the HUD during a level, the lose
// panel after a lost level. A view no host adopts stays where it was made.

#include "ui/ZRUIBaseView.h"

class EXHostPlacedView : public Zarn::ZRUIBaseView {
 public:
  void Show() override;
};
