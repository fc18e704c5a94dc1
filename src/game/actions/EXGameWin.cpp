#include "game/actions/EXGameWin.h"

#include "ui/EXUIConfig.h"
#include "ui/ZRUIEvent.h"

#include <cstdint>
#include <string>

#include "engine/render/camera.h"
#include "engine/render/sprite.h"
#include "engine/ui/raycaster.h"
#include "framework/ZRDirector.h"
#include "game/actions/EXEvent.h"
#include "game/actions/EXGameEvents.h"
#include "ui/drag/DragManager.h"

namespace ex_detail {

engine::Physics2DRaycaster* MainCameraRaycaster() {
  Zarn::ZRDirector* director = Zarn::ZRDirector::SP();
  engine::Camera* camera = director ? director->MainCamera() : nullptr;
  return camera ? camera->gameObject().GetComponent<engine::Physics2DRaycaster>() : nullptr;
}

}  // namespace ex_detail

namespace {

constexpr std::int32_t kGameWinPanel = EXUIConfig::GameWinPanel;
constexpr std::int32_t kGameLosePanel = EXUIConfig::GameLosePanel;
const std::string kUIUserData = Zarn::ZRUIEvent::UIUserData;
const std::string kUIShow = Zarn::ZRUIEvent::UIShow;

void EndLevel(const std::shared_ptr<engine::Sprite>& sprite, std::int32_t panel, bool won) {
  // A bag item in the player's hand goes at once; the bag goes with the level.
  Zarn::DragManager::SP()->ForceDestroy();
  // Scene objects stop receiving pointer events; the UI still does.
  if (engine::Physics2DRaycaster* raycaster = ex_detail::MainCameraRaycaster()) raycaster->SetEnabled(false);
  ex_detail::Raise(EXEvent::GameTouchBan, false);
  ex_detail::Raise(EXEvent::GameBagBan, false);
  // Recorded (and saved) before the panel exists, so that the panel sees the level as won.
  if (won) ex_detail::Raise(EXEvent::LevelWin);
  if (sprite) ex_detail::Raise(kUIUserData, panel, sprite);
  ex_detail::Raise(kUIShow, panel);
  ex_detail::Raise(EXEvent::GameOver);
}

}  // namespace

void EXGameWin::OnEnter() {
  EndLevel(sprite, kGameWinPanel, true);
  Finish();
}

void EXGameLose::OnEnter() {
  EndLevel(sprite, kGameLosePanel, false);
  Finish();
}
