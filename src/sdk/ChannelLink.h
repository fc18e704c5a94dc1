#pragma once
// Placed on a scene object: when created, applies the channel table's row
// `ID` to `Go` (by default its own object).

#include <cstdint>

#include "engine/core/game_object.h"

namespace ZRChannel {

class ChannelLink : public engine::Component {
 public:
  std::int32_t ID = 0;
  engine::WeakRef<engine::GameObject> Go;

  void OnCreate() override;
};

}  // namespace ZRChannel
