#pragma once
// Writes small PCM WAV files for audio tests: silence or a sine tone.

#include <cmath>
#include <cstdint>
#include <string>

namespace testing_support {

struct WavSpec {
  float seconds = 1.0f;
  int frequency = 8000;
  int channels = 1;
  int bits = 16;     // 8 or 16
  float toneHz = 0;  // 0: silence
};

inline std::string MakeWav(const WavSpec& w) {
  const int bytesPerSample = w.bits / 8;
  const auto frames = static_cast<std::uint32_t>(std::lround(static_cast<double>(w.seconds) * w.frequency));
  const std::uint32_t dataSize = frames * static_cast<std::uint32_t>(w.channels * bytesPerSample);
  std::string out;
  auto u32 = [&out](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
  };
  auto u16 = [&out](std::uint32_t v) {
    for (int i = 0; i < 2; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
  };
  out += "RIFF";
  u32(36 + dataSize);
  out += "WAVEfmt ";
  u32(16);
  u16(1);  // PCM
  u16(static_cast<std::uint32_t>(w.channels));
  u32(static_cast<std::uint32_t>(w.frequency));
  u32(static_cast<std::uint32_t>(w.frequency * w.channels * bytesPerSample));
  u16(static_cast<std::uint32_t>(w.channels * bytesPerSample));
  u16(static_cast<std::uint32_t>(w.bits));
  out += "data";
  u32(dataSize);
  for (std::uint32_t i = 0; i < frames; ++i) {
    const double v = w.toneHz > 0 ? 0.3 * std::sin(2 * 3.14159265358979 * w.toneHz * i / w.frequency) : 0.0;
    for (int c = 0; c < w.channels; ++c) {
      if (w.bits == 8) {
        out.push_back(static_cast<char>(128 + static_cast<int>(v * 127)));
      } else {
        u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(v * 32767)));
      }
    }
  }
  return out;
}

}  // namespace testing_support
