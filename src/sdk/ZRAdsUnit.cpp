/*
 * Passes one ad unit's identifier to the plug-in and retries failed loads by timer. Create fetches
 * the plug-in pointer that the other operations use, so it has to run before them; with no plug-in
 * they do nothing or answer false. A failed load sets m_IsFailed and schedules _timerLoadAds,
 * which calls Load again, and a successful load clears the flag and removes the timer.
 */
#include "sdk/ZRAdsUnit.h"

#include "framework/ZRSchedule.h"
#include "sdk/ZRADSPlugin.h"
#include "sdk/ZRPluginSDKMgr.h"

namespace ZRPluginSDK {

ZRAdsUnit::ZRAdsUnit(std::string adsID, bool isRewardedvideo)
    : m_AdsID(std::move(adsID)), m_IsRewardedVideoAds(isRewardedvideo) {}

// A pending reload timer is bound to this object and would otherwise call into a destroyed unit.
ZRAdsUnit::~ZRAdsUnit() {
  if (Zarn::ZRSchedule* schedule = Zarn::ZRSchedule::SP()) schedule->RemoveAllSchedule(this);
}

// This version makes no plug-in call and just reports None.
ZRAdsCode ZRAdsUnit::ShowAds() { return ZRAdsCode::None; }

void ZRAdsUnit::HideAds() {
  if (m_ZRADSPlugin) m_ZRADSPlugin->HideAds(m_AdsID);
}

bool ZRAdsUnit::AdsIsReady() { return m_ZRADSPlugin && m_ZRADSPlugin->AdsIsReady(m_AdsID); }

void ZRAdsUnit::ForceUpdatePosition(std::int32_t x, std::int32_t y) {
  if (m_ZRADSPlugin) m_ZRADSPlugin->ForceUpdatePosition(m_AdsID, x, y);
}

void ZRAdsUnit::Destory() {
  if (m_ZRADSPlugin) m_ZRADSPlugin->Destory(m_AdsID);
}

bool ZRAdsUnit::IsPermission() { return m_ZRADSPlugin && m_ZRADSPlugin->IsPermission(m_AdsID); }

void ZRAdsUnit::Create() {
  m_ZRADSPlugin = ZRPluginSDKMgr::ZRADSPlugin();
  if (m_ZRADSPlugin) m_ZRADSPlugin->Create(m_AdsID);
}

void ZRAdsUnit::Load() {
  if (m_ZRADSPlugin) m_ZRADSPlugin->LoadAds(m_AdsID);
}

void ZRAdsUnit::onAdLoaded() {
  // The handler and target below must be the same pair that onAdFailedToLoad schedules, or the
  // timer would not be matched.
  m_IsFailed = false;
  if (Zarn::ZRSchedule* schedule = Zarn::ZRSchedule::SP())
    schedule->RemoveSchedule(Zarn::ZRLoopHandler(this, &ZRAdsUnit::_timerLoadAds), this);
}

void ZRAdsUnit::onAdFailedToLoad() {
  m_IsFailed = true;
  // One timer per (handler, target): a second failure restarts this one.
  if (Zarn::ZRSchedule* schedule = Zarn::ZRSchedule::SP())
    schedule->AddScheduleTimer(Zarn::ZRLoopHandler(this, &ZRAdsUnit::_timerLoadAds), this, m_ReLoadTime, false);
}

void ZRAdsUnit::_timerLoadAds(float) { Load(); }

}  // namespace ZRPluginSDK
