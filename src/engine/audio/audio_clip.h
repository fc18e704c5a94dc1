#pragma once
// Audio clips: decoded sound loaded from a WAV or OGG (Vorbis or Opus) file.
//
// A clip always knows its length, read from the file's own decoded data, so
// that play cursors kept in game time work the same with or without an audio
// device. The samples for the mixer are only decoded when the audio device is
// open; without one a clip is silent but otherwise complete.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

struct Mix_Chunk;

namespace engine {

class Resources;

class AudioClip {
 public:
  // A clip without sound data (placeholders and tests); `lengthSeconds` is
  // clamped to zero or more.
  AudioClip(std::string name, float lengthSeconds, int frequency = 44100, int channels = 1);
  ~AudioClip();
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  // Decodes a .wav or .ogg file; throws std::runtime_error with the problem.
  static std::shared_ptr<AudioClip> LoadFile(const std::filesystem::path& file, std::string name);

  const std::string& name() const { return m_Name; }
  float length() const { return m_Length; }
  int frequency() const { return m_Frequency; }
  int channels() const { return m_Channels; }
  // Sample frames (one sample per channel) in the file's own rate.
  std::int64_t samples() const { return m_Samples; }
  // The mixer's copy of the sound; null while no audio device is open.
  Mix_Chunk* chunk() const { return m_Chunk; }

 private:
  AudioClip() = default;

  std::string m_Name;
  float m_Length = 0;
  int m_Frequency = 0;
  int m_Channels = 0;
  std::int64_t m_Samples = 0;
  Mix_Chunk* m_Chunk = nullptr;
};

// Registers the audio clip loader (.ogg, .wav).
void RegisterAudioResources(Resources& resources);

// Shrinks a loaded chunk's sample buffer to the samples it holds (the mixer
// leaves room for its conversion's widest step). A chunk that does not own
// its buffer is left alone.
void TrimChunk(Mix_Chunk& chunk);

}  // namespace engine
