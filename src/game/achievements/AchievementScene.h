#pragma once
// The list of achievements, in two forms: AchievementScene builds pages of
// `m_Num` slots on a page view from the table (earned slots show their
// picture, the others a disabled colour and a cover); GnAchievementScene
// fills a hand-laid grid, one child of `transRoot` per table row, earned
// slots in their own colour with an unlock mark, the others as black
// silhouettes. Both read the progress when they start.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/template.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "ui/ZRButtonScale.h"
#include "ui/ZRPageView.h"

class AchievementItem : public engine::Component {
 public:
  // An empty path shows the slot as not yet earned.
  void SetAchievementImage(const std::string& path);

  engine::Color m_DisableColor{0.3f, 0.3f, 0.35f, 1};
  engine::WeakRef<engine::Image> m_Img;
  engine::WeakRef<engine::Image> m_Mask;
};

class AchievementScene : public engine::Component {
 public:
  // The page opened first, shared by every list.
  static inline std::int32_t m_Page = 0;

  void OnStart() override;
  void ClickBack();

  std::shared_ptr<engine::Template> m_PageTemplate;
  std::shared_ptr<engine::Template> m_ItemTemplate;
  engine::WeakRef<Zarn::ZRPageView> m_PageView;
  engine::WeakRef<Zarn::ZRButtonScale> m_PreBtn;
  engine::WeakRef<Zarn::ZRButtonScale> m_NextBtn;
  std::vector<engine::WeakRef<AchievementItem>> m_Items;
  std::int32_t m_Num = 12;
  // How the slots of a page are laid out: in rows of `m_Columns`, one cell of
  // `m_CellSize` UI units each, the block centred on the page.
  std::int32_t m_Columns = 3;
  engine::Vec2 m_CellSize{180, 180};

 private:
  engine::GameObject* Make(const std::shared_ptr<engine::Template>& tpl, engine::Transform* parent, const char* what);
};

class GnAchievementItem : public engine::Component {
 public:
  void InitItem(bool _isUnLock);
  void UpdateLock();

  bool mIsUnLock = false;
  engine::WeakRef<engine::Image> mItemImg;
  engine::WeakRef<engine::GameObject> mUnlockImg;
  engine::Color mUnlockColor = engine::Color::White();
};

class GnAchievementScene : public engine::Component {
 public:
  void OnCreate() override;
  void onClickHome();

  engine::WeakRef<engine::Transform> transRoot;
};
