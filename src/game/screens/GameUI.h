#pragma once
// The in-level HUD (UI id 1): tip and menu buttons, the stage-button box of
// levels made of several stages, and the host view that the in-level panels
// place themselves into ("EXUI_GameUI_AddChild").

#include <any>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "engine/core/game_object.h"
#include "engine/render/sprite.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_resources.h"
#include "ui/ZRButtonScale.h"
#include "ui/ZRUIBaseView.h"
#include "ui/ZRUICtrlTemplate.h"

class GameUI : public Zarn::ZRUIBaseView {
 public:
  // Scene form of TipLight: a sprite path.
  void SetTipLightRef(engine::UiSpriteRef s) { TipLight = std::move(s.sprite); }

  engine::WeakRef<Zarn::ZRButtonScale> TipBtn;
  engine::WeakRef<Zarn::ZRButtonScale> MenuBtn;
  engine::WeakRef<engine::GameObject> StageBtnBox;
  engine::WeakRef<Zarn::ZRButtonScale> PreStageBtn;
  engine::WeakRef<Zarn::ZRButtonScale> NextStageBtn;
  engine::WeakRef<engine::Text> LevelTxt;
  std::shared_ptr<engine::Sprite> TipLight;
};

class GameUICtrl : public Zarn::ZRUICtrlTemplate<GameUI> {
 public:
  using ZRUICtrlTemplate::ZRUICtrlTemplate;

  void created() override;
  void destoryed() override;

  void onUpdateStageBtn(const std::string& tag, std::span<const std::any> args);
  void onUpdateTipBtn(const std::string& tag, std::span<const std::any> args);
  void onVisbleStageBtnBox(const std::string& tag, std::span<const std::any> args);
  void onAddChild(const std::string& tag, std::span<const std::any> args);
  void onGameTouchBan(const std::string& tag, std::span<const std::any> args);

  void onVisbleStageBtnBox(bool visible, std::int32_t mask);
  void onClickPreStage();
  void onClickNextStage();
  void onClickTipBtn();
  void onClickMenuBtn();

  // Reasons the stage-button box is hidden (the masks of EXHelpUtils).
  std::int32_t m_VisbleTag = 0;
};

// Shows the current level's number (Order + 1) in the child "Text".
class GameUILevelTxt : public engine::Component {
 public:
  void OnStart() override;

  engine::WeakRef<engine::Text> m_LevelText;
};

// Shows the current level's title sprite ("Level_" + (Order + 1) from the
// item atlas) in the child "name_img".
class GameUILevelImg : public engine::Component {
 public:
  void OnCreate() override;
  void ReplaceImg();

  engine::WeakRef<engine::Image> mTitle_img;
};
