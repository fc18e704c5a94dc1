/*
 * Showing a view activates it and, if it has no parent yet, offers it to a host by event.
 */
#include "game/screens/HostPlacedView.h"

#include "game/actions/EXEvent.h"
#include "game/screens/ScreenEvents.h"

void EXHostPlacedView::Show() {
  // Read before activation, so nothing that activation triggers can change the answer.
  const bool placed = transform().parent() != nullptr;
  gameObject().SetActive(true);
  if (placed) return;
  // The cast makes the boxed argument a base view pointer, whichever panel is shown.
  screens_detail::Raise(EXEvent::EXUI_GameUI_AddChild, static_cast<Zarn::ZRUIBaseView*>(this));
}
