#pragma once
// The tip panel (UI id 8) unlocks a level's tip and then its answer, each for
// one rewarded video; the answer panel (UI id 6) pages through the answer.
// What was bought is kept in the player's progress.

#include <any>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "data/AnswerVo.h"
#include "engine/core/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/screens/HostPlacedView.h"
#include "ui/ZRButtonScale.h"
#include "ui/ZRUICtrlTemplate.h"

class TipPanel : public EXHostPlacedView {
 public:
  // Lets a lose panel below show its rectangle ad again.
  void CloseView() override;

  engine::WeakRef<engine::RectTransform> box;
  engine::WeakRef<engine::GameObject> tipBox;
  engine::WeakRef<engine::Text> tipTxt;
  engine::WeakRef<Zarn::ZRButtonScale> getTipBtn;
  engine::WeakRef<Zarn::ZRButtonScale> getAnswerBtn;
  engine::WeakRef<Zarn::ZRButtonScale> showAnswerBtn;
};

class TipPanelCtrl : public Zarn::ZRUICtrlTemplate<TipPanel> {
 public:
  using ZRUICtrlTemplate::ZRUICtrlTemplate;

  void created() override;
  void showed() override;

  void updateTip(bool isTip, std::int32_t answerID);
  void banAnswerBtn(bool isTip);
  void updateAnswer(bool isAnswer);

  void onClickGetTip();
  void onClickGetAnswer();
  void onShowAnswer();
  void onTipHandle(const std::string& tag, std::span<const std::any> args);
  void onAnswerHandle(const std::string& tag, std::span<const std::any> args);
};

class AnswerPanel : public EXHostPlacedView {
 public:
  engine::WeakRef<engine::RectTransform> Box;
  engine::WeakRef<engine::Image> TipImg;
  engine::WeakRef<engine::Text> TipText;
  engine::WeakRef<Zarn::ZRButtonScale> NextBtn;
  engine::WeakRef<Zarn::ZRButtonScale> PreBtn;
};

class AnswerPanelCtrl : public Zarn::ZRUICtrlTemplate<AnswerPanel> {
 public:
  using ZRUICtrlTemplate::ZRUICtrlTemplate;

  void created() override;
  void showed() override;
  void destoryed() override;

  void updatePageBtn();
  void updateTip();
  void onClickNextBtn();
  void onClickPreBtn();

  std::int32_t m_page = 0;
  std::vector<AnswerVo> m_Lists;
};

// Scales a panel body from nothing to full size: how every pop-up enters.
void PopIn(engine::RectTransform* body);
