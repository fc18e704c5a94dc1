#pragma once
// The bag (UI id 2): a scrolling row of item slots inside the in-level
// screen, attached to its controller with ZRUILink rather than loaded.
//
// A picked-up item is first presented in the pick-up panel (UI id 5) and
// enters the bag when the player confirms; pick-ups that arrive meanwhile
// wait in a queue. Items of one kind stack in one slot up to NumPile. An item
// entering the bag may complete a recipe, which uses up the ingredients and
// presents the product like a pick-up. Nothing of the bag is saved: it is
// emptied when its view goes with the level.

#include <any>
#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <string>
#include <unordered_map>

#include "data/BagItemVo.h"
#include "engine/core/routine.h"
#include "engine/core/template.h"
#include "engine/ui/scroll_rect.h"
#include "game/bag/BagItem.h"
#include "ui/ZRUIBaseView.h"
#include "ui/ZRUICtrlTemplate.h"

class BagPanel : public Zarn::ZRUIBaseView {
 public:
  // The template of one slot; its root carries a BagItem.
  std::shared_ptr<engine::Template> BagItemTemplate;
  // The slots are children of its content, in the order they came.
  engine::WeakRef<engine::ScrollRect> ScrollView;
};

class BagPanelCtrl : public Zarn::ZRUICtrlTemplate<BagPanel> {
 public:
  // Subscribes to the bag's five events.
  explicit BagPanelCtrl(const Zarn::ZRUIVo& uivo);
  ~BagPanelCtrl() override;

  void destoryed() override;

  // "PickUpItem" (item ID): queues the item for the pick-up panel.
  void onPickUpItem(const std::string& tag, std::span<const std::any> args);
  // "BagAddItem": the head of the queue enters the bag.
  void onBagAddItem(const std::string& tag, std::span<const std::any> args);
  // "DeleteItem" (item ID, all): a level script used the item.
  void onDeleteItem(const std::string& tag, std::span<const std::any> args);
  // "BagDragItem" (the slot): one unit of the slot is in the player's hand.
  void onBagDragItem(const std::string& tag, std::span<const std::any> args);
  // "BagItemDrop" (consumed): the unit in hand was used up, or comes back.
  void onBagItemDrop(const std::string& tag, std::span<const std::any> args);

  // The slot of an item, or null.
  BagItem* SlotOf(std::int32_t itemID) const;

  std::unordered_map<std::int32_t, engine::WeakRef<BagItem>> m_Items;
  std::deque<BagItemVo> m_queue;
  engine::WeakRef<BagItem> m_DragItem;
  bool m_IsShowing = false;

 private:
  // Queues a clone of the item's record; false (logged with the level) for
  // an item the table does not have.
  bool enqueue(std::int32_t itemID, const char* how);
  void startQueueCheck();
  engine::Routine checkItemQueue();
  void showItemPanel();
  void addToBag(const BagItemVo& vo);
  void combineItem(const BagItemVo& vo);
  void deleteItem(BagItem* slot);
  void forgetDragItem();
};
