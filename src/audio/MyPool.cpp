#include "audio/MyPool.h"

#include "engine/core/field_codec.h"
#include "engine/core/log.h"

MyPool::MyPool(std::string poolName, std::shared_ptr<const engine::Template> tpl)
    : name(std::move(poolName)), go(std::move(tpl)) {}

engine::GameObject* MyPool::ExtractGo() {
  for (auto it = list.begin(); it != list.end();) {
    engine::GameObject* obj = it->go.Get();
    // Destroyed elsewhere (say, with a scene that was not told to give its
    // objects back): a dead object must never be handed out again.
    if (!obj || obj->IsBeingDestroyed()) {
      it = list.erase(it);
      continue;
    }
    if (it->IsCanUse()) {
      it->ExtractGo();
      return obj;
    }
    ++it;
  }
  if (!go) return nullptr;
  try {
    list.emplace_back(*go);
  } catch (const engine::LoadError& e) {
    engine::Log::Error(e.what());
    return nullptr;
  }
  return list.back().go.Get();
}

bool MyPool::RecyleGo(engine::GameObject* obj) {
  if (!obj) return false;
  for (PoolObjItem& item : list) {
    if (item.go.Get() == obj) {
      item.RecyleGo();
      return true;
    }
  }
  return false;
}
