#pragma once
// Menu components that open links: the rating button (its store link comes
// from the channel table) and the more-games box (each button its own link).

#include <map>
#include <string>

#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "sdk/IChannelLink.h"

class RateOpenUrlScript : public engine::Component, public ZRChannel::IChannelLink {
 public:
  void OnCreate() override;
  void OnDestroy() override;

  // The channel table's links; the rating link is under "Key1".
  void ChannelLink(const std::map<std::string, std::string>& obj) override;
  void OnClick();

  engine::WeakRef<engine::Button> m_Btn;
  std::string m_URL;
};

class MoreGameBox : public engine::Component {
 public:
  void ClickRate(const std::string& url);
};
