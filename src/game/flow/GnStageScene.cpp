/*
 * Fills hand-placed level items with table data and shows one page of them at a time. OnStart
 * sorts the levels, gathers pages and items from the children of m_Box, pairs levels and items by
 * position and then shows the saved page; the page buttons change pageNum, refresh the view and
 * save it. A click runs from the item through its delegate to onSelectLevel, which hands the
 * level's ID to LevelManager.
 */
#include "game/flow/GnStageScene.h"

#include <algorithm>

#include "data/EXUserDataManager.h"
#include "data/LevelVoCfgMgr.h"
#include "engine/core/log.h"
#include "game/ads/EXADSManager.h"
#include "game/flow/EXLangText.h"
#include "game/flow/FlowScenes.h"
#include "game/flow/LevelManager.h"
#include "ui/UIEventManager.h"
#include "ui/ZRImageGray.h"

std::vector<LevelVo> SortedLevels() {
  std::vector<LevelVo> levels;
  for (const auto& [id, level] : LevelVoCfgMgr::SP()->ItemTable()) levels.push_back(level.Clone());
  // Levels that share an Order keep the sequence in which the table yields them.
  std::stable_sort(levels.begin(), levels.end(), [](const LevelVo& a, const LevelVo& b) { return a.Order < b.Order; });
  return levels;
}

namespace {

std::int32_t LevelState(const std::string& levelID) {
  auto entry = EXUserDataManager::SP()->GetLevelData(levelID);
  return entry ? entry->Type : 0;
}

}  // namespace

void GnStageItem::InitFunc() {
  if (!mZRImageGray) mZRImageGray = gameObject().GetComponentInChildren<Zarn::ZRImageGray>(true);
}

void GnStageItem::InitData(const std::string& _id, std::int32_t, std::int32_t _lockType) {
  InitFunc();
  m_lockType = _lockType;
  m_levelID = _id;
  UpdateUnlock();
}

void GnStageItem::UpdateUnlock() {
  if (Zarn::ZRImageGray* gray = mZRImageGray.Get()) gray->SetIsGray(m_lockType == 0);
  if (engine::GameObject* lock = m_LockIcon.Get()) lock->SetActive(m_lockType == 0);
  if (engine::GameObject* won = m_WonIcon.Get()) won->SetActive(m_lockType == 2);
}

void GnStageItem::OnPointerClick(engine::PointerEventData&) {
  if (m_lockType != 0 && OnSelectedHanld) OnSelectedHanld(this);
}

void GnStageScene::OnStart() {
  EXADSManager::HideBanner(EXADSManager::BannerAdsID);
  stageItemList.clear();
  m_Lists = SortedLevels();
  InitFunc();
  // Pairing is by position, so an item too many or too few could put levels on the wrong items; in
  // that case nothing is bound and no page is selected.
  if (m_Lists.size() != stageItemList.size()) {
    engine::Log::Error("与表中数据不相等。");
    return;
  }
  for (std::size_t i = 0; i < m_Lists.size(); ++i) {
    GnStageItem* item = stageItemList[i].Get();
    if (!item) continue;
    item->InitData(m_Lists[i].ID, static_cast<std::int32_t>(i), LevelState(m_Lists[i].ID));
    // The item's "Level {0}" label numbers the level as the HUD does.
    std::vector<EXLangText*> labels;
    item->gameObject().GetComponentsInChildren(labels, true);
    // The number comes from Order, not from the position i: Order 4 reads as 5 even if earlier
    // values are skipped.
    for (EXLangText* label : labels) label->SetNumber(m_Lists[i].Order + 1);
    item->OnSelectedHanld = {this, &GnStageScene::onSelectLevel};
  }
  // SelectPage hides just this page before showing the saved one, so the other pages have to be
  // inactive in the scene beforehand.
  selectPage = pages.empty() ? nullptr : pages.front().Get();
  pageNum = EXUserDataManager::SP()->GetPageNum();
  SelectPage();
}

void GnStageScene::InitFunc() {
  pages.clear();
  engine::Transform* box = m_Box.Get();
  if (!box) return;
  for (engine::Transform* page : box->children()) {
    pages.emplace_back(&page->gameObject());
    // Items are appended page by page in child order, and that order decides which level an item
    // gets.
    for (engine::Transform* child : page->children())
      if (auto* item = child->gameObject().GetComponent<GnStageItem>()) stageItemList.emplace_back(item);
  }
}

void GnStageScene::SelectPage() {
  if (pages.empty()) return;
  // A saved page from another layout must not index past the pages.
  if (pageNum < 0 || pageNum >= static_cast<std::int32_t>(pages.size())) pageNum = 0;
  if (engine::GameObject* shown = selectPage.Get()) shown->SetActive(false);
  selectPage = pages[static_cast<std::size_t>(pageNum)];
  if (engine::GameObject* shown = selectPage.Get()) shown->SetActive(true);
  UIEventManager::Instance()->levelPageChange.Invoke(pageNum);
}

void GnStageScene::OnClickNextStage() {
  pageNum = (pageNum + 1) % kPageCount;
  SelectPage();
  // Saved after SelectPage, which may have reset an index beyond the existing pages to 0.
  EXUserDataManager::SP()->SetPageNum(pageNum);
}

void GnStageScene::OnClickLastStage() {
  // Stepping back from page 0 gives 5. The remainder used for the next page would not do here, as
  // -1 % 6 is -1 in C++.
  pageNum = pageNum - 1 < 0 ? kPageCount - 1 : pageNum - 1;
  SelectPage();
  EXUserDataManager::SP()->SetPageNum(pageNum);
}

void GnStageScene::onClickHome() { flow_detail::LoadScene(flow_detail::kWelcomeScene); }

void GnStageScene::onClickAchievement() { flow_detail::LoadScene(flow_detail::kAchievementScene); }

void GnStageScene::onSelectLevel(GnStageItem* item) { LevelManager::SP()->CreateLevel(item->m_levelID); }
