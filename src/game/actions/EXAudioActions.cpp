#include "game/actions/EXAudioActions.h"

#include "audio/EXAudioCtrl.h"
#include "audio/ZRAudioManager.h"
#include "engine/audio/audio_clip.h"

void EXAudioPlay::OnEnter() {
  EXAudioCtrl* ctrl = m_EXAudioCtrl.Get();
  if (!ctrl) {
    engine::GameObject& go = owner();
    ctrl = go.GetComponent<EXAudioCtrl>();
    if (!ctrl) ctrl = &go.AddComponent<EXAudioCtrl>();
    m_EXAudioCtrl = ctrl;
  }
  m_Played = audioClip.Value();
  if (m_Played) ctrl->PlaySoundFSMAction(m_Played, delayTime.Value(), isLoop.Value());
  Finish();
}

void EXAudioPlay::OnExit() {
  std::shared_ptr<engine::AudioClip> played = std::move(m_Played);
  m_Played.reset();
  if (!played || !isLoop.Value() || !stopOnExit.Value()) return;
  if (EXAudioCtrl* ctrl = m_EXAudioCtrl.Get()) ctrl->StopLoopSound(played);
}

void EXAudioStop::OnEnter() {
  if (Zarn::ZRAudioManager* manager = Zarn::ZRAudioManager::SP()) manager->StopSound(audioClip.Value());
  Finish();
}

void ExPlaySound::OnEnter() {
  if (Zarn::ZRAudioManager* manager = Zarn::ZRAudioManager::SP()) manager->PlaySound(clipName.Value(), isLoop.Value());
  Finish();
}

void ExStopSound::OnEnter() {
  if (Zarn::ZRAudioManager* manager = Zarn::ZRAudioManager::SP()) manager->StopSound(clipName.Value());
  Finish();
}
