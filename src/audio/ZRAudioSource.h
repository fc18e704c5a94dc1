#pragma once
// A sound placed in templates: plays its clip through the audio manager, so
// that it follows the sound volume and, when looping, can be stopped by name.

#include <memory>

#include "engine/audio/audio_clip.h"
#include "engine/core/game_object.h"

namespace Zarn {

class ZRAudioSource : public engine::Component {
 public:
  std::shared_ptr<engine::AudioClip> m_AudioClip;
  bool m_Loop = false;

  void Play();
  // Only a looping sound can be stopped.
  void Stop();
};

}  // namespace Zarn
