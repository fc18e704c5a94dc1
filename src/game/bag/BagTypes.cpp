/*
 * Tells the type registry which bag classes exist, which base each one has and which of their
 * members are reachable by name. It first makes sure that the screen and state machine bases are
 * there, then registers the views and row parts, the drag types and finally the two state actions.
 * Members that only hold run-time state, such as counters and cached references, are left out.
 */
#include "game/bag/BagTypes.h"

#include <typeindex>

#include "engine/core/type_registry.h"
#include "engine/fsm/state_machine.h"
#include "game/bag/BagItem.h"
#include "game/bag/BagItemPanel.h"
#include "game/bag/BagPanel.h"
#include "game/bag/BagRowLayout.h"
#include "game/bag/EXItemDrag.h"
#include "game/bag/EXPickUpItem.h"
#include "game/bag/GnScrollRectDragComponent.h"
#include "game/screens/ScreenRegistration.h"
#include "ui/drag/DragComponent.h"

void RegisterBagTypes(engine::TypeRegistry& r) {
  using engine::Component;
  using engine::FsmAction;
  // The bases come from the screens, the framework and the engine; a caller
  // that registers the bag first still gets them.
  if (!r.Find(std::type_index(typeid(EXHostPlacedView)))) RegisterScreenTypes(r);
  // Looked up only after the screen registration has had its turn, so an FsmAction which that call
  // brought in is not registered twice.
  if (!r.Find(std::type_index(typeid(FsmAction)))) engine::RegisterFsmTypes(r);

  r.Register<BagPanel, Zarn::ZRUIBaseView>("BagPanel")
      .Field("BagItemTemplate", &BagPanel::BagItemTemplate)
      .Field("ScrollView", &BagPanel::ScrollView);
  r.Register<BagItem, Component>("BagItem").Field("m_Image", &BagItem::m_Image).Field("m_NumTxt", &BagItem::m_NumTxt);
  r.Register<BagRowLayout, Component>("BagRowLayout")
      .Field("cellWidth", &BagRowLayout::cellWidth)
      .Field("spacing", &BagRowLayout::spacing)
      .Field("padding", &BagRowLayout::padding);
  // Adds no fields of its own: the slot it belongs to is found among its parents at run time.
  r.Register<GnScrollRectDragComponent, Zarn::ScrollRectDragComponent>("GnScrollRectDragComponent");
  r.Register<BagItemPanel, EXHostPlacedView>("BagItemPanel")
      .Field("box", &BagItemPanel::box)
      .Field("itemImg", &BagItemPanel::itemImg)
      .Field("okBtn", &BagItemPanel::okBtn)
      .Field("audioClip", &BagItemPanel::audioClip);

  r.Register<EXItemDragEntry, Zarn::UIDragEntry>("EXItemDragEntry");
  // The field name repeats the member's spelling; the string and the member have to be changed
  // with each other in mind, since whatever looks the field up by name depends on the string.
  r.Register<EXItemDropComponent, Zarn::DropComponent>("EXItemDropComponent")
      .Field("RaycasetValid", &EXItemDropComponent::RaycasetValid);
  // Comes before the two highlight types, which name it as their base.
  r.Register<EXItemDragTriggerBase, Component>("EXItemDragTriggerBase");
  r.Register<EXItemDragTriggerAnimate, EXItemDragTriggerBase>("EXItemDragTriggerAnimate")
      .Field("EnterAnimateName", &EXItemDragTriggerAnimate::EnterAnimateName)
      .Field("ExitAnimateName", &EXItemDragTriggerAnimate::ExitAnimateName);
  r.Register<MyDrogItemTrigger, EXItemDragTriggerBase>("MyDrogItemTrigger");

  r.Register<EXPickUpItem, FsmAction>("EXPickUpItem")
      .Field("ItemID", &EXPickUpItem::ItemID)
      .Field("IsExecute", &EXPickUpItem::IsExecute)
      .Field("PickUpEvent", &EXPickUpItem::PickUpEvent);
  r.Register<EXItemDrop, FsmAction>("EXItemDrop")
      .Field("gameObject", &EXItemDrop::gameObject)
      .Field("fsmName", &EXItemDrop::fsmName)
      .Field("variableName", &EXItemDrop::variableName)
      .Field("isDeleteItem", &EXItemDrop::isDeleteItem)
      .Field("Event", &EXItemDrop::Event);
}
