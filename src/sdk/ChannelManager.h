#pragma once
// The store channel: its name comes from the native plug-in, its table
// (picked by that name when the game starts) says what each ChannelLink in
// the scenes does: attach a behaviour class (type 0) or replace the linked
// object by a template (type 1).

#include <cstdint>
#include <string>
#include <string_view>

#include "framework/ZRSingleton.h"

namespace engine {
class GameObject;
}

namespace ZRChannel {

class ChannelManager : public Zarn::ZRSingleton<ChannelManager> {
 public:
  static constexpr std::string_view kDefaultTable = "Configs/ChannelDefualtCfg";

  // The plug-in's channel name. Needs the plug-in manager started; when the
  // plug-in cannot say, the failure is logged and the name is empty.
  static std::string ChannelName();
  // The table resource of a channel name (exact, case-sensitive match; any
  // other name has the default table).
  static std::string_view TableFor(std::string_view channelName);

  // Loads the channel table once; a missing or bad table is logged and stays
  // empty, so every link does nothing.
  void Init(std::string_view channelCfgPath);
  // Applies row `id` to `data`. A row naming a class or template that does
  // not exist does nothing and is logged with the row id.
  void ApplyLink(std::int32_t id, engine::GameObject* data);

 private:
  friend class Zarn::ZRSingleton<ChannelManager>;
  ChannelManager() = default;
};

}  // namespace ZRChannel
