#pragma once
// One playing music track or sound of the audio manager: an audio source on
// the manager's root object with its clip, linked into the manager's list of
// live sounds.
//
// Paths are resource paths below ZRBaseAudio::kResourceFolder, so the music
// "bgm" is the file "Sounds/bgm.ogg" or "Sounds/bgm.wav" below the resource
// root.

#include <memory>
#include <string>
#include <string_view>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/object.h"

namespace Zarn {

class ZRBaseAudio {
 public:
  static constexpr std::string_view kResourceFolder = "Sounds/";

  // A looping record for the music at `file`.
  static std::unique_ptr<ZRBaseAudio> CreateBGMusic(const std::string& file);
  // Re-initialises `sound` as a looping record for `file`, keeping its source.
  static ZRBaseAudio* ChangeBGMusic(ZRBaseAudio* sound, const std::string& file);
  static std::unique_ptr<ZRBaseAudio> CreateBGSound(const std::string& file, bool loop, bool playOnAwake);
  static std::unique_ptr<ZRBaseAudio> CreateBGSound(std::shared_ptr<engine::AudioClip> audioClip,
                                                    const std::string& file, bool loop, bool playOnAwake);
  ~ZRBaseAudio();

  // A looping sound is finished once it has been stopped (marked deleted); a
  // one-shot once it is no longer playing. A record that cannot play (no
  // clip, or its source is gone) is always finished.
  bool IsDelete() const;
  void SetIsDelete(bool isDelete) { m_isDelete = isDelete; }
  // The source's volume, 0..1 (0 without a source).
  float Volume() const;
  void SetVolume(float volume);
  const std::string& File() const { return m_file; }
  const std::string& Name() const { return m_name; }
  engine::AudioSource* AudioSource() const { return m_AudioSource.Get(); }
  const std::shared_ptr<engine::AudioClip>& Asset() const { return m_asset; }

  void Play();
  void Stop();
  // Stops and removes the source. Called once the record is unlinked: the
  // rest of the list it owned must have been taken from Next before.
  void Destroy();

  // The manager's list, newest first; each record owns the ones after it.
  std::unique_ptr<ZRBaseAudio> Next;
  ZRBaseAudio* Prev = nullptr;

 private:
  ZRBaseAudio() = default;
  void Init(const std::string& file, bool loop, bool playOnAwake);
  void Init(std::shared_ptr<engine::AudioClip> clip, const std::string& file, bool loop, bool playOnAwake);

  engine::WeakRef<engine::AudioSource> m_AudioSource;
  std::shared_ptr<engine::AudioClip> m_asset;
  std::string m_file;
  std::string m_name;
  bool m_isDelete = false;
};

}  // namespace Zarn
