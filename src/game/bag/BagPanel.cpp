#include "game/bag/BagPanel.h"

#include "data/BagItemCombineVoCfgMgr.h"
#include "data/BagItemVoCfgMgr.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/ui/rect_transform.h"
#include "game/actions/EXEvent.h"
#include "game/flow/LevelManager.h"
#include "game/screens/ScreenEvents.h"
#include "ui/EXUIConfig.h"
#include "ui/ZRUIEvent.h"

using screens_detail::Arg;
using screens_detail::Listen;
using screens_detail::Raise;

namespace {

std::string CurrentLevel() {
  const LevelVo* level = LevelManager::SP()->CurLevelVo();
  return level ? "'" + level->ID + "'" : "(none)";
}

}  // namespace

BagPanelCtrl::BagPanelCtrl(const Zarn::ZRUIVo& uivo) : ZRUICtrlTemplate(uivo) {
  m_Items.reserve(16);
  Listen(EXEvent::PickUpItem, this, &BagPanelCtrl::onPickUpItem);
  Listen(EXEvent::BagAddItem, this, &BagPanelCtrl::onBagAddItem);
  Listen(EXEvent::DeleteItem, this, &BagPanelCtrl::onDeleteItem);
  Listen(EXEvent::BagDragItem, this, &BagPanelCtrl::onBagDragItem);
  Listen(EXEvent::BagItemDrop, this, &BagPanelCtrl::onBagItemDrop);
}

BagPanelCtrl::~BagPanelCtrl() { screens_detail::StopListening(this); }

void BagPanelCtrl::destoryed() {
  m_DragItem.Reset();
  m_IsShowing = false;
  m_Items.clear();
  m_queue.clear();
}

BagItem* BagPanelCtrl::SlotOf(std::int32_t itemID) const {
  auto it = m_Items.find(itemID);
  return it == m_Items.end() ? nullptr : it->second.Get();
}

// ---- picking up --------------------------------------------------------------------

void BagPanelCtrl::onPickUpItem(const std::string& tag, std::span<const std::any> args) {
  const std::int32_t id = Arg<std::int32_t>(tag, args, 0, 0);
  if (args.empty()) return;
  if (enqueue(id, "picked up") && !m_IsShowing) startQueueCheck();
}

bool BagPanelCtrl::enqueue(std::int32_t itemID, const char* how) {
  const BagItemVo* vo = BagItemVoCfgMgr::SP()->GetConfig(itemID);
  if (!vo) {
    engine::Log::Errorf("Bag: item {} {} in level {} is not in the item table \"{}\"; nothing is queued", itemID, how,
                        CurrentLevel(), BagItemVoCfgMgr::kResourcePath);
    return false;
  }
  m_queue.push_back(vo->Clone());
  return true;
}

void BagPanelCtrl::startQueueCheck() {
  BagPanel* view = m_view.Get();
  if (!view) {
    engine::Log::Errorf("Bag: there is no bag in the in-level screen to present item {} in; it waits",
                        m_queue.empty() ? 0 : m_queue.front().ID);
    return;
  }
  view->StartRoutine(checkItemQueue());
}

engine::Routine BagPanelCtrl::checkItemQueue() {
  co_await engine::WaitForFrame{};
  showItemPanel();
}

void BagPanelCtrl::showItemPanel() {
  if (m_queue.empty()) {
    m_IsShowing = false;
    return;
  }
  m_IsShowing = true;
  Raise(Zarn::ZRUIEvent::UIUserData, EXUIConfig::BagItemPanel, m_queue.front());
  Raise(Zarn::ZRUIEvent::UIShow, EXUIConfig::BagItemPanel);
}

// ---- confirming ---------------------------------------------------------------------

void BagPanelCtrl::onBagAddItem(const std::string&, std::span<const std::any>) {
  if (m_queue.empty()) return;
  const BagItemVo vo = std::move(m_queue.front());
  m_queue.pop_front();
  addToBag(vo);
  if (vo.IsCanCombine) combineItem(vo);
  // The next queued item (or a recipe's product) is presented next frame.
  startQueueCheck();
}

void BagPanelCtrl::addToBag(const BagItemVo& vo) {
  if (BagItem* slot = SlotOf(vo.ID)) {
    // The unit in the player's hand still belongs to the stack.
    const std::int32_t inHand = slot == m_DragItem.Get() ? 1 : 0;
    if (!vo.IsPile || slot->PileNum() + inHand + 1 > vo.NumPile) return;
    slot->SetPileNum(slot->PileNum() + 1);
    // A slot hidden while its last unit is dragged shows the new one.
    slot->gameObject().SetActive(true);
    return;
  }
  m_Items.erase(vo.ID);
  BagPanel* view = m_view.Get();
  engine::ScrollRect* scroll = view ? view->ScrollView.Get() : nullptr;
  engine::RectTransform* content = scroll ? scroll->content() : nullptr;
  if (!view || !view->BagItemTemplate || !content) {
    engine::Log::Errorf("Bag: item {} cannot enter the bag: the bag has no slot template or scroll content", vo.ID);
    return;
  }
  engine::GameObject* go = nullptr;
  try {
    go = engine::Engine::Current().Instantiate(*view->BagItemTemplate, content);
  } catch (const engine::LoadError& e) {
    engine::Log::Errorf("Bag: item {} cannot enter the bag: the slot template does not load: {}", vo.ID, e.what());
    return;
  }
  BagItem* slot = go->GetComponent<BagItem>();
  if (!slot) {
    engine::Log::Errorf("Bag: item {} cannot enter the bag: the slot template has no BagItem on its root", vo.ID);
    engine::Destroy(go);
    return;
  }
  // Named after the item, so that tests and replays can aim at a slot.
  go->SetName("BagItem" + std::to_string(vo.ID));
  go->transform().SetAsLastSibling();
  slot->Init(vo);
  m_Items[vo.ID] = slot;
}

