#pragma once
// Dragging bag items onto the level: the payload of a bag drag, the drag
// image that follows the finger, the drop target that level scripts put on
// scene objects (and the state action that does so), and the highlights a
// drag image shows while it is over the colliders its item names.

#include <any>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "data/BagItemVo.h"
#include "engine/core/delegate.h"
#include "engine/core/game_object.h"
#include "engine/fsm/state_machine.h"
#include "framework/IZRRaycastFilter.h"
#include "ui/drag/DragDataInfo.h"
#include "ui/drag/DragEntryComponent.h"
#include "ui/drag/DropComponent.h"

namespace engine {
class Animator;
class Collider2D;
}  // namespace engine

// What a bag drag carries.
class EXItemDragDataObject {
 public:
  BagItemVo Vo;
  // Set by the drop target's script: the drop used the item up.
  bool IsDelete = false;
};

// The root of a drag image template.
class EXItemDragEntry : public Zarn::UIDragEntry {
 public:
  // Takes a BagItemVo.
  void BeginDrag(const std::any& data) override;
  // Shows the item's atlas picture at the picture's own size.
  void BeginDrag(const BagItemVo& vo);
  // Tells the bag whether the unit was used up ("BagItemDrop" with the
  // payload's IsDelete, whatever `isDrop` says), then goes.
  void OnDrop(bool isDrop, Zarn::DragDataInfo& dragDataInfo) override;
  // Goes without telling anyone.
  void ForceDestroy() override;
};

// Lets a scene object take bag items whose UseTarget names it.
class EXItemDropComponent : public Zarn::DropComponent, public Zarn::IZRRaycastFilter {
 public:
  using VoidDelegate = engine::Delegate<void(Zarn::DragDataInfo&)>;

  bool DropJudge(Zarn::DragDataInfo& dragDataInfo) override;
  // Calls every OnDropHandle callback, in the order they were added.
  void OnDrop(Zarn::DragDataInfo& dragDataInfo) override;
  bool IsRaycastValid() override { return RaycasetValid; }

  // With false the object is transparent to the framework's 2D raycaster (spelled so).
  bool RaycasetValid = true;
  engine::Event<Zarn::DragDataInfo&> OnDropHandle;
};

// While its state is active, the target object takes bag items whose
// UseTarget names it: the drop writes the item's ID into an integer variable
// of a machine on the target (when `fsmName` is set), says whether the item
// is used up (`isDeleteItem`), and sends `Event` to this action's machine.
class EXItemDrop : public engine::FsmAction {
 public:
  engine::FsmTarget gameObject;
  engine::FsmString fsmName;
  engine::FsmString variableName;
  engine::FsmBool isDeleteItem;
  std::string Event;

  ~EXItemDrop() override;
  void Reset() override;
  void OnEnter() override;
  void OnExit() override;

  void onPointerClick(Zarn::DragDataInfo& dragDataInfo);

  engine::WeakRef<EXItemDropComponent> m_ItemDropComponent;
  engine::WeakRef<engine::GameObject> go;
  engine::WeakRef<engine::GameObject> goLastFrame;
  std::string fsmNameLastFrame;
  engine::WeakRef<engine::StateMachine> fsm;

 private:
  void release();
};

// On a drag image: knows the item being dragged. The image's colliders are
// there to notice what the image is over, never to catch the pointer, so
// the framework's 2D raycaster does not see them.
class EXItemDragTriggerBase : public engine::Component, public Zarn::IZRRaycastFilter {
 public:
  void SetBagItemVo(const BagItemVo& vo) { m_BagItemVo = vo.Clone(); }
  void OnDestroy() override { m_BagItemVo.reset(); }
  bool IsRaycastValid() override { return false; }

  std::optional<BagItemVo> m_BagItemVo;

 protected:
  // Whether the collider's object is one the item's Triggers name.
  bool IsTrigger(const engine::Collider2D& other) const;
};

// Plays `EnterAnimateName` on the image's animator when it comes over the
// first collider its item names, and `ExitAnimateName` when it has left the
// last one, however many of them overlap.
class EXItemDragTriggerAnimate : public EXItemDragTriggerBase {
 public:
  void OnTriggerEnter2D(engine::Collider2D& other) override;
  void OnTriggerExit2D(engine::Collider2D& other) override;

  std::string EnterAnimateName;
  std::string ExitAnimateName;
  engine::WeakRef<engine::Animator> m_Animator;
  std::int32_t m_Count = 0;

 private:
  void play(const std::string& state);
};

// Shows the image's first child while the image is over a person who holds
// the hidden mark (as first entered), and hides it when it has left every
// collider its item names.
class MyDrogItemTrigger : public EXItemDragTriggerBase {
 public:
  // Whether `target` is an item-exchange drop target whose person holds the
  // mark. The level behaviours that keep the persons install it; until then
  // nobody holds the mark.
  using HasDumpQuery = std::function<bool(const engine::GameObject& target)>;
  static void SetHasDumpQuery(HasDumpQuery query) { s_HasDump = std::move(query); }

  void OnTriggerEnter2D(engine::Collider2D& other) override;
  void OnTriggerExit2D(engine::Collider2D& other) override;

  std::int32_t m_Count = 0;

 private:
  void showMark(bool show);
  static inline HasDumpQuery s_HasDump;
};
