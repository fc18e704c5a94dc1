#include "game/ads/AdsDebug.h"

#include <any>

#include "framework/ZREventManager.h"
#include "game/ads/EXADSManager.h"

Zarn::ZRAdsCode AdsDebug::ShowRewardedVideo() {
  if (Zarn::ZREventManager* bus = Zarn::ZREventManager::SP()) {
    const std::any args[] = {true};
    bus->ExecuteEvent(EXADSManager::RewardedVideoOver_ADS, args);
  }
  return Zarn::ZRAdsCode::OK;
}
