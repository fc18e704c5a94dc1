#include "engine/audio/audio_clip.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <stdexcept>

#include "engine/audio/audio_device.h"
#include "engine/core/resources.h"

namespace engine {

namespace {

struct Decoded {
  int frequency = 0;
  int channels = 0;
  std::int64_t samples = 0;
};

std::uint64_t ReadLE(const std::string& b, std::size_t at, int bytes) {
  std::uint64_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<std::size_t>(i)]);
  return v;
}

Decoded ReadWav(const std::filesystem::path& file) {
  SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb");
  if (!rw) throw std::runtime_error(std::string("cannot open: ") + SDL_GetError());
  SDL_AudioSpec spec{};
  Uint8* buffer = nullptr;
  Uint32 length = 0;
  if (!SDL_LoadWAV_RW(rw, 1, &spec, &buffer, &length))
    throw std::runtime_error(std::string("not a readable WAV file: ") + SDL_GetError());
  SDL_FreeWAV(buffer);
  const int frameBytes = static_cast<int>(SDL_AUDIO_BITSIZE(spec.format) / 8) * spec.channels;
  if (frameBytes <= 0 || spec.freq <= 0) throw std::runtime_error("WAV file without a usable sample format");
  return {spec.freq, spec.channels, static_cast<std::int64_t>(length / static_cast<Uint32>(frameBytes))};
}

// The length of an Ogg stream is the granule position of its last page: for
// Vorbis the sample frames at the stream's rate, for Opus frames at 48 kHz
// including the encoder's pre-skip.
Decoded ReadOgg(const std::filesystem::path& file) {
  const std::string b = Resources::ReadFile(file);
  Decoded d;
  std::int64_t preSkip = 0;
  std::int64_t lastGranule = 0;
  std::uint32_t serial = 0;
  bool first = true;
  std::size_t pos = 0;
  if (b.size() < 4 || b.compare(0, 4, "OggS") != 0) throw std::runtime_error("not an Ogg file");
  while (pos < b.size()) {
    if (b.size() - pos < 27 || b.compare(pos, 4, "OggS") != 0)
      throw std::runtime_error("broken Ogg page at byte " + std::to_string(pos));
    const std::size_t segments = static_cast<unsigned char>(b[pos + 26]);
    if (b.size() - pos < 27 + segments) throw std::runtime_error("truncated Ogg page at byte " + std::to_string(pos));
    std::size_t bodySize = 0;
    for (std::size_t i = 0; i < segments; ++i) bodySize += static_cast<unsigned char>(b[pos + 27 + i]);
    const std::size_t body = pos + 27 + segments;
    if (b.size() - body < bodySize) throw std::runtime_error("truncated Ogg page at byte " + std::to_string(pos));
    const auto granule = static_cast<std::int64_t>(ReadLE(b, pos + 6, 8));
    const auto pageSerial = static_cast<std::uint32_t>(ReadLE(b, pos + 14, 4));
    if (first) {
      first = false;
      serial = pageSerial;
      if (bodySize >= 16 && b[body] == 1 && b.compare(body + 1, 6, "vorbis") == 0) {
        d.channels = static_cast<unsigned char>(b[body + 11]);
        d.frequency = static_cast<int>(ReadLE(b, body + 12, 4));
      } else if (bodySize >= 19 && b.compare(body, 8, "OpusHead") == 0) {
        d.channels = static_cast<unsigned char>(b[body + 9]);
        preSkip = static_cast<std::int64_t>(ReadLE(b, body + 10, 2));
        d.frequency = 48000;
      } else {
        throw std::runtime_error("Ogg stream is neither Vorbis nor Opus");
      }
      if (d.frequency <= 0 || d.channels <= 0) throw std::runtime_error("Ogg stream without a sample rate");
    }
    // -1: no packet ends on this page.
    if (pageSerial == serial && granule != -1) lastGranule = granule;
    pos = body + bodySize;
  }
  d.samples = std::max<std::int64_t>(0, lastGranule - preSkip);
  return d;
}

}  // namespace

// The mixer converts a sound to the device's format in a buffer sized for the
// conversion's widest step (a 22 kHz mono file resampled to 44 kHz stereo
// gets four times the converted length), and keeps that whole buffer. Only
// the converted samples are needed; the rest goes back.
void TrimChunk(Mix_Chunk& chunk) {
  if (!chunk.allocated || !chunk.abuf || chunk.alen == 0) return;
  if (void* trimmed = SDL_realloc(chunk.abuf, chunk.alen)) chunk.abuf = static_cast<Uint8*>(trimmed);
}

namespace {

std::string LowerExtension(const std::filesystem::path& file) {
  std::string ext = file.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  return ext;
}

}  // namespace

AudioClip::AudioClip(std::string name, float lengthSeconds, int frequency, int channels)
    : m_Name(std::move(name)),
      m_Length(std::max(0.0f, lengthSeconds)),
      m_Frequency(frequency),
      m_Channels(channels),
      m_Samples(static_cast<std::int64_t>(static_cast<double>(m_Length) * frequency)) {}

AudioClip::~AudioClip() {
  // Mix_FreeChunk halts every channel still playing it.
  if (m_Chunk) Mix_FreeChunk(m_Chunk);
}

std::shared_ptr<AudioClip> AudioClip::LoadFile(const std::filesystem::path& file, std::string name) {
  const std::string ext = LowerExtension(file);
  Decoded d;
  if (ext == ".wav") {
    d = ReadWav(file);
  } else if (ext == ".ogg") {
    d = ReadOgg(file);
  } else {
    throw std::runtime_error("unsupported audio file type '" + ext + "' (use .wav or .ogg)");
  }
  std::shared_ptr<AudioClip> clip(new AudioClip());
  clip->m_Name = std::move(name);
  clip->m_Frequency = d.frequency;
  clip->m_Channels = d.channels;
  clip->m_Samples = d.samples;
  clip->m_Length = static_cast<float>(static_cast<double>(d.samples) / d.frequency);
  if (AudioDevice::Open()) {
    clip->m_Chunk = Mix_LoadWAV_RW(SDL_RWFromFile(file.c_str(), "rb"), 1);
    if (!clip->m_Chunk) throw std::runtime_error(std::string("cannot decode: ") + Mix_GetError());
    TrimChunk(*clip->m_Chunk);
  }
  return clip;
}

void RegisterAudioResources(Resources& resources) {
  resources.RegisterLoader<AudioClip>({".ogg", ".wav"}, [](const std::filesystem::path& file, const std::string& path) {
    return AudioClip::LoadFile(file, std::filesystem::path(path).filename().string());
  });
}

}  // namespace engine
