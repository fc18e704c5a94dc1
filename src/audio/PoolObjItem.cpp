#include "audio/PoolObjItem.h"

#include "engine/core/engine.h"

PoolObjItem::PoolObjItem(const engine::Template& tpl) : go(engine::Engine::Current().Instantiate(tpl)) {}

void PoolObjItem::ExtractGo() {
  isUse = true;
  if (engine::GameObject* obj = go.Get()) obj->SetActive(true);
}

void PoolObjItem::RecyleGo() {
  isUse = false;
  if (engine::GameObject* obj = go.Get()) obj->SetActive(false);
}
