#include "engine/audio/audio_device.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstddef>
#include <vector>

#include "engine/core/log.h"

namespace engine {

namespace {

constexpr int kFrequency = 44100;
constexpr int kOutputChannels = 2;
constexpr int kBufferFrames = 1024;
constexpr int kInitialMixerChannels = 16;

struct DeviceState {
  bool tried = false;
  bool open = false;
  std::vector<const void*> owners;  // per mixer channel: the source playing on it
};

DeviceState& State() {
  static DeviceState s;
  return s;
}

}  // namespace

bool AudioDevice::Open() {
  DeviceState& s = State();
  if (s.tried) return s.open;
  s.tried = true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log::Infof("No audio device ({}); sound is off", SDL_GetError());
    return false;
  }
  // Without the OGG decoder WAV clips still play; OGG clips then fail to load
  // with the mixer's own message.
  Mix_Init(MIX_INIT_OGG);
  if (Mix_OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, kOutputChannels, kBufferFrames) != 0) {
    Log::Infof("Cannot open the audio device ({}); sound is off", Mix_GetError());
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  s.owners.assign(static_cast<std::size_t>(Mix_AllocateChannels(kInitialMixerChannels)), nullptr);
  s.open = true;
  return true;
}

bool AudioDevice::IsOpen() { return State().open; }

int AudioDevice::Acquire(const void* owner) {
  if (!Open()) return -1;
  std::vector<const void*>& owners = State().owners;
  for (std::size_t i = 0; i < owners.size(); ++i) {
    if (!owners[i]) {
      owners[i] = owner;
      return static_cast<int>(i);
    }
  }
  const std::size_t first = owners.size();
  const int grown = Mix_AllocateChannels(static_cast<int>(first * 2 + 1));
  owners.resize(static_cast<std::size_t>(grown), nullptr);
  if (owners.size() <= first) return -1;
  owners[first] = owner;
  return static_cast<int>(first);
}

void AudioDevice::Release(int channel, const void* owner) {
  std::vector<const void*>& owners = State().owners;
  if (channel < 0 || static_cast<std::size_t>(channel) >= owners.size()) return;
  if (owners[static_cast<std::size_t>(channel)] != owner) return;
  Mix_HaltChannel(channel);
  owners[static_cast<std::size_t>(channel)] = nullptr;
}

int AudioDevice::ChannelsInUse() {
  int n = 0;
  for (const void* o : State().owners) n += o != nullptr;
  return n;
}

}  // namespace engine
