#pragma once
// The game's event names on the framework event bus. Each constant's text is
// its own name; the comment gives the arguments in order.

#include <string>

struct EXEvent {
  // touch allowed (bool)
  static inline const std::string GameTouchBan = "GameTouchBan";
  // bag allowed (bool)
  static inline const std::string GameBagBan = "GameBagBan";
  // none
  static inline const std::string GameOver = "GameOver";
  // item ID (int32)
  static inline const std::string PickUpItem = "PickUpItem";
  // item ID (int32), delete all (bool)
  static inline const std::string DeleteItem = "DeleteItem";
  // none
  static inline const std::string BagAddItem = "BagAddItem";
  // the dragged bag item
  static inline const std::string BagDragItem = "BagDragItem";
  // consumed (bool)
  static inline const std::string BagItemDrop = "BagItemDrop";
  // a relative move (int32), or 0 and an absolute stage (two int32)
  static inline const std::string ChangeStage = "ChangeStage";
  // none
  static inline const std::string LevelWin = "LevelWin";
  // achievement ID (int32)
  static inline const std::string Achievement = "Achievement";
  // none
  static inline const std::string ShowRectADS = "ShowRectADS";
  // stage-button state (int32)
  static inline const std::string EXUI_GameUI_UpdateStageBtn = "EXUI_GameUI_UpdateStageBtn";
  // visible (bool), mask (int32)
  static inline const std::string EXUI_GameUI_VisbleStageBtnBox = "EXUI_GameUI_VisbleStageBtnBox";
  // a view
  static inline const std::string EXUI_GameUI_AddChild = "EXUI_GameUI_AddChild";
  // none
  static inline const std::string EXUI_GameUI_UpdateTipBtn = "EXUI_GameUI_UpdateTipBtn";
};
