#include "ui/ZRUILink.h"

#include "engine/core/log.h"

namespace Zarn {

namespace {
ZRUILink::LinkHandler& Handler() {
  static ZRUILink::LinkHandler h;
  return h;
}
}  // namespace

void ZRUILink::SetLinkHandler(LinkHandler handler) { Handler() = std::move(handler); }

void ZRUILink::OnCreate() {
  if (!Handler()) {
    engine::Log::Errorf("ZRUILink on '{}': no UI manager to link UI id {} to", gameObject().name(), UIID);
    return;
  }
  Handler()(UIID, gameObject());
}

}  // namespace Zarn
