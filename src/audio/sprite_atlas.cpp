#include "audio/sprite_atlas.h"

#include "engine/core/engine.h"
#include "engine/core/field_codec.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"

namespace engine {

SpriteAtlas::SpriteAtlas(std::string name, const std::map<std::string, std::string>& sprites)
    : m_Name(std::move(name)) {
  for (const auto& [spriteName, path] : sprites) m_Sprites.emplace(spriteName, Entry{path});
}

std::shared_ptr<SpriteAtlas> SpriteAtlas::LoadFile(const std::filesystem::path& file, std::string name) {
  nlohmann::json j = Resources::ReadJsonFile(file);
  const std::string where = file.string() + ": ";
  if (!j.is_object() || !j.contains("sprites") || !j["sprites"].is_object())
    throw LoadError(where + "an atlas must be an object with a \"sprites\" object");
  std::map<std::string, std::string> sprites;
  for (const auto& [spriteName, path] : j["sprites"].items()) {
    if (!path.is_string() || path.get_ref<const std::string&>().empty())
      throw LoadError(where + "sprite '" + spriteName + "' must name its picture by a resource path");
    sprites.emplace(spriteName, path.get<std::string>());
  }
  return std::make_shared<SpriteAtlas>(std::move(name), sprites);
}

std::string SpriteAtlas::PathOf(std::string_view spriteName) const {
  auto it = m_Sprites.find(spriteName);
  return it == m_Sprites.end() ? std::string() : it->second.path;
}

std::shared_ptr<Sprite> SpriteAtlas::GetSprite(std::string_view spriteName) const {
  auto it = m_Sprites.find(spriteName);
  if (it == m_Sprites.end()) return nullptr;
  const Entry& e = it->second;
  if (e.sprite || e.failed) return e.sprite;
  Engine* eng = Engine::TryCurrent();
  if (!eng) return nullptr;
  e.sprite = eng->resources().Load<Sprite>(e.path);
  if (!e.sprite) {
    e.failed = true;
    Log::Warningf("Sprite atlas '{}': sprite '{}' cannot be loaded from '{}': {}", m_Name, it->first, e.path,
                  eng->resources().lastError());
  }
  return e.sprite;
}

void RegisterAtlasResources(Resources& resources) {
  resources.RegisterLoader<SpriteAtlas>(
      {".atlas.json"}, [](const std::filesystem::path& file, const std::string& path) {
        return SpriteAtlas::LoadFile(file, std::filesystem::path(path).filename().string());
      });
}

}  // namespace engine
