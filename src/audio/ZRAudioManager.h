#pragma once
// The framework's audio service: one background music track and any number
// of sounds, with music and sound volumes as percentages (0..100) that reach
// the audio sources multiplied by 0.01.
//
// Every playing sound has its own audio source on the root object given at
// creation (the director's root, kept for the whole run). Looping sounds are
// kept by name (the part of their path after the last "/") so that they can
// be stopped and follow the sound volume; one-shots play out by themselves.
// Update(), called once per frame by the director's loop, collects the
// sounds that have finished.
//
// Paths are relative to ZRBaseAudio::kResourceFolder ("Sounds/").

#include <memory>
#include <string>
#include <unordered_map>

#include "audio/ZRBaseAudio.h"
#include "engine/core/game_object.h"

namespace engine {
class TypeRegistry;
}

namespace Zarn {

class ZRAudioManager {
 public:
  // The instance made by the director's boot; nullptr before it.
  static ZRAudioManager* SP();
  // Makes the instance on `root` (replacing an earlier one) and returns it.
  static ZRAudioManager* Create(engine::GameObject& root);

  explicit ZRAudioManager(engine::GameObject& root);
  ~ZRAudioManager();
  ZRAudioManager(const ZRAudioManager&) = delete;
  ZRAudioManager& operator=(const ZRAudioManager&) = delete;

  int MusicVolume() const { return m_musicVolume; }
  // Clamped to 0..100; an unchanged value does nothing.
  void SetMusicVolume(int volume);
  int SoundVolume() const { return m_soundVolume; }
  // Clamped to 0..100; re-levels the looping sounds, not the one-shots.
  void SetSoundVolume(int volume);

  // Plays `file` as the music; the same track keeps playing uninterrupted.
  void PlayMusic(const std::string& file);
  // Stops the music when `file` names the current track (its path or name).
  void StopMusic(const std::string& file);

  void PlaySound(const std::string& file, bool loop);
  void PlaySound(const std::shared_ptr<engine::AudioClip>& clip, bool loop);
  // Stops a looping sound by name; one-shots cannot be stopped.
  void StopSound(const std::string& file);
  void StopSound(const std::shared_ptr<engine::AudioClip>& clip);
  void StopAllSound();

  // Collects finished sounds: a one-shot in the first frame after it stops
  // playing, a stopped loop in the frame after it was stopped.
  void Update();

  engine::GameObject* AudioRoot() const { return m_audioRoot.Get(); }

  // For tools and tests: the music record, the head of the list of live
  // sounds, and the looping sounds by name.
  ZRBaseAudio* Music() const { return m_music.get(); }
  ZRBaseAudio* Lists() const { return m_lists.get(); }
  const std::unordered_map<std::string, ZRBaseAudio*>& SoundDic() const { return m_soundDic; }

 private:
  void PlaySound(std::unique_ptr<ZRBaseAudio> sound);
  void StopSoundByName(const std::string& name);

  std::unique_ptr<ZRBaseAudio> m_music;
  std::unordered_map<std::string, ZRBaseAudio*> m_soundDic;  // looping sounds; owned by the list
  engine::WeakRef<engine::GameObject> m_audioRoot;
  int m_musicVolume = 100;
  int m_soundVolume = 100;
  std::unique_ptr<ZRBaseAudio> m_lists;
};

// Registers the audio layer's components (ZRAudioSource, EXAudioCtrl,
// GnStepChangeSoundValue, GnDisAudio) and the engine's AudioSource.
void RegisterAudioLayerTypes(engine::TypeRegistry& r);
// Registers the audio clip and sprite atlas loaders.
void RegisterAudioLayerResources(engine::Resources& resources);

}  // namespace Zarn
