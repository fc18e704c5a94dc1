#include "audio/EXAudioCtrl.h"

#include <algorithm>

#include "audio/ZRAudioManager.h"

void EXAudioCtrl::OnCreate() { m_loops.reserve(2); }

void EXAudioCtrl::PlaySoundFSMAction(std::shared_ptr<engine::AudioClip> audioClip, float delayTime, bool loop) {
  if (delayTime <= 0.00001f) {
    playSound(audioClip, loop);
  } else {
    StartRoutine(PlayLater(std::move(audioClip), delayTime, loop));
  }
}

engine::Routine EXAudioCtrl::PlayLater(std::shared_ptr<engine::AudioClip> audioClip, float delayTime, bool loop) {
  co_await engine::WaitForSeconds{delayTime};
  playSound(audioClip, loop);
}

void EXAudioCtrl::playSound(const std::shared_ptr<engine::AudioClip>& audioClip, bool loop) {
  if (loop && std::find(m_loops.begin(), m_loops.end(), audioClip) != m_loops.end()) return;
  if (Zarn::ZRAudioManager* manager = Zarn::ZRAudioManager::SP()) manager->PlaySound(audioClip, loop);
  if (loop) m_loops.push_back(audioClip);
}

void EXAudioCtrl::PlaySound(std::shared_ptr<engine::AudioClip> audioClip) { playSound(audioClip, false); }

void EXAudioCtrl::PlayLoopSound(std::shared_ptr<engine::AudioClip> audioClip) { playSound(audioClip, true); }

void EXAudioCtrl::StopLoopSound(std::shared_ptr<engine::AudioClip> audioClip) {
  if (Zarn::ZRAudioManager* manager = Zarn::ZRAudioManager::SP()) manager->StopSound(audioClip);
  if (auto it = std::find(m_loops.begin(), m_loops.end(), audioClip); it != m_loops.end()) m_loops.erase(it);
}

void EXAudioCtrl::OnDisable() {
  Zarn::ZRAudioManager* manager = Zarn::ZRAudioManager::SP();
  if (manager)
    for (auto it = m_loops.rbegin(); it != m_loops.rend(); ++it) manager->StopSound(*it);
  m_loops.clear();
}
