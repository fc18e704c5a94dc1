#pragma once
// Plays an audio clip from a scene object.
//
// The play cursor runs in game time: it is advanced by the frame's scaled
// delta once per frame (after the routines), starting with the frame after
// the one in which Play() was called. A source that does not loop stops
// being isPlaying() in the frame its cursor reaches the clip's length; a
// looping one wraps around. The mixer only outputs the sound, so a run
// without an audio device behaves exactly the same, silently.
//
// A source with playOnAwake plays when it is enabled; disabling or destroying
// a source stops it.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/game_object.h"

namespace engine {

class Engine;
class TypeRegistry;
class AudioSource;

// Advances the play cursors of the engine's playing sources in a frame hook.
class AudioSystem {
 public:
  explicit AudioSystem(Engine& engine);
  ~AudioSystem();
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  // The current engine's audio system.
  static AudioSystem& Of();

  std::size_t playingCount() const;

 private:
  friend class AudioSource;
  void Add(AudioSource* source);
  void Remove(AudioSource* source);
  void Advance(float dt);

  Engine& m_Engine;
  int m_Hook = 0;
  std::vector<AudioSource*> m_Playing;  // entries become null while the walk runs
  int m_Walking = 0;
};

class AudioSource : public Component {
 public:
  ~AudioSource() override;

  const std::shared_ptr<AudioClip>& clip() const { return m_Clip; }
  // A new clip stops the source.
  void SetClip(std::shared_ptr<AudioClip> clip);
  // The cursor follows a change at once; a mixer channel that is already
  // playing keeps its looping until the next Play().
  bool loop() const { return m_Loop; }
  void SetLoop(bool loop) { m_Loop = loop; }
  float volume() const { return m_Volume; }
  // Clamped to 0..1.
  void SetVolume(float volume);
  bool mute() const { return m_Mute; }
  void SetMute(bool mute);
  bool playOnAwake() const { return m_PlayOnAwake; }
  void SetPlayOnAwake(bool playOnAwake) { m_PlayOnAwake = playOnAwake; }

  // Playing and not paused.
  bool isPlaying() const { return m_Playing && !m_Paused; }
  bool isPaused() const { return m_Playing && m_Paused; }
  // Seconds into the clip; 0 when stopped.
  float time() const { return m_Time; }
  // Moves the cursor (clamped to the clip); the mixer's output is not moved.
  void SetTime(float seconds);

  // Plays the clip from its start (restarting it when it is playing). Does
  // nothing without a clip or while the source is not active and enabled.
  void Play();
  void Stop();
  void Pause();
  void UnPause();

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class AudioSystem;
  void Advance(float dt);
  void ApplyVolume();
  void ReleaseChannel();

  std::shared_ptr<AudioClip> m_Clip;
  bool m_Loop = false;
  float m_Volume = 1;
  bool m_Mute = false;
  bool m_PlayOnAwake = true;

  bool m_Playing = false;
  bool m_Paused = false;
  float m_Time = 0;
  std::uint64_t m_StartFrame = 0;
  int m_Channel = -1;
  AudioSystem* m_System = nullptr;
};

// Registers AudioSource and its fields.
void RegisterAudioTypes(TypeRegistry& r);

}  // namespace engine
