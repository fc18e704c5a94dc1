#pragma once
// Dress-up: a figure whose body parts are sprite renderers (GnReplaceCloth2D)
// puts on clothes by name or by the bag item dropped on it, and judges the
// outfit against the level's winning set. A cloth "<Part>_<rest>" is the
// sprite "ReplaceCloth/<Part>_<rest>" worn on the body part <Part>; the
// sprites are loaded once and kept for the rest of the run
// (GnReplaceCloth2DMgr).

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/game_object.h"
#include "framework/Singleton.h"

namespace engine {
class Sprite;
class SpriteRenderer;
}  // namespace engine

// The body parts; the value is the index into GnReplaceCloth2D::mSpriteList.
enum class EnumCloth { Tops = 0, Leader = 1, Shirt = 2, Pants = 3, Shoe = 4, Wrist = 5, Brooch = 6 };

// The body part named exactly (case-sensitive) by `name`.
std::optional<EnumCloth> EnumClothFromName(std::string_view name);

class ClothInfo {
 public:
  ClothInfo(std::string name, std::shared_ptr<engine::Sprite> sprite, std::optional<EnumCloth> part)
      : mName(std::move(name)), mSprite(std::move(sprite)), mECloth(part) {}

  std::string mName;
  std::shared_ptr<engine::Sprite> mSprite;  // null when the sprite does not exist
  std::optional<EnumCloth> mECloth;         // none when the name names no body part

  const std::shared_ptr<engine::Sprite>& Sprite() const { return mSprite; }
  std::optional<EnumCloth> ECloth() const { return mECloth; }
};

class GnReplaceCloth2DMgr : public Zarn::Singleton<GnReplaceCloth2DMgr> {
 public:
  static constexpr std::string_view kSpriteFolder = "ReplaceCloth/";

  // Loaded through the current engine's resources on first use, then cached.
  const ClothInfo& FindInClothDic(const std::string& _name);
  std::size_t cachedCount() const { return clothDic.size(); }

  std::map<std::string, ClothInfo, std::less<>> clothDic;

 private:
  friend class Zarn::Singleton<GnReplaceCloth2DMgr>;
  GnReplaceCloth2DMgr() = default;
};

class GnReplaceCloth2D : public engine::Component {
 public:
  // The row of the level cloth table holding the winning outfit.
  static constexpr std::int32_t kWinClothRow = 104001;
  static constexpr const char* kWinVariable = "IsGameWin";

  std::vector<engine::WeakRef<engine::SpriteRenderer>> mSpriteList;

  void ReplaceCloth(std::string _name);
  // Puts on the cloth that the bag item `itemID` stands for (its IconUrl).
  void GetDropInfo(int itemID);
  bool GnJudgeWinCloth();
  // Writes GnJudgeWinCloth() into "IsGameWin" of the machine on this object.
  void SetFsmBoolCloth();

  void OnCreate() override;
};
