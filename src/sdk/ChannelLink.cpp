/*
 * On creation, hands a row ID and a target object to the channel manager.
 */
#include "sdk/ChannelLink.h"

#include "sdk/ChannelManager.h"

namespace ZRChannel {

void ChannelLink::OnCreate() {
  engine::GameObject* target = Go.Get() ? Go.Get() : &gameObject();
  // With Go unset, a replace row calls Destroy on this link's own object, so this stays the last
  // step.
  ChannelManager::SP()->ApplyLink(ID, target);
}

}  // namespace ZRChannel
