#include "audio/EXAtlasManager.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/log.h"

std::shared_ptr<engine::SpriteAtlas> EXAtlasManager::Load(const std::string& atlasfile) const {
  engine::Engine* eng = engine::Engine::TryCurrent();
  if (!eng) return nullptr;
  engine::Resources& res = eng->resources();
  if (!res.HasLoader<engine::SpriteAtlas>()) engine::RegisterAtlasResources(res);
  auto atlas = res.Load<engine::SpriteAtlas>(atlasfile);
  // A bad file is reported by the loader; a missing one only here.
  if (!atlas && res.lastError().rfind("no resource", 0) == 0) engine::Log::Warningf("No sprite atlas '{}'", atlasfile);
  return atlas;
}

void EXAtlasManager::LoadAtlas(const std::string& atlasfile) {
  auto atlas = Load(atlasfile);
  if (!atlas) return;
  auto known = std::find_if(m_Atlas.begin(), m_Atlas.end(), [&](const auto& e) { return e.first == atlas->name(); });
  if (known != m_Atlas.end()) {
    engine::Log::Warningf("Sprite atlas '{}' is already loaded; '{}' is not loaded again", atlas->name(), atlasfile);
    return;
  }
  m_Atlas.emplace_back(atlas->name(), atlas);
}

void EXAtlasManager::RemoveAtlas(const std::string& atlasfile) {
  auto atlas = Load(atlasfile);
  if (!atlas) return;
  std::erase_if(m_Atlas, [&](const auto& e) { return e.first == atlas->name(); });
}

std::shared_ptr<engine::Sprite> EXAtlasManager::GetSprite(std::string_view spriteName) const {
  for (const auto& [name, atlas] : m_Atlas)
    if (auto sprite = atlas->GetSprite(spriteName)) return sprite;
  return nullptr;
}

std::shared_ptr<engine::Sprite> EXAtlasManager::GetSprite(std::string_view spriteName,
                                                          std::string_view atlasName) const {
  for (const auto& [name, atlas] : m_Atlas)
    if (name == atlasName) return atlas->GetSprite(spriteName);
  return nullptr;
}
