#include "game/bag/BagItem.h"

#include <algorithm>

#include "audio/EXAtlasManager.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/template.h"
#include "game/actions/EXEvent.h"
#include "game/actions/EXGameEvents.h"
#include "game/actions/EXHelpUtils.h"
#include "game/bag/EXItemDrag.h"
#include "ui/drag/DragDataInfo.h"

void BagItem::Init(const BagItemVo& vo) {
  m_Vo = vo.Clone();
  if (engine::Image* image = m_Image.Get()) {
    if (std::shared_ptr<engine::Sprite> sprite = EXAtlasManager::SP()->GetSprite(m_Vo.IconUrl))
      image->SetSprite(std::move(sprite));
    else
      engine::Log::Errorf("Bag item {}: the item atlas has no sprite '{}'", m_Vo.ID, m_Vo.IconUrl);
  }
  SetPileNum(1);
}

void BagItem::SetPileNum(std::int32_t value) {
  m_PileNum = std::max(value, 0);
  engine::Text* text = m_NumTxt.Get();
  if (!text) return;
  const bool shown = m_PileNum > 1;
  text->gameObject().SetActive(shown);
  if (shown) text->SetText(std::to_string(m_PileNum));
}

void BagItem::Destroy() { engine::Destroy(&gameObject()); }

std::shared_ptr<Zarn::DragDataInfo> BagItem::StartDrag() {
  const std::string& path = m_Vo.CustomPrefab.empty() ? DragItemTemplatePath : m_Vo.CustomPrefab;
  engine::RectTransform* layer = EXHelpUtils::ItemDragLayer();
  if (!layer) {
    engine::Log::Errorf("Bag item {}: there is no item drag layer (no in-level screen) to drag it over", m_Vo.ID);
    return nullptr;
  }
  engine::Engine& engine = engine::Engine::Current();
  std::shared_ptr<engine::Template> tpl = engine.resources().Load<engine::Template>(path);
  if (!tpl) {
    engine::Log::Errorf("Bag item {}: cannot load the drag image template '{}': {}", m_Vo.ID, path,
                        engine.resources().lastError());
    return nullptr;
  }
  engine::GameObject* go = nullptr;
  try {
    go = engine.Instantiate(*tpl);
  } catch (const engine::LoadError& e) {
    engine::Log::Errorf("Bag item {}: cannot make the drag image template '{}': {}", m_Vo.ID, path, e.what());
    return nullptr;
  }
  EXItemDragEntry* entry = go->GetComponent<EXItemDragEntry>();
  if (!entry) {
    engine::Log::Errorf("Bag item {}: the drag image template '{}' has no EXItemDragEntry on its root", m_Vo.ID,
                        path);
    engine::Destroy(go);
    return nullptr;
  }
  entry->BeginDrag(m_Vo);
  go->transform().SetParent(layer, false);
  if (EXItemDragTriggerBase* trigger = go->GetComponent<EXItemDragTriggerBase>()) trigger->SetBagItemVo(m_Vo);

  auto info = std::make_shared<Zarn::DragDataInfo>();
  info->DragEntry = entry;
  info->Data = EXItemDragDataObject{m_Vo.Clone(), false};
  ex_detail::Raise(EXEvent::BagDragItem, this);
  return info;
}
