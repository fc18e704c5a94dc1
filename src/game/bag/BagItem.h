#pragma once
// One slot of the bag row: an item's picture and its stack count. It is the
// IDrag of its slot: pulling it out of the row lifts one unit into a drag
// image that follows the finger over the in-level screen.

#include <cstdint>
#include <memory>
#include <string>

#include "data/BagItemVo.h"
#include "engine/core/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "ui/drag/IDrag.h"

class BagItem : public engine::Component, public Zarn::IDrag {
 public:
  // The drag image template of items that name none of their own.
  static inline const std::string DragItemTemplatePath = "DragItem";

  // Shows the item's atlas picture; the stack starts at one.
  void Init(const BagItemVo& vo);
  // Destroys the slot's object (at the end of the frame).
  void Destroy();

  // Lifts one unit: the drag image (the item's CustomPrefab, or
  // DragItemTemplatePath) is made under the item drag layer and the bag is
  // told ("BagDragItem"). A template that cannot be made is logged with its
  // path, and then nothing is lifted and the slot stays as it was.
  std::shared_ptr<Zarn::DragDataInfo> StartDrag() override;

  // 1 while a unit of this slot is in the player's hand, 0 otherwise.
  std::int32_t State() const { return m_State; }
  void SetState(std::int32_t state) { m_State = state; }
  // Never below 0. The count is shown only above 1, as the bare number.
  std::int32_t PileNum() const { return m_PileNum; }
  void SetPileNum(std::int32_t value);
  std::int32_t ID() const { return m_Vo.ID; }
  const BagItemVo& Vo() const { return m_Vo; }

  engine::WeakRef<engine::Image> m_Image;
  engine::WeakRef<engine::Text> m_NumTxt;
  BagItemVo m_Vo;
  std::int32_t m_PileNum = 0;
  std::int32_t m_State = 0;
};
