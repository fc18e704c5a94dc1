#pragma once
// Plays a rewarded video for a caller and tells it, once, whether the reward
// was earned. When no video may be or can be played it shows a native
// message instead and never calls the caller.

#include <any>
#include <span>
#include <string>

#include "framework/ZREventManager.h"
#include "framework/ZRSingleton.h"

class AdsUtils : public Zarn::ZRSingleton<AdsUtils> {
 public:
  // `handler` gets the event name and one argument, the outcome (bool). A
  // later request replaces a handler still waiting.
  void ShowRewardedVideo(Zarn::ZREventHandler handler);

  bool m_IsInit = false;
  std::string m_NoPermission;
  std::string m_NoReady;
  std::string m_CloseBtn;
  Zarn::ZREventHandler m_Handler;

 private:
  friend class Zarn::ZRSingleton<AdsUtils>;
  AdsUtils() = default;

  void initTexts();
  void showMessage(const std::string& msg) const;
  void onRewardedVideoOver(const std::string& tag, std::span<const std::any> args);
};
