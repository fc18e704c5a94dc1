#include "ui/ZRUIBaseCtrl.h"

#include "framework/ZREventManager.h"

namespace Zarn {

void RaiseUIEvent(std::string_view tag, std::int32_t uiid) {
  const std::any args[] = {uiid};
  RaiseUIEvent(tag, args);
}

void RaiseUIEvent(std::string_view tag, std::span<const std::any> args) {
  // Views are still destroyed after the bus is gone (at shutdown).
  if (ZREventManager* bus = ZREventManager::SP()) bus->ExecuteEvent(tag, args);
}

}  // namespace Zarn
