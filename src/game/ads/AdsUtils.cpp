#include "game/ads/AdsUtils.h"

#include "engine/core/box.h"
#include "engine/core/log.h"
#include "game/actions/EXHelpUtils.h"
#include "game/ads/EXADSManager.h"
#include "ui/ZRDialogManager.h"

void AdsUtils::initTexts() {
  if (m_IsInit) return;
  m_IsInit = true;
  if (EXHelpUtils::SystemLanguage() == "zh-cn") {
    m_NoPermission = "没有权限，无法获得广告!";
    m_NoReady = "视频广告未填充!";
    m_CloseBtn = "关闭";
  } else {
    m_NoPermission = "No Permission!";
    m_NoReady = "No RewardedVideo!";
    m_CloseBtn = "close";
  }
}

void AdsUtils::showMessage(const std::string& msg) const {
  Zarn::ZRDialogManager::SP()->ShowDialogClose("", msg, m_CloseBtn, {});
}

void AdsUtils::ShowRewardedVideo(Zarn::ZREventHandler handler) {
  initTexts();
  if (!EXADSManager::AdsIsPermission(EXADSManager::RewardedvideoAdsID)) {
    showMessage(m_NoPermission);
    return;
  }
  if (!EXADSManager::AdsIsReady(EXADSManager::RewardedvideoAdsID)) {
    showMessage(m_NoReady);
    return;
  }
  m_Handler = std::move(handler);
  if (Zarn::ZREventManager* bus = Zarn::ZREventManager::SP())
    bus->AddEvent(EXADSManager::RewardedVideoOver_ADS, Zarn::ZREventHandler(this, &AdsUtils::onRewardedVideoOver),
                  this);
  EXADSManager::ShowRewardedVideo();
}

void AdsUtils::onRewardedVideoOver(const std::string& tag, std::span<const std::any> args) {
  if (Zarn::ZREventManager* bus = Zarn::ZREventManager::SP()) bus->RemoveEvent(tag, this);
  if (!m_Handler) return;
  bool rewarded = false;
  if (args.empty()) {
    engine::Log::Errorf("\"{}\" came without its outcome; counted as not rewarded", tag);
  } else {
    try {
      rewarded = engine::Unbox<bool>(args[0]);
    } catch (const engine::BoxError& e) {
      engine::Log::Errorf("\"{}\": the outcome is not a bool ({}); counted as not rewarded", tag, e.what());
    }
  }
  // Cleared before the call: the handler may ask for the next video.
  Zarn::ZREventHandler handler = std::move(m_Handler);
  m_Handler.Reset();
  const std::any result[] = {rewarded};
  handler(tag, result);
}
