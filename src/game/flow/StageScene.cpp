/*
 * Builds the stage-select list from a template, one item per sorted level, and keeps numbered
 * items in step with their lock and selection state. OnStart fills an item through InitData, links
 * its delegate to onSelectLevel and places it in the container; a click on an unlocked item then
 * passes its ID to LevelManager. updateSelected and updateLock write the same text colour and
 * marker, so whichever runs last decides the look.
 */
#include "game/flow/StageScene.h"

#include "data/EXUserDataManager.h"
#include "engine/core/engine.h"
#include "engine/core/field_codec.h"
#include "engine/core/log.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/ads/EXADSManager.h"
#include "game/flow/FlowScenes.h"
#include "game/flow/GnStageScene.h"
#include "game/flow/LevelManager.h"

void NumStageItem::InitData(const std::string& levelID, std::int32_t levelNum, std::int32_t lockType) {
  m_levelID = levelID;
  if (engine::Text* text = m_NumTxt.Get()) text->SetText(std::to_string(levelNum));
  m_lockType = lockType;
  // The lock look is applied last and overrides the selection look: a locked item ends in
  // m_DisableColor, an open or won one in m_NormaledColor, and the marker is off even if
  // m_selectType is 1.
  updateSelected();
  updateLock();
}

void NumStageItem::SetLockType(std::int32_t v) {
  if (v == m_lockType) return;
  m_lockType = v;
  updateLock();
}

void NumStageItem::SetSelectType(std::int32_t v) {
  if (v == m_selectType) return;
  m_selectType = v;
  updateSelected();
}

void NumStageItem::updateSelected() {
  // Other values are stored by the setter but leave the look unchanged.
  if (m_selectType != 0 && m_selectType != 1) return;
  const bool selected = m_selectType == 1;
  if (engine::Text* text = m_NumTxt.Get()) text->SetColor(selected ? m_SelectedColor : m_NormaledColor);
  if (engine::Image* marker = m_SelectedImg.Get()) marker->SetEnabled(selected);
}

void NumStageItem::updateLock() {
  if (engine::Text* text = m_NumTxt.Get()) text->SetColor(m_lockType != 0 ? m_NormaledColor : m_DisableColor);
  if (engine::Image* marker = m_SelectedImg.Get()) marker->SetEnabled(false);
}

void NumStageItem::OnPointerClick(engine::PointerEventData&) {
  if (m_lockType != 0 && OnSelectedHanld) OnSelectedHanld(this);
}

void StageScene::OnStart() {
  EXADSManager::HideBanner(EXADSManager::BannerAdsID);
  // An empty table leaves the list empty, so the sort is tried again on the next start.
  if (m_Lists.empty()) m_Lists = SortedLevels();
  if (!m_ItemTemplate) {
    engine::Log::Errorf("StageScene on '{}': no item template is set", gameObject().name());
    return;
  }
  engine::Engine& engine = engine::Engine::Current();
  for (std::size_t i = 0; i < m_Lists.size(); ++i) {
    engine::GameObject* go = nullptr;
    try {
      go = engine.Instantiate(*m_ItemTemplate);
    } catch (const engine::LoadError& e) {
      engine::Log::Errorf("StageScene: cannot create a level item from '{}': {}", m_ItemTemplate->path(), e.what());
      // Stops here because the remaining levels would use the same template; items already made
      // stay.
      return;
    }
    StageItem* item = go->GetComponent<StageItem>();
    if (!item) {
      engine::Log::Errorf("StageScene: the item template '{}' has no StageItem on its root", m_ItemTemplate->path());
      engine::Destroy(go);
      return;
    }
    auto entry = EXUserDataManager::SP()->GetLevelData(m_Lists[i].ID);
    // Numbers follow the position, so the first level shows 1; a level without a saved entry is
    // locked.
    item->InitData(m_Lists[i].ID, static_cast<std::int32_t>(i + 1), entry ? entry->Type : 0);
    item->OnSelectedHanld = {this, &StageScene::onSelectLevel};
    if (engine::Transform* box = m_Box.Get()) go->transform().SetParent(box, false);
  }
}

void StageScene::onClickHome() { flow_detail::LoadScene(flow_detail::kWelcomeScene); }

void StageScene::onClickAchievement() { flow_detail::LoadScene(flow_detail::kAchievementScene); }

void StageScene::onSelectLevel(StageItem* item) { LevelManager::SP()->CreateLevel(item->LevelID()); }
