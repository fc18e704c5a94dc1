#include "sdk/ZRInterstitialUnit.h"

#include "framework/ZRSchedule.h"
#include "sdk/ZRADSPlugin.h"

namespace ZRPluginSDK {

void ZRInterstitialUnit::Init(bool autoShow, float time) {
  m_TimeFullAuto = autoShow;
  m_FullTime = time;
  if (time > 0) {
    m_Timing = true;
    if (Zarn::ZRSchedule* schedule = Zarn::ZRSchedule::SP())
      schedule->AddScheduleEntry(Zarn::ZRLoopHandler(this, &ZRInterstitialUnit::_interstitialTime), this, false);
  }
}

void ZRInterstitialUnit::_interstitialTime(float dlt) {
  if (!m_Timing) return;
  m_CurTime += dlt;
  if (m_CurTime < m_FullTime) return;
  if (!m_TimeFullAuto) {
    m_TimeFull = true;
    m_Timing = false;
    m_CurTime = 0;
    return;
  }
  // Automatic: tried again every frame until an ad shows.
  if (m_IsFailed || _showInterstitial() != ZRAdsCode::OK) return;
  m_CurTime = 0;
}

ZRAdsCode ZRInterstitialUnit::ShowAds() {
  if (m_TimeFullAuto) return ZRAdsCode::None;
  if (m_FullTime <= 0) return _showInterstitial();
  if (!m_TimeFull) return ZRAdsCode::None;
  const ZRAdsCode code = _showInterstitial();
  if (code == ZRAdsCode::OK) {
    m_TimeFull = false;
    m_Timing = true;
  }
  return code;
}

ZRAdsCode ZRInterstitialUnit::_showInterstitial() {
  if (!m_ZRADSPlugin || !m_ZRADSPlugin->AdsIsReady(m_AdsID)) return ZRAdsCode::NoReady;
  m_ZRADSPlugin->ShowAds(m_AdsID);
  return ZRAdsCode::OK;
}

}  // namespace ZRPluginSDK
