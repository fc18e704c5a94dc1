#include "ui/drag/DragManager.h"

#include "engine/core/engine.h"
#include "engine/core/input.h"
#include "engine/ui/event_data.h"
#include "engine/ui/input_module.h"
#include "framework/ZRDirector.h"
#include "framework/ZRInputModule.h"
#include "framework/ZRSchedule.h"
#include "ui/drag/DragEntryComponent.h"
#include "ui/drag/DropComponent.h"

namespace Zarn {

void DragManager::Init() {
  ZRSchedule* schedule = ZRSchedule::SP();
  if (!schedule) return;
  const auto loop = ZRLoopHandler::Bind<&DragManager::_onLoop>(this);
  if (schedule->Find(loop, this)) return;
  schedule->AddScheduleEntry(loop, this, false);
}

void DragManager::ForceDestroy() {
  std::shared_ptr<DragDataInfo> drag = std::move(m_DragDataInfo);
  m_DragDataInfo.reset();
  if (!drag) return;
  if (DragEntryComponent* entry = drag->DragEntry.Get()) entry->ForceDestroy();
}

void DragManager::_onLoop(float) {
  if (!m_DragDataInfo) return;
  engine::Engine* engine = engine::Engine::TryCurrent();
  if (!engine) return;
  const engine::Input& input = engine->input();
  bool held = false;
  engine::Vec2 at;
  if (input.TouchCount() > 0) {
    const engine::Touch& touch = input.GetTouch(0);
    if (touch.phase == engine::TouchPhase::Ended || touch.phase == engine::TouchPhase::Canceled) {
      FindDropGo(touch.fingerId);
      return;
    }
    held = true;
    at = touch.position;
  } else if (input.GetMouseButtonUp(0)) {
    FindDropGo(engine::PointerInputModule::kMouseLeftId);
    return;
  } else if (input.GetMouseButton(0)) {
    held = true;
    at = input.MousePosition();
  }
  if (!held) return;
  DragEntryComponent* entry = m_DragDataInfo->DragEntry.Get();
  if (!entry) return;
  ZRDirector* director = ZRDirector::SP();
  entry->MovePosition(director ? director->MainCamera() : nullptr, at);
}

engine::PointerEventData* DragManager::PointerDataFor(int fingerId) {
  ZRDirector* director = ZRDirector::SP();
  ZRInputModule* module = director ? director->ZRInputModule() : nullptr;
  if (!module) return nullptr;
  if (engine::PointerEventData* data = module->GetCurPointerData(fingerId)) return data;
  // Where the screen has no touch the module reads the mouse, whose left
  // button is what the input reports as finger 0.
  engine::Engine* engine = engine::Engine::TryCurrent();
  if (engine && !engine->input().TouchSupported())
    return module->GetCurPointerData(engine::PointerInputModule::kMouseLeftId);
  return nullptr;
}

void DragManager::FindDropGo(int fingerId) {
  // Held here: a drop callback may start or call off a drag of its own.
  std::shared_ptr<DragDataInfo> drag = m_DragDataInfo;
  if (!drag) return;
  bool isDrop = false;
  engine::PointerEventData* data = PointerDataFor(fingerId);
  if (data && data->pointerCurrentRaycast.isValid()) {
    engine::GameObject* hit = data->pointerCurrentRaycast.gameObject.Get();
    DropComponent* drop = hit ? hit->GetComponent<DropComponent>() : nullptr;
    if (drop && drop->DropJudge(*drag)) {
      drop->OnDrop(*drag);
      isDrop = true;
    }
  }
  if (DragEntryComponent* entry = drag->DragEntry.Get()) entry->OnDrop(isDrop, *drag);
  if (m_DragDataInfo == drag) m_DragDataInfo.reset();
}

}  // namespace Zarn
