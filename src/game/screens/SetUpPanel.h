#pragma once
// The in-level set-up panel (UI id 7): sound volume and mute display (the
// speaker icon follows the slider and takes no taps), replay, home, help and
// answer; the guide panel (UI id 9), a static picture guide.

#include <cstdint>

#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "game/screens/HostPlacedView.h"
#include "ui/ZRButtonScale.h"
#include "ui/ZRButtonToggle.h"
#include "ui/ZRUIBaseView.h"
#include "ui/ZRUICtrlTemplate.h"

class SetUpPanel : public EXHostPlacedView {
 public:
  engine::WeakRef<engine::RectTransform> Box;
  engine::WeakRef<Zarn::ZRButtonToggle> SoundToggle;
  engine::WeakRef<engine::Slider> SoundSlider;
  engine::WeakRef<Zarn::ZRButtonScale> ReplayBtn;
  engine::WeakRef<Zarn::ZRButtonScale> HomeBtn;
  engine::WeakRef<Zarn::ZRButtonScale> HelpBtn;
  engine::WeakRef<Zarn::ZRButtonScale> AnswerBtn;
};

class SetUpPanelCtrl : public Zarn::ZRUICtrlTemplate<SetUpPanel> {
 public:
  using ZRUICtrlTemplate::ZRUICtrlTemplate;

  void created() override;
  void showed() override;
  void hided() override;
  void destoryed() override;

  void onSoundValueChanged(float num);
  void onClickReplay();
  void onClickHome();
  void onClickHelp();
  void onClickAnswer();

  bool m_soundDirty = false;
  std::int32_t m_volume = 0;
  // The music follows the volume scaled by this while it is turned down.
  float mMultiple = 0.2f;

 private:
  void saveIfDirty() const;
};

class GuidePanel : public Zarn::ZRUIBaseView {};

class GuidePanelCtrl : public Zarn::ZRUICtrlTemplate<GuidePanel> {
 public:
  using ZRUICtrlTemplate::ZRUICtrlTemplate;
};
