/*
 * Moves a level between its stages: the requested number is clamped, stored and mirrored into a
 * global state machine variable, then turned into a camera position and a button state sent over
 * the event bus. Init has to run first, since it sets the stage count, interval and camera the
 * rest reads. A subclass decides in transformLogic when view and buttons follow; the scripted one
 * leaves that to its state machine.
 */
#include "game/stage/EXStageTransitionBase.h"

#include <algorithm>
#include <any>
#include <array>

#include "data/EXConfig.h"
#include "engine/core/engine.h"
#include "engine/fsm/state_machine.h"
#include "engine/render/camera.h"
#include "framework/ZRDirector.h"
#include "framework/ZREventManager.h"
#include "game/actions/EXEvent.h"
#include "game/actions/EXHelpUtils.h"
#include "game/stage/EXStageTransitionScripted.h"

void EXStageTransitionBase::Init(std::int32_t stage, std::int32_t totalStage) {
  m_TotalStage = totalStage;
  Zarn::ZRDirector* director = Zarn::ZRDirector::SP();
  m_Camera = director ? director->MainCamera() : nullptr;
  const EXConfig* config = EXConfig::SP();
  m_Interval = config ? config->EXStageTransitionInterval() : 8.55f;
  m_GlobalCurStage = nullptr;
  if (engine::Engine* engine = engine::Engine::TryCurrent())
    m_GlobalCurStage = engine::FsmGlobals::Of(*engine).Find(kGlobalCurStage, engine::FsmVarType::Int);
  // Needs m_TotalStage for the clamp and m_GlobalCurStage for the mirror, so both are set above.
  setCurStage(stage);
  init();
  updateCamera();
  updateGUIStageBtn();
}

std::int32_t EXStageTransitionBase::Transform(std::int32_t stage) {
  if (stage != m_CurStage) {
    setCurStage(stage);
    if (transformLogic()) updateGUIStageBtn();
  }
  return m_CurStage;
}

void EXStageTransitionBase::setCurStage(std::int32_t stage) {
  if (stage == m_CurStage) return;
  m_CurStage = stage <= 0 ? 1 : std::min(stage, std::max(m_TotalStage, 1));
  if (m_GlobalCurStage) m_GlobalCurStage->Set<int>(m_CurStage);
}

void EXStageTransitionBase::updateCamera() {
  if (engine::Camera* camera = m_Camera.Get()) {
    engine::Transform& t = camera->transform();
    engine::Vec3 p = t.position();
    // Stage 3 at an interval of 8.55 puts x at 17.1; y and z stay as they were.
    p.x = m_Interval * static_cast<float>(m_CurStage - 1);
    t.SetPosition(p);
  }
  if (auto* bus = Zarn::ZREventManager::SP()) {
    const std::array<std::any, 2> args{std::any(true), std::any(EXHelpUtils::StageVisbleBox_Switch_Mask)};
    bus->ExecuteEvent(EXEvent::EXUI_GameUI_VisbleStageBtnBox, args);
  }
}

void EXStageTransitionBase::updateGUIStageBtn() {
  std::int32_t state;
  // With three stages the states are 0, 1 and 2; a single stage gives -1.
  if (m_TotalStage <= 1)
    state = -1;
  else if (m_CurStage < 2)
    state = 0;
  else if (m_CurStage < m_TotalStage)
    state = 1;
  else
    state = 2;
  if (auto* bus = Zarn::ZREventManager::SP()) {
    const std::array<std::any, 1> args{std::any(state)};
    bus->ExecuteEvent(EXEvent::EXUI_GameUI_UpdateStageBtn, args);
  }
}

void EXStageTransitionScripted::init() { m_StateMachine = gameObject().GetComponent<engine::StateMachine>(); }

bool EXStageTransitionScripted::transformLogic() {
  EXHelpUtils::ChangeFSMState(m_StateMachine.Get(), kStartState);
  // False keeps Transform from updating the buttons before TransformMiddle does.
  return false;
}

void EXStageTransitionScripted::TransformMiddle() {
  updateCamera();
  updateGUIStageBtn();
}
