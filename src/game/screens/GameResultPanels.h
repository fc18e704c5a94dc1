#pragma once
// The result screens of a level: the win panel (UI id 3) and the lose panel
// (UI id 4). Both show the picture the level script handed over, play their
// sound and put the rectangle ad over their ad box instead of the banner.
// Their level buttons start the level operation first and destroy the panel
// at the end of the same frame (the view lies on the persistent canvas).

#include <any>
#include <memory>
#include <span>
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "ui/ZRButtonScale.h"
#include "ui/ZRUIBaseView.h"
#include "ui/ZRUICtrlTemplate.h"

class GameWinPanel : public Zarn::ZRUIBaseView {
 public:
  engine::WeakRef<Zarn::ZRButtonScale> HomeBtn;
  engine::WeakRef<Zarn::ZRButtonScale> NextBtn;
  engine::WeakRef<Zarn::ZRButtonScale> ResetBtn;
  engine::WeakRef<engine::RectTransform> AdsBox;
  engine::WeakRef<engine::Image> TagImg;
  std::shared_ptr<engine::AudioClip> audioClip;
};

class GameLosePanel : public Zarn::ZRUIBaseView {
 public:
  engine::WeakRef<Zarn::ZRButtonScale> HomeBtn;
  engine::WeakRef<Zarn::ZRButtonScale> ResetBtn;
  engine::WeakRef<engine::Button> TipBtn;
  engine::WeakRef<engine::RectTransform> AdsBox;
  engine::WeakRef<engine::Image> TagImg;
  std::shared_ptr<engine::AudioClip> audioClip;
};

class GameWinPanelCtrl : public Zarn::ZRUICtrlTemplate<GameWinPanel> {
 public:
  using ZRUICtrlTemplate::ZRUICtrlTemplate;

  void created() override;
  void showed() override;
  void destoryed() override;

  void onClickHome();
  void onClickNext();
  void onClickReset();
};

class GameLosePanelCtrl : public Zarn::ZRUICtrlTemplate<GameLosePanel> {
 public:
  using ZRUICtrlTemplate::ZRUICtrlTemplate;

  void created() override;
  void showed() override;
  void destoryed() override;

  void onAddChild(const std::string& tag, std::span<const std::any> args);
  void onShowRectADS(const std::string& tag, std::span<const std::any> args);

  void onClickHome();
  void onClickReset();
  void onClickTip();
};
