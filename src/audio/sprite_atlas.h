#pragma once
// Sprite atlases: a resource file "<path>.atlas.json" that names sprites and
// the pictures they come from,
//
//   {"sprites": {"Key": "Sprites/Items/Key", "Rope": "Sprites/Items/Rope"}}
//
// The atlas's name is its file name ("ItemAtlas" for "SpriteAtlas/ItemAtlas").
// Each sprite is loaded through the current engine's resources the first
// time it is asked for.

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/render/sprite.h"

namespace engine {

class Resources;

class SpriteAtlas {
 public:
  // Sprite names to picture resource paths.
  SpriteAtlas(std::string name, const std::map<std::string, std::string>& sprites);

  // Reads an atlas file; throws LoadError naming the file and the problem.
  static std::shared_ptr<SpriteAtlas> LoadFile(const std::filesystem::path& file, std::string name);

  const std::string& name() const { return m_Name; }
  std::size_t spriteCount() const { return m_Sprites.size(); }
  bool Contains(std::string_view spriteName) const { return m_Sprites.find(spriteName) != m_Sprites.end(); }
  // The picture path of a sprite; empty when the atlas lacks it.
  std::string PathOf(std::string_view spriteName) const;

  // nullptr when the atlas lacks the name or its picture cannot be loaded
  // (reported once).
  std::shared_ptr<Sprite> GetSprite(std::string_view spriteName) const;

 private:
  struct Entry {
    std::string path;
    mutable std::shared_ptr<Sprite> sprite;
    mutable bool failed = false;
  };
  std::string m_Name;
  std::map<std::string, Entry, std::less<>> m_Sprites;
};

// Registers the sprite atlas loader (.atlas.json).
void RegisterAtlasResources(Resources& resources);

}  // namespace engine
