#pragma once
// Sounds of one level object, played through the audio manager. The object
// remembers the clips it is looping and stops them when it is disabled, for
// example when its scene unloads.

#include <memory>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/game_object.h"

class EXAudioCtrl : public engine::Component {
 public:
  std::vector<std::shared_ptr<engine::AudioClip>> m_loops;

  // Plays now, or after `delayTime` seconds of game time.
  void PlaySoundFSMAction(std::shared_ptr<engine::AudioClip> audioClip, float delayTime, bool loop);
  void PlaySound(std::shared_ptr<engine::AudioClip> audioClip);
  void PlayLoopSound(std::shared_ptr<engine::AudioClip> audioClip);
  void StopLoopSound(std::shared_ptr<engine::AudioClip> audioClip);

  void OnCreate() override;
  void OnDisable() override;

 private:
  void playSound(const std::shared_ptr<engine::AudioClip>& audioClip, bool loop);
  engine::Routine PlayLater(std::shared_ptr<engine::AudioClip> audioClip, float delayTime, bool loop);
};
