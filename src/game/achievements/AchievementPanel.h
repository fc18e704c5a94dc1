#pragma once
// The achievement pop-up (UI id 10, template "AchievementPanel"): the
// picture of the achievement handed over with "ZRUIUserData" before each
// show, popping in. During a level the HUD adopts it.

#include <optional>

#include "data/AchievementVo.h"
#include "engine/core/game_object.h"
#include "engine/ui/image.h"
#include "game/screens/HostPlacedView.h"
#include "ui/ScaleAlphaButton.h"
#include "ui/ZRUICtrlTemplate.h"

class AchievementPanel : public EXHostPlacedView {
 public:
  engine::WeakRef<ScaleAlphaButton> exitBtn;
  engine::WeakRef<engine::Image> itemImg;
  engine::WeakRef<engine::Transform> box;
};

class AchievementPanelCtrl : public Zarn::ZRUICtrlTemplate<AchievementPanel> {
 public:
  using ZRUICtrlTemplate::ZRUICtrlTemplate;

  // The handed-over data when it is an achievement record.
  std::optional<AchievementVo> otherData() const;

  void created() override;
  void showed() override;
  void OnClickExitBtn();
};
