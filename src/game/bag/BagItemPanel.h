#pragma once
// The pick-up panel (UI id 5): presents the item at the head of the bag's
// queue with a sound and a zoom-in; its OK button puts the item into the
// bag. It lives inside the in-level screen (host-placed).

#include <memory>
#include <optional>

#include "data/BagItemVo.h"
#include "engine/audio/audio_clip.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/screens/HostPlacedView.h"
#include "ui/ZRButtonScale.h"
#include "ui/ZRUICtrlTemplate.h"

class BagItemPanel : public EXHostPlacedView {
 public:
  engine::WeakRef<engine::RectTransform> box;
  engine::WeakRef<engine::Image> itemImg;
  engine::WeakRef<Zarn::ZRButtonScale> okBtn;
  std::shared_ptr<engine::AudioClip> audioClip;
};

class BagItemPanelCtrl : public Zarn::ZRUICtrlTemplate<BagItemPanel> {
 public:
  using ZRUICtrlTemplate::ZRUICtrlTemplate;

  void created() override;
  void showed() override;
  // "BagAddItem", then the panel hides.
  void onClickBtn();

  // The item handed over with "ZRUIUserData", if that is an item.
  std::optional<BagItemVo> otherData() const;
};
