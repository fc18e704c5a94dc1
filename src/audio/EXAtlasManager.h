#pragma once
// The loaded sprite atlases, and item pictures found by sprite name across
// all of them. The launch sequence loads the item atlas "SpriteAtlas/ItemAtlas".

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "audio/sprite_atlas.h"
#include "framework/ZRSingleton.h"

class EXAtlasManager : public Zarn::ZRSingleton<EXAtlasManager> {
 public:
  // Loads the atlas resource at `atlasfile` and keeps it under its own name.
  // A missing atlas is ignored; loading the same atlas again keeps the first.
  void LoadAtlas(const std::string& atlasfile);
  void RemoveAtlas(const std::string& atlasfile);

  // The first atlas, in load order, that has the sprite; nullptr when none has.
  std::shared_ptr<engine::Sprite> GetSprite(std::string_view spriteName) const;
  std::shared_ptr<engine::Sprite> GetSprite(std::string_view spriteName, std::string_view atlasName) const;

  const std::vector<std::pair<std::string, std::shared_ptr<engine::SpriteAtlas>>>& Atlas() const { return m_Atlas; }

 private:
  friend class Zarn::ZRSingleton<EXAtlasManager>;
  EXAtlasManager() = default;
  std::shared_ptr<engine::SpriteAtlas> Load(const std::string& atlasfile) const;

  // Atlas name to atlas, in load order (lookups walk it in that order).
  std::vector<std::pair<std::string, std::shared_ptr<engine::SpriteAtlas>>> m_Atlas;
};
