/*
 * Keeps a table of ad units by identifier and routes game calls and plug-in callbacks to them.
 * Game calls go through lookup, which also stores the unit it found in m_ZRAdsUnit; for an unknown
 * identifier they return Null or false, or do nothing. Callbacks are queued with a copy of the
 * identifier and find their unit when they run. Init connects the plug-in and fills the table, and
 * the remove-ads event clears it of all but rewarded videos.
 */
#include "sdk/ZRAdsManager.h"

#include "framework/Loom.h"
#include "framework/ZREventManager.h"
#include "sdk/ZRPluginSDKMgr.h"
#include "sdk/ZRPluginSDKUtils.h"
#include "sdk/ZRRewardedvideoUnit.h"

namespace ZRPluginSDK {

ZRAdsManager* ZRAdsManager::SP() {
  // Never destroyed: the plug-in may call back until the process ends.
  static ZRAdsManager* const _instance = new ZRAdsManager();
  return _instance;
}

ZRAdsManager::ZRAdsManager() {
  m_ADSUnits.reserve(4);
  // The constructor runs once, so the bus has to exist by the first SP() call for the remove-ads
  // event to arrive.
  if (Zarn::ZREventManager* bus = Zarn::ZREventManager::SP())
    bus->AddEvent(Remove_ADS, Zarn::ZREventHandler(this, &ZRAdsManager::onRemoveADS), this);
}

void ZRAdsManager::Init(std::vector<std::unique_ptr<ZRAdsUnit>> list, const std::string& adsConfig,
                        float scaleFactor) {
  // Units fetch the plug-in in Create, and callbacks can follow once loading starts, so the
  // plug-in, the listener and the queue are set up before the loop.
  ZRPluginSDKMgr::InitADS(adsConfig, scaleFactor);
  ZRPluginSDKMgr::SetADSListener(this);
  Zarn::Loom::Initialize();
  for (std::unique_ptr<ZRAdsUnit>& unit : list) {
    if (!unit || (!unit->IsRewardedVideoAds() && m_removeAds)) continue;
    unit->Create();
    unit->Load();
    // A second unit under the same name replaces the first.
    std::string id = unit->AdsID();
    // The assignment below destroys any earlier unit of the same name, which m_ZRAdsUnit may still
    // point at, so the pointer is cleared first.
    m_ZRAdsUnit = nullptr;
    m_ADSUnits[id] = std::move(unit);
  }
}

ZRAdsUnit* ZRAdsManager::lookup(const std::string& adsID) {
  auto it = m_ADSUnits.find(adsID);
  // A miss resets the pointer to null, so it does not keep the unit of an earlier call.
  m_ZRAdsUnit = it == m_ADSUnits.end() ? nullptr : it->second.get();
  return m_ZRAdsUnit;
}

// Unlike lookup, this leaves m_ZRAdsUnit alone, which is why it can be const.
ZRAdsUnit* ZRAdsManager::FindUnit(const std::string& adsID) const {
  auto it = m_ADSUnits.find(adsID);
  return it == m_ADSUnits.end() ? nullptr : it->second.get();
}

ZRAdsCode ZRAdsManager::ShowAds(const std::string& adsID) {
  if (!lookup(adsID)) return ZRAdsCode::Null;
  return m_ZRAdsUnit->ShowAds();
}

ZRAdsCode ZRAdsManager::ShowAds(const std::string& adsID, engine::Vec2 pos, const engine::Camera* camera) {
  if (!lookup(adsID)) return ZRAdsCode::Null;
  const auto [x, y] = ZRPluginSDKUtils::GetCustomBannerPosition(pos, camera);
  // The local copy keeps the move below on the same unit even if a nested lookup during ShowAds
  // changes m_ZRAdsUnit.
  ZRAdsUnit* unit = m_ZRAdsUnit;
  const ZRAdsCode code = unit->ShowAds();
  // The move is made whatever code ShowAds returned.
  unit->ForceUpdatePosition(x, y);
  return code;
}

void ZRAdsManager::HideAds(const std::string& adsID) {
  if (lookup(adsID)) m_ZRAdsUnit->HideAds();
}

bool ZRAdsManager::AdsIsReady(const std::string& adsID) { return lookup(adsID) && m_ZRAdsUnit->AdsIsReady(); }

bool ZRAdsManager::AdsIsPermission(const std::string& adsID) {
  return lookup(adsID) && m_ZRAdsUnit->IsPermission();
}

void ZRAdsManager::ForceUpdatePosition(const std::string& adsID, std::int32_t x, std::int32_t y) {
  if (lookup(adsID)) m_ZRAdsUnit->ForceUpdatePosition(x, y);
}

template <class Step>
void ZRAdsManager::onMainThread(const std::string& adsID, Step step) {
  // The identifier and the step are captured by value, because the caller's string may be gone by
  // the time the queue runs.
  Zarn::Loom::QueueOnMainThread([adsID, step](std::any) {
    if (ZRAdsUnit* unit = SP()->lookup(adsID)) step(*unit);
  });
}

void ZRAdsManager::onAdLoaded(const std::string& adsID) {
  onMainThread(adsID, [](ZRAdsUnit& u) { u.onAdLoaded(); });
}

// The reason is the plug-in's business; the unit only retries.
void ZRAdsManager::onAdFailedToLoad(const std::string& adsID, const std::string&) {
  onMainThread(adsID, [](ZRAdsUnit& u) { u.onAdFailedToLoad(); });
}

void ZRAdsManager::onAdStarted(const std::string& adsID) {
  onMainThread(adsID, [](ZRAdsUnit& u) { u.onAdStarted(); });
}

void ZRAdsManager::onAdOpened(const std::string& adsID) {
  onMainThread(adsID, [](ZRAdsUnit& u) { u.onAdOpened(); });
}

void ZRAdsManager::onAdClosed(const std::string& adsID) {
  onMainThread(adsID, [](ZRAdsUnit& u) { u.onAdClosed(); });
}

void ZRAdsManager::onAdLeftApplication(const std::string& adsID) {
  onMainThread(adsID, [](ZRAdsUnit& u) { u.onAdLeftApplication(); });
}

// The amount is not used: a video either earns the reward or not.
void ZRAdsManager::onAdRewarded(const std::string& adsID, const std::string& type, float) {
  // The reward type is copied into the step, as it too must outlive this call.
  onMainThread(adsID, [type](ZRAdsUnit& u) { u.onAdRewarded(type); });
}

void ZRAdsManager::onAdCompleted(const std::string& adsID) {
  onMainThread(adsID, [](ZRAdsUnit& u) { u.onAdCompleted(); });
}

void ZRAdsManager::onRemoveADS(const std::string&, std::span<const std::any>) {
  m_removeAds = true;
  // The identifiers are gathered first, because erasing an entry inside a range-for over the map
  // would invalidate the iterator the loop stands on.
  std::vector<std::string> ids;
  ids.reserve(m_ADSUnits.size());
  for (const auto& [id, unit] : m_ADSUnits) ids.push_back(id);
  for (const std::string& id : ids) {
    auto it = m_ADSUnits.find(id);
    // This test goes by class, while Init goes by IsRewardedVideoAds(), so a new kind of rewarded
    // unit has to satisfy both.
    if (it == m_ADSUnits.end() || dynamic_cast<ZRRewardedvideoUnit*>(it->second.get())) continue;
    // The plug-in call needs the unit alive, and m_ZRAdsUnit must be cleared before erase frees
    // the unit it may point at.
    it->second->Destory();
    if (m_ZRAdsUnit == it->second.get()) m_ZRAdsUnit = nullptr;
    m_ADSUnits.erase(it);
  }
}

}  // namespace ZRPluginSDK
