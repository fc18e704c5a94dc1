#include "game/actions/GameActionTypes.h"

#include <typeindex>

#include "engine/audio/audio_clip.h"
#include "engine/core/type_registry.h"
#include "engine/render/sprite.h"
#include "game/actions/EXAnimatorActions.h"
#include "game/actions/EXAudioActions.h"
#include "game/actions/EXClickEvent.h"
#include "game/actions/EXFsmController.h"
#include "game/actions/EXGameWin.h"
#include "game/actions/EXLevelActions.h"
#include "game/actions/EXSchedule.h"

void RegisterGameActionTypes(engine::TypeRegistry& r) {
  using engine::Component;
  using engine::FsmAction;
  // The executable registers the game before the engine; the bases must exist first.
  if (!r.Find(std::type_index(typeid(Component)))) engine::RegisterCoreTypes(r);
  if (!r.Find(std::type_index(typeid(FsmAction)))) engine::RegisterFsmTypes(r);

  r.Register<EXFsmController, Component>("EXFsmController")
      .Method("AddFsm", &EXFsmController::AddFsm)
      .Method("RemoveFsm", &EXFsmController::RemoveFsm)
      .Method("ChangeFSMState", &EXFsmController::ChangeFSMState);
  r.Register<EXScheduleCom, Component>("EXScheduleCom");

  r.Register<EXGameWin, FsmAction>("EXGameWin").Field("sprite", &EXGameWin::sprite);
  r.Register<EXGameLose, FsmAction>("EXGameLose").Field("sprite", &EXGameLose::sprite);
  r.Register<EXSetStage, FsmAction>("EXSetStage").Field("Stage", &EXSetStage::Stage);
  r.Register<EXCameraVisbleStageBox, FsmAction>("EXCameraVisbleStageBox")
      .Field("Visble", &EXCameraVisbleStageBox::Visble);
  r.Register<EXTouchBan, FsmAction>("EXTouchBan")
      .Field("IsGlobal", &EXTouchBan::IsGlobal)
      .Field("Ban", &EXTouchBan::Ban)
      .Field("BanBag", &EXTouchBan::BanBag);
  r.Register<EXDeleteBagItem, FsmAction>("EXDeleteBagItem")
      .Field("itemID", &EXDeleteBagItem::itemID)
      .Field("deleteAll", &EXDeleteBagItem::deleteAll);
  r.Register<EXClickEvent, FsmAction>("EXClickEvent")
      .Field("EventTarget", &EXClickEvent::EventTarget)
      .Field("Event", &EXClickEvent::Event);
  r.Register<EXDestroySelf, FsmAction>("EXDestroySelf")
      .Field("targetObject", &EXDestroySelf::targetObject)
      .Field("delay", &EXDestroySelf::delay);
  r.Register<EXFsmChangeState, FsmAction>("EXFsmChangeState")
      .Field("FsmComponent", &EXFsmChangeState::FsmComponent)
      .Field("StateName", &EXFsmChangeState::StateName);
  r.Register<EXAnimatorEventToState, FsmAction>("EXAnimatorEventToState")
      .Field("FsmComponent", &EXAnimatorEventToState::FsmComponent)
      .Field("StateName", &EXAnimatorEventToState::StateName)
      .Field("listenerEvent", &EXAnimatorEventToState::listenerEvent)
      .Field("eatEvents", &EXAnimatorEventToState::eatEvents);
  r.Register<EXInitState, FsmAction>("EXInitState");
  r.Register<EXAnimatorPlay, FsmAction>("EXAnimatorPlay")
      .Field("targetObject", &EXAnimatorPlay::targetObject)
      .Field("stateName", &EXAnimatorPlay::stateName)
      .Field("layer", &EXAnimatorPlay::layer)
      .Field("normalizedTime", &EXAnimatorPlay::normalizedTime)
      .Field("everyFrame", &EXAnimatorPlay::everyFrame);
  r.Register<EXAnimatorStop, FsmAction>("EXAnimatorStop")
      .Field("targetObject", &EXAnimatorStop::targetObject)
      .Field("stateName", &EXAnimatorStop::stateName)
      .Field("layer", &EXAnimatorStop::layer)
      .Field("normalizedTime", &EXAnimatorStop::normalizedTime);
  r.Register<EXAnimatorStopStart, FsmAction>("EXAnimatorStopStart")
      .Field("targetObject", &EXAnimatorStopStart::targetObject)
      .Field("stateName", &EXAnimatorStopStart::stateName)
      .Field("layer", &EXAnimatorStopStart::layer);
  r.Register<EXVector2Distance, FsmAction>("EXVector2Distance")
      .Field("oneVariable", &EXVector2Distance::oneVariable)
      .Field("towVariable", &EXVector2Distance::towVariable)
      .Field("storeDistance", &EXVector2Distance::storeDistance)
      .Field("everyFrame", &EXVector2Distance::everyFrame);

  r.Register<EXSchedule, FsmAction>("EXSchedule")
      .Field("ID", &EXSchedule::ID)
      .Field("Interval", &EXSchedule::Interval)
      .Field("Delay", &EXSchedule::Delay)
      .Field("Pasued", &EXSchedule::Pasued)
      .Field("ExitRemove", &EXSchedule::ExitRemove)
      .Field("Event", &EXSchedule::Event);
  r.Register<EXSchedulePause, FsmAction>("EXSchedulePause")
      .Field("targetObject", &EXSchedulePause::targetObject)
      .Field("ID", &EXSchedulePause::ID);
  r.Register<EXScheduleResume, FsmAction>("EXScheduleResume")
      .Field("targetObject", &EXScheduleResume::targetObject)
      .Field("ID", &EXScheduleResume::ID);

  r.Register<EXAudioPlay, FsmAction>("EXAudioPlay")
      .Field("audioClip", &EXAudioPlay::audioClip)
      .Field("isLoop", &EXAudioPlay::isLoop)
      .Field("delayTime", &EXAudioPlay::delayTime)
      .Field("stopOnExit", &EXAudioPlay::stopOnExit);
  r.Register<EXAudioStop, FsmAction>("EXAudioStop").Field("audioClip", &EXAudioStop::audioClip);
  r.Register<ExPlaySound, FsmAction>("ExPlaySound")
      .Field("clipName", &ExPlaySound::clipName)
      .Field("isLoop", &ExPlaySound::isLoop);
  r.Register<ExStopSound, FsmAction>("ExStopSound").Field("clipName", &ExStopSound::clipName);
}
