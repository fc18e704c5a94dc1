/*
 * Makes ChannelLink known to the type registry by name, with its ID and Go members listed under
 * the given strings.
 */
#include "sdk/SdkRegistration.h"

#include "engine/core/type_registry.h"
#include "sdk/ChannelLink.h"

void RegisterSdkTypes(engine::TypeRegistry& r) {
  r.Register<ZRChannel::ChannelLink, engine::Component>("ChannelLink", "ZRChannel")
      .Field("ID", &ZRChannel::ChannelLink::ID)
      .Field("Go", &ZRChannel::ChannelLink::Go);
}
