/*
 * Carries a bag item from the finger to a scene object and reports the outcome back to the bag.
 * EXItemDropComponent accepts a payload by the target's name and passes it to its subscribers,
 * among them EXItemDrop, which marks the shared payload as used up or not. EXItemDragEntry then
 * reads that mark, so the target's drop must run before the entry's. The trigger components work
 * apart from this, counting matching colliders to switch a highlight on and off.
 */
#include "game/bag/EXItemDrag.h"

#include <algorithm>

#include "audio/EXAtlasManager.h"
#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/physics/physics2d.h"
#include "engine/ui/image.h"
#include "game/actions/EXEvent.h"
#include "game/actions/EXGameEvents.h"

// ---- the drag image ----------------------------------------------------------------

void EXItemDragEntry::BeginDrag(const std::any& data) {
  // Data of any other type is ignored, because the pointer form of any_cast yields null instead of
  // throwing.
  if (const auto* vo = std::any_cast<BagItemVo>(&data)) BeginDrag(*vo);
}

void EXItemDragEntry::BeginDrag(const BagItemVo& vo) {
  engine::Image* image = gameObject().GetComponent<engine::Image>();
  if (!image) return;
  std::shared_ptr<engine::Sprite> sprite = EXAtlasManager::SP()->GetSprite(vo.IconUrl);
  // Without a sprite the image keeps the picture and size it had; the drag itself is not stopped.
  if (!sprite) {
    engine::Log::Errorf("Bag item {}: the item atlas has no sprite '{}' for its drag image", vo.ID, vo.IconUrl);
    return;
  }
  image->SetSprite(std::move(sprite));
  image->SetNativeSize();
}

// A missing payload counts as not used up, so the bag is told false.
void EXItemDragEntry::OnDrop(bool, Zarn::DragDataInfo& dragDataInfo) {
  const EXItemDragDataObject* payload = dragDataInfo.DataAs<EXItemDragDataObject>();
  // A drop that was taken but did not use the item up gives it back, as a miss does.
  ex_detail::Raise(EXEvent::BagItemDrop, payload && payload->IsDelete);
  engine::Destroy(&gameObject());
}

void EXItemDragEntry::ForceDestroy() { engine::Destroy(&gameObject()); }

// ---- drop targets -----------------------------------------------------------------

bool EXItemDropComponent::DropJudge(Zarn::DragDataInfo& dragDataInfo) {
  // A drag that carries no bag payload is refused here, before any name is compared.
  const EXItemDragDataObject* payload = dragDataInfo.DataAs<EXItemDragDataObject>();
  if (!payload) return false;
  const std::vector<std::string>& targets = payload->Vo.UseTarget;
  return std::find(targets.begin(), targets.end(), gameObject().name()) != targets.end();
}

void EXItemDropComponent::OnDrop(Zarn::DragDataInfo& dragDataInfo) { OnDropHandle.Invoke(dragDataInfo); }

EXItemDrop::~EXItemDrop() {
  // The machine can go before the target (a definition replaced, the machine
  // component destroyed alone); the target must not call into it.
  release();
}

void EXItemDrop::Reset() { isDeleteItem = true; }

// Gives the target a drop component if it has none, opens it to the raycaster and subscribes.
void EXItemDrop::OnEnter() {
  engine::GameObject* target = gameObject.Resolve(*this);
  go = target;
  if (target) {
    EXItemDropComponent* drop = target->GetComponent<EXItemDropComponent>();
    if (!drop) drop = &target->AddComponent<EXItemDropComponent>();
    m_ItemDropComponent = drop;
    drop->RaycasetValid = true;
    const EXItemDropComponent::VoidDelegate handler(this, &EXItemDrop::onPointerClick);
    // One subscription however the state was left before.
    drop->OnDropHandle.Remove(handler);
    drop->OnDropHandle.Add(handler);
  }
  // Finishing does not end the subscription; release() does, on leaving the state or on
  // destruction.
  Finish();
}

void EXItemDrop::OnExit() { release(); }