void BagPanelCtrl::combineItem(const BagItemVo& vo) {
  const BagItemCombineVo* recipe = BagItemCombineVoCfgMgr::SP()->GetConfig(vo.CombineItemID);
  if (!recipe) {
    engine::Log::Errorf("Bag: recipe {} of item {} in level {} is not in the recipe table \"{}\"", vo.CombineItemID,
                        vo.ID, CurrentLevel(), BagItemCombineVoCfgMgr::kResourcePath);
    return;
  }
  if (recipe->Items.size() != recipe->ItemNums.size()) {
    engine::Log::Errorf("Bag: recipe {} in \"{}\" lists {} ingredients but {} amounts", recipe->ID,
                        BagItemCombineVoCfgMgr::kResourcePath, recipe->Items.size(), recipe->ItemNums.size());
    return;
  }
  if (!BagItemVoCfgMgr::SP()->GetConfig(recipe->ItemID)) {
    engine::Log::Errorf("Bag: recipe {} in level {} makes item {}, which is not in the item table \"{}\"", recipe->ID,
                        CurrentLevel(), recipe->ItemID, BagItemVoCfgMgr::kResourcePath);
    return;
  }
  for (std::size_t i = recipe->Items.size(); i-- > 0;) {
    const BagItem* slot = SlotOf(recipe->Items[i]);
    if (!slot || slot->PileNum() < recipe->ItemNums[i]) return;
  }
  for (std::size_t i = recipe->Items.size(); i-- > 0;) {
    BagItem* slot = SlotOf(recipe->Items[i]);
    slot->SetPileNum(slot->PileNum() - recipe->ItemNums[i]);
    // A slot whose last unit is in the player's hand stays, hidden, for it.
    if (slot->PileNum() == 0 && slot != m_DragItem.Get()) {
      slot->Destroy();
      m_Items.erase(recipe->Items[i]);
    }
  }
  // Presented and confirmed like a pick-up once the confirmation that
  // completed the recipe is over.
  enqueue(recipe->ItemID, "made by a recipe");
}

// ---- deleting and dragging ---------------------------------------------------------------

void BagPanelCtrl::onDeleteItem(const std::string& tag, std::span<const std::any> args) {
  const std::int32_t id = Arg<std::int32_t>(tag, args, 0, 0);
  const bool all = Arg<bool>(tag, args, 1, false);
  BagItem* slot = SlotOf(id);
  if (!slot) return;
  if (all) {
    slot->SetPileNum(0);
    if (slot == m_DragItem.Get()) forgetDragItem();
  } else if (slot == m_DragItem.Get()) {
    // The unit in the player's hand is the one used: its count was already
    // lowered when the drag began.
    forgetDragItem();
  } else {
    slot->SetPileNum(slot->PileNum() - 1);
  }
  deleteItem(slot);
}

void BagPanelCtrl::forgetDragItem() {
  if (BagItem* slot = m_DragItem.Get()) slot->SetState(0);
  m_DragItem.Reset();
}

void BagPanelCtrl::deleteItem(BagItem* slot) {
  if (!slot || slot->PileNum() != 0) return;
  m_Items.erase(slot->ID());
  slot->Destroy();
}

void BagPanelCtrl::onBagDragItem(const std::string& tag, std::span<const std::any> args) {
  BagItem* slot = nullptr;
  if (!args.empty()) {
    try {
      slot = engine::Unbox<BagItem*>(args[0]);
    } catch (const engine::BoxError& e) {
      engine::Log::Errorf("\"{}\": argument #0 is not a bag slot: {}", tag, e.what());
    }
  }
  if (!slot || SlotOf(slot->ID()) != slot) return;
  m_DragItem = slot;
  slot->SetPileNum(slot->PileNum() - 1);
  slot->SetState(1);
  // The last unit is in the hand: the slot is kept, hidden, for its return.
  if (slot->PileNum() == 0) slot->gameObject().SetActive(false);
}

void BagPanelCtrl::onBagItemDrop(const std::string& tag, std::span<const std::any> args) {
  const bool consumed = Arg<bool>(tag, args, 0, false);
  BagItem* slot = m_DragItem.Get();
  if (slot) slot->SetState(0);
  if (consumed) {
    deleteItem(slot);
  } else if (slot) {
    slot->SetPileNum(slot->PileNum() + 1);
    slot->gameObject().SetActive(true);
  }
  m_DragItem.Reset();
}
