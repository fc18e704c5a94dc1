#pragma once
// The start-up of the native plug-in's SDKs, once, from the launch: the
// plug-in manager; then the other SDKs and the analytics from their
// enciphered configuration resources at once; then, 0.1 seconds later on the
// director's root, the ads.
//
// A configuration resource that is missing leaves its plug-in not started.
// One that does not decipher with the key, or that the plug-in refuses, is
// logged with the resource name and likewise leaves its plug-in not started;
// the game runs on either way.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/routine.h"

class EXPluginSDKUtil {
 public:
  static constexpr std::string_view kOtherSDKCfg = "ZROtherSDKCfg";
  static constexpr std::string_view kAnalyticsCfg = "ZRAnalyticsCfg";
  static constexpr std::string_view kADSCfg = "ZRADSCfg";
  static constexpr float kAdsDelay = 0.1f;

  // The key's bytes, which decipher the configuration resources.
  static inline std::vector<std::uint8_t> m_Key;

  // False keeps the plug-in's ads from starting, so that another ads
  // adapter (or none) can serve the facade; set before Init.
  static inline bool m_StartAds = true;

  static void Init(const std::string& key);

  // The deciphered text of a configuration resource; nullopt when it is
  // missing or does not decipher (the latter logged with its name).
  static std::optional<std::string> LoadConfig(std::string_view resource);

 private:
  static engine::Routine startAds();
  static void onBackKey();
};
