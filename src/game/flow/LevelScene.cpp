/*
 * Runs a level from creation to clean-up, largely by raising and answering events on the bus.
 * OnCreate opens the HUD and listens for the game over, OnStart sets up the transition, guide, ads
 * and bag check, onChangeStage moves between stages, and OnDestroy closes the panels and drops the
 * subscriptions. The stage number starts as authored and after a change holds whatever the
 * transition returns.
 */
#include "game/flow/LevelScene.h"

#include <array>
#include <vector>

#include "data/EXUserDataManager.h"
#include "engine/core/box.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "framework/ZREventManager.h"
#include "game/actions/EXEvent.h"
#include "game/ads/EXADSManager.h"
#include "game/bag/BagLevelCheck.h"
#include "game/flow/LevelManager.h"
#include "game/stage/EXStageTransitionBase.h"
#include "game/stage/EXStageTransitionDefault.h"
#include "ui/EXUIConfig.h"
#include "ui/ZRUIEvent.h"

namespace {

void RaiseUI(const char* tag, std::int32_t uiid) {
  if (auto* bus = Zarn::ZREventManager::SP()) {
    const std::array<std::any, 1> args{std::any(uiid)};
    bus->ExecuteEvent(tag, args);
  }
}

}  // namespace

void LevelScene::OnCreate() {
  RaiseUI(Zarn::ZRUIEvent::UIShow, EXUIConfig::GameUI);
  if (auto* bus = Zarn::ZREventManager::SP())
    bus->AddEvent(EXEvent::GameOver, Zarn::ZREventHandler(this, &LevelScene::onGameOver), this);
}

void LevelScene::OnStart() {
  // A single-stage level does not subscribe, so ChangeStage events have no effect on it.
  if (m_TotalStage > 1) {
    if (auto* bus = Zarn::ZREventManager::SP())
      bus->AddEvent(EXEvent::ChangeStage, Zarn::ZREventHandler(this, &LevelScene::onChangeStage), this);
  }
  EXStageTransitionBase* transition = gameObject().GetComponent<EXStageTransitionBase>();
  if (!transition) transition = &gameObject().AddComponent<EXStageTransitionDefault>();
  m_Transition = transition;
  transition->Init(m_CurStage, m_TotalStage);

  EXUserDataManager* progress = EXUserDataManager::SP();
  if (!progress->IsGuide()) {
    RaiseUI(Zarn::ZRUIEvent::UIShow, EXUIConfig::GuidePanel);
    // Marked when the guide is asked for, not when the player closes it.
    progress->SetIsGuide(true);
  }
  EXADSManager::ShowBanner(EXADSManager::BannerAdsID);
  EXADSManager::ShowInterstitial();

  if (const engine::Scene* scene = gameObject().scene()) {
    const LevelVo* level = LevelManager::SP()->CurLevelVo();
    // Without a current level, as when the scene was not started through LevelManager, the scene's
    // own name serves as the ID.
    CheckBagItemTargets(*scene, level ? level->ID : scene->name());
  }
}

void LevelScene::OnDestroy() {
  RaiseUI(Zarn::ZRUIEvent::UIDestory, EXUIConfig::GameUI);
  // The guide lies on the persistent canvas: one still open (first-time, or
  // from the menu) goes with the level, or it would cover the next screen.
  RaiseUI(Zarn::ZRUIEvent::UIHide, EXUIConfig::GuidePanel);
  if (auto* bus = Zarn::ZREventManager::SP()) bus->RemoveAllEvent(this);
}

void LevelScene::onChangeStage(const std::string&, std::span<const std::any> args) {
  EXStageTransitionBase* transition = m_Transition.Get();
  if (!transition || args.empty()) return;
  std::int32_t stage;
  try {
    // Exactly two arguments mean an absolute stage in the second; otherwise the first is a step
    // from the current one. From stage 2, a lone 1 gives 3 and a lone -1 gives 1, while a second
    // argument of 4 gives 4.
    stage = args.size() == 2 ? engine::Unbox<std::int32_t>(args[1]) : m_CurStage + engine::Unbox<std::int32_t>(args[0]);
  } catch (const engine::BoxError& e) {
    engine::Log::Errorf("LevelScene: \"{}\" with arguments that are not stage numbers: {}", EXEvent::ChangeStage,
                        e.what());
    return;
  }
  m_CurStage = stage;
  // Transform has the last word: its result replaces the requested stage, and the next relative
  // step counts from it.
  m_CurStage = transition->Transform(stage);
}

void LevelScene::onGameOver(const std::string&, std::span<const std::any>) { StartRoutine("delay", delay()); }

engine::Routine LevelScene::delay() {
  // The wait lets the GameOver dispatch that started this routine finish before objects are marked
  // for destruction.
  co_await engine::WaitForFrame{};
  engine::Scene* scene = engine::SceneManager::GetActiveScene().Get();
  if (!scene) co_return;
  // A copy: destroying marks objects, and the scene's list may change under us.
  const std::vector<engine::GameObject*> roots = scene->GetRootGameObjects();
  for (auto it = roots.rbegin(); it != roots.rend(); ++it)
    if (!(*it)->CompareTag("MainCamera")) engine::Destroy(*it);
}
