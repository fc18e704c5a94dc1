#include "audio/PoolManager.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"

engine::GameObject* PoolManager::ExtractGo(const std::string& name) {
  if (auto it = pools.find(name); it != pools.end()) return it->second.ExtractGo();
  engine::Engine* eng = engine::Engine::TryCurrent();
  if (!eng) return nullptr;
  auto tpl = eng->resources().Load<engine::Template>(path + name);
  if (!tpl) {
    engine::Log::Errorf("No pool template '{}{}': {}", path, name, eng->resources().lastError());
    return nullptr;
  }
  MyPool pool(name, tpl);
  engine::GameObject* obj = pool.ExtractGo();
  // A template that cannot be built makes no pool, so a fixed file is read again.
  if (obj) pools.emplace(name, std::move(pool));
  return obj;
}

void PoolManager::RecyleGo(engine::GameObject* go) {
  for (auto& [name, pool] : pools)
    if (pool.RecyleGo(go)) return;
}

void PoolManager::DesAll() {
  for (auto& [name, pool] : pools) pool.list.clear();
  pools.clear();
}