void EXItemDrop::release() {
  EXItemDropComponent* drop = m_ItemDropComponent.Get();
  // Cleared first, so a second call, such as the destructor after OnExit, finds nothing to undo.
  m_ItemDropComponent.Reset();
  if (!drop) return;
  // The component stays on the object; switching this off is what closes the target between visits
  // to the state.
  drop->RaycasetValid = false;
  drop->OnDropHandle.Remove(EXItemDropComponent::VoidDelegate(this, &EXItemDrop::onPointerClick));
}

// Runs once per accepted drop: hands the item ID to the target's machine, settles IsDelete, then
// wakes this machine.
void EXItemDrop::onPointerClick(Zarn::DragDataInfo& dragDataInfo) {
  EXItemDragDataObject* payload = dragDataInfo.DataAs<EXItemDragDataObject>();
  if (!fsmName.IsNone() && !fsmName.Value().empty()) {
    const std::string name = fsmName.Value();
    engine::GameObject* target = go.Get();
    // The found machine is kept between drops and looked up again when the target or the name
    // changed, or when the machine has gone.
    if (target != goLastFrame.Get() || name != fsmNameLastFrame || !fsm) {
      goLastFrame = target;
      fsmNameLastFrame = name;
      fsm = target ? engine::StateMachine::Find(*target, name) : nullptr;
    }
    engine::StateMachine* machine = fsm.Get();
    if (!machine) {
      engine::Log::Warningf("Could not find FSM: {}", name);
      return;
    }
    const std::string variable = variableName.ValueOr({});
    if (engine::FsmVariable* v = machine->variables().Find(variable, engine::FsmVarType::Int)) {
      if (payload) v->Set<int>(payload->Vo.ID);
    } else {
      engine::Log::Warningf("Could not find variable: {}", variable);
    }
  }
  // Written before the event goes out, so the payload is already settled when the script reacts.
  if (payload) payload->IsDelete = isDeleteItem.Value();
  if (!Event.empty()) machine().SendEvent(Event);
}

// ---- highlights while dragging ------------------------------------------------------

bool EXItemDragTriggerBase::IsTrigger(const engine::Collider2D& other) const {
  // Without an item, or with an item that has no Triggers list, nothing matches and the highlight
  // stays as it is.
  if (!m_BagItemVo || !m_BagItemVo->Triggers) return false;
  const std::vector<std::string>& names = *m_BagItemVo->Triggers;
  return std::find(names.begin(), names.end(), other.gameObject().name()) != names.end();
}

void EXItemDragTriggerAnimate::play(const std::string& state) {
  if (state.empty()) return;
  if (!m_Animator) m_Animator = gameObject().GetComponent<engine::Animator>();
  if (engine::Animator* animator = m_Animator.Get()) animator->Play(state, -1, 0);
}

void EXItemDragTriggerAnimate::OnTriggerEnter2D(engine::Collider2D& other) {
  if (!IsTrigger(other)) return;
  // Entering A plays the state (0 to 1), entering B does not (1 to 2); leaving A does nothing (2
  // to 1), leaving B plays the exit (1 to 0).
  if (m_Count == 0) play(EnterAnimateName);
  ++m_Count;
}

void EXItemDragTriggerAnimate::OnTriggerExit2D(engine::Collider2D& other) {
  // An exit whose enter was never counted is ignored, which keeps the count from going below zero.
  if (!IsTrigger(other) || m_Count == 0) return;
  if (--m_Count == 0) play(ExitAnimateName);
}

// An image without children has no mark to show.
void MyDrogItemTrigger::showMark(bool show) {
  if (transform().childCount() == 0) return;
  transform().GetChild(0)->gameObject().SetActive(show);
}

void MyDrogItemTrigger::OnTriggerEnter2D(engine::Collider2D& other) {
  if (!IsTrigger(other)) return;
  // Only the first collider is asked about; those entered while it is still overlapped just raise
  // the count. With no query installed the mark stays hidden.
  if (m_Count == 0) showMark(s_HasDump && s_HasDump(other.gameObject()));
  ++m_Count;
}

void MyDrogItemTrigger::OnTriggerExit2D(engine::Collider2D& other) {
  if (!IsTrigger(other) || m_Count == 0) return;
  if (--m_Count == 0) showMark(false);
}
