#include "game/actions/EXLevelActions.h"

#include <cmath>
#include <cstdint>

#include "engine/ui/raycaster.h"
#include "framework/ZRDirector.h"
#include "framework/ZRInputModule.h"
#include "game/actions/EXEvent.h"
#include "game/actions/EXGameEvents.h"
#include "game/actions/EXHelpUtils.h"

void EXSetStage::OnEnter() {
  ex_detail::Raise(EXEvent::ChangeStage, std::int32_t{0}, std::int32_t{Stage.Value()});
  Finish();
}

void EXCameraVisbleStageBox::OnEnter() {
  ex_detail::Raise(EXEvent::EXUI_GameUI_VisbleStageBtnBox, Visble.Value(), EXHelpUtils::StageVisbleBox_Camera_Mask);
  Finish();
}

void EXTouchBan::OnEnter() {
  if (IsGlobal.Value()) {
    Zarn::ZRDirector* director = Zarn::ZRDirector::SP();
    if (Zarn::ZRInputModule* input = director ? director->ZRInputModule() : nullptr) input->SetBan(Ban.Value());
  } else {
    if (engine::Physics2DRaycaster* raycaster = ex_detail::MainCameraRaycaster()) raycaster->SetEnabled(!Ban.Value());
    ex_detail::Raise(EXEvent::GameTouchBan, !Ban.Value());
    ex_detail::Raise(EXEvent::GameBagBan, BanBag.Value());
  }
  Finish();
}

void EXDeleteBagItem::OnEnter() {
  ex_detail::Raise(EXEvent::DeleteItem, std::int32_t{itemID.Value()}, deleteAll.Value());
  Finish();
}

void EXDestroySelf::OnEnter() {
  if (engine::GameObject* go = targetObject.Resolve(*this)) {
    const float d = delay.Value();
    engine::Destroy(go, d > 0 ? d : 0);
  }
  Finish();
}

void EXFsmChangeState::OnEnter() {
  if (engine::StateMachine* fsm = FsmComponent.Resolve(*this)) fsm->SwitchState(StateName.Value());
  Finish();
}

void EXInitState::Awake() { machine().SetRestartOnEnable(false); }

void EXInitState::OnEnter() { Finish(); }

void EXVector2Distance::Reset() {
  towVariable.SetNone();
  everyFrame = false;
}

void EXVector2Distance::OnEnter() {
  Compute();
  if (!everyFrame) Finish();
}

void EXVector2Distance::OnUpdate() { Compute(); }

void EXVector2Distance::Compute() {
  const engine::Vec3 a = oneVariable.Value();
  const engine::Vec3 b = towVariable.Value();
  storeDistance.Set(std::hypot(a.x - b.x, a.y - b.y));
}
