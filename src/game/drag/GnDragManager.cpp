/*
 * Runs one drag at a time from a scheduled loop that idles until mDragInfo is set. While the
 * pointer is held, _onLoop moves the copy; on release JudgeCollider offers the lifted object to
 * the target under the pointer and DragInfo::OnDrop closes the drag. The record holds weak
 * references, so each step looks up its objects again before using them.
 */
#include "game/drag/GnDragManager.h"

#include <algorithm>

#include "data/GnBagItemCfgMgr.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/ui/input_module.h"
#include "framework/ZRDirector.h"
#include "framework/ZRInputModule.h"
#include "framework/ZRSchedule.h"
#include "game/drag/GnDopItemBase.h"
#include "game/drag/TransformDrag.h"
#include "game/flow/LevelManager.h"

DragInfo::DragInfo(engine::GameObject* copy, TransformDrag* drag) : go(copy), transformDrag(drag) {}

void DragInfo::MovePosition(const engine::Camera* camera, engine::Vec2 mousePosition) {
  engine::GameObject* copy = go.Get();
  if (!camera || !copy) return;
  const engine::Vec3 w = camera->ScreenToWorldPoint({mousePosition.x, mousePosition.y, 0});
  copy->transform().SetPosition({w.x + 0.01f, w.y, 0});
}

// After a successful drop the lifted object is left as the target's handler left it, hidden unless
// that handler showed it.
void DragInfo::OnDrop(bool isSuccess) {
  if (!isSuccess) {
    if (TransformDrag* drag = transformDrag.Get()) drag->Reback();
  }
  engine::GameObject* copy = go.Get();
  if (copy) engine::Destroy(copy);
  // This may be running on the manager's own record, and clearing that destroys it, so no member
  // may be touched afterwards.
  GnDragManager* manager = GnDragManager::Instance();
  // A drop target's script may already have started another drag; that one stays.
  if (manager->mDragInfo && manager->mDragInfo->go == copy) manager->ClearDargInfo();
}

void GnDragManager::Init() {
  if (Zarn::ZRSchedule* schedule = Zarn::ZRSchedule::SP())
    schedule->AddScheduleEntry(Zarn::ZRLoopHandler(this, &GnDragManager::_onLoop), this, false);
}

// A null object or an id without a table entry counts as not usable; names must match exactly.
bool GnDragManager::IsCanUse(std::int32_t id, const engine::GameObject* go) {
  const GnBagItem* item = go ? GnBagItemCfgMgr::SP()->GetConfig(id) : nullptr;
  return item && std::find(item->UseTarget.begin(), item->UseTarget.end(), go->name()) != item->UseTarget.end();
}

engine::PointerEventData* GnDragManager::PointerDataOf(int fingerId) {
  Zarn::ZRDirector* director = Zarn::ZRDirector::SP();
  Zarn::ZRInputModule* module = director ? director->ZRInputModule() : nullptr;
  if (!module) return nullptr;
  if (engine::PointerEventData* data = module->GetCurPointerData(fingerId)) return data;
  engine::Engine* engine = engine::Engine::TryCurrent();
  // Tried only when finger 0 has no record of its own.
  if (fingerId == 0 && engine && !engine->input().TouchSupported() && engine->input().MouseAsTouch())
    return module->GetCurPointerData(engine::PointerInputModule::kMouseLeftId);
  return nullptr;
}

std::string GnDragManager::LevelLabel() {
  engine::Engine* engine = engine::Engine::TryCurrent();
  const std::string scene = engine ? engine->activeScene().name() : std::string();
  const LevelVo* level = LevelManager::SP()->CurLevelVo();
  // The level is named only when its Path is the active scene; otherwise a message could point to
  // a level that is not the one running.
  if (level && level->Path == scene) return "level '" + level->ID + "' (scene '" + scene + "')";
  return "scene '" + scene + "'";
}

void GnDragManager::_onLoop(float /*dlt*/) {
  if (!mDragInfo) return;
  engine::Engine* engine = engine::Engine::TryCurrent();
  if (!engine) return;
  if (!mDragInfo->transformDrag) {
    // The lifted object went with its scene (a level left mid-drag).
    if (engine::GameObject* copy = mDragInfo->go.Get()) engine::Destroy(copy);
    ClearDargInfo();
    return;
  }
  const engine::Input& input = engine->input();
  bool held = false;
  engine::Vec2 pointer = input.MousePosition();
  if (input.TouchCount() > 0) {
    const engine::Touch& touch = input.GetTouch(0);
    // A cancelled touch is judged like a lifted one, so it can still land on a target.
    if (touch.phase == engine::TouchPhase::Ended || touch.phase == engine::TouchPhase::Canceled) {
      JudgeCollider(touch.fingerId);
      return;
    }
    held = true;
    pointer = touch.position;
  } else if (input.GetMouseButtonUp(0)) {
    // Plain mouse handling, where the left button is not a finger: its
    // release ends the drag as a lifted finger would.
    JudgeCollider(engine::PointerInputModule::kMouseLeftId);
    return;
  }
  // With nothing held and no release seen, the copy stays where it is and the drag remains open.
  held = held || input.GetMouseButton(0);
  if (!held) return;
  Zarn::ZRDirector* director = Zarn::ZRDirector::SP();
  mDragInfo->MovePosition(director ? director->MainCamera() : nullptr, pointer);
}

void GnDragManager::JudgeCollider(int fingerId) {
  bool success = false;
  // A copy: the drop ends the drag, and a target's script may start another.
  DragInfo info = *mDragInfo;
  engine::PointerEventData* data = PointerDataOf(fingerId);
  if (data && data->pointerCurrentRaycast.isValid()) {
    engine::GameObject* hit = data->pointerCurrentRaycast.gameObject.Get();
    GnDopItemBase* target = hit->GetComponent<GnDopItemBase>();
    TransformDrag* drag = info.transformDrag.Get();
    // The collider's object needs a drop component and a name the item accepts; failing either,
    // the drop is a miss and the object goes back.
    if (target && drag && IsCanUse(drag->bagItemID, hit)) {
      target->GnOnDrop(*drag);
      success = true;
    }
  }
  // Called on the local copy because GnOnDrop may have replaced or cleared mDragInfo by now.
  info.OnDrop(success);
}
