/*
 * Raises the add-to-bag event, then the panel's hide event, and finishes within the same call, so
 * the action never waits for either.
 */
#include "game/behaviours/HideItemPanel.h"

#include "game/actions/EXEvent.h"
#include "game/actions/EXGameEvents.h"
#include "ui/EXUIConfig.h"
#include "ui/ZRUIBaseCtrl.h"
#include "ui/ZRUIEvent.h"

void HideItemPanel::OnEnter() {
  ex_detail::Raise(EXEvent::BagAddItem);
  Zarn::RaiseUIEvent(Zarn::ZRUIEvent::UIHide, EXUIConfig::BagItemPanel);
  Finish();
}
