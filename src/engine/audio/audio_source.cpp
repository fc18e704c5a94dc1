#include "engine/audio/audio_source.h"

#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_device.h"
#include "engine/core/engine.h"
#include "engine/core/type_registry.h"

namespace engine {

// ---- AudioSystem ---------------------------------------------------------------

AudioSystem::AudioSystem(Engine& engine) : m_Engine(engine) {
  m_Hook = engine.AddHook(Engine::Phase::Tweens, [this] { Advance(m_Engine.time().deltaTime); });
}

// The hook goes with the engine that owns this system; the sources are gone
// by then (systems outlive the scene objects).
AudioSystem::~AudioSystem() = default;

AudioSystem& AudioSystem::Of() { return Engine::Current().GetSystem<AudioSystem>(); }

std::size_t AudioSystem::playingCount() const {
  return static_cast<std::size_t>(std::count_if(m_Playing.begin(), m_Playing.end(), [](auto* s) { return s; }));
}

void AudioSystem::Add(AudioSource* source) {
  if (std::find(m_Playing.begin(), m_Playing.end(), source) == m_Playing.end()) m_Playing.push_back(source);
}

void AudioSystem::Remove(AudioSource* source) {
  auto it = std::find(m_Playing.begin(), m_Playing.end(), source);
  if (it == m_Playing.end()) return;
  if (m_Walking > 0) {
    *it = nullptr;
  } else {
    m_Playing.erase(it);
  }
}

void AudioSystem::Advance(float dt) {
  ++m_Walking;
  // Sources started during the walk join it; they skip this frame anyway.
  for (std::size_t i = 0; i < m_Playing.size(); ++i)
    if (AudioSource* s = m_Playing[i]) s->Advance(dt);
  --m_Walking;
  if (m_Walking == 0) std::erase(m_Playing, nullptr);
}

// ---- AudioSource ---------------------------------------------------------------

AudioSource::~AudioSource() {
  ReleaseChannel();
  if (m_System) m_System->Remove(this);
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
  if (clip == m_Clip) return;
  Stop();
  m_Clip = std::move(clip);
}

void AudioSource::SetVolume(float volume) {
  m_Volume = std::clamp(std::isnan(volume) ? 0.0f : volume, 0.0f, 1.0f);
  ApplyVolume();
}

void AudioSource::SetMute(bool mute) {
  m_Mute = mute;
  ApplyVolume();
}

void AudioSource::SetTime(float seconds) {
  const float length = m_Clip ? m_Clip->length() : 0.0f;
  m_Time = std::clamp(std::isnan(seconds) ? 0.0f : seconds, 0.0f, length);
}

void AudioSource::Play() {
  if (!m_Clip || !IsActiveAndEnabled() || IsBeingDestroyed()) return;
  Engine& engine = Engine::Current();
  ReleaseChannel();
  m_Playing = true;
  m_Paused = false;
  m_Time = 0;
  m_StartFrame = engine.frameCount();
  if (!m_System) m_System = &engine.GetSystem<AudioSystem>();
  m_System->Add(this);
  if (Mix_Chunk* chunk = m_Clip->chunk()) {
    m_Channel = AudioDevice::Acquire(this);
    if (m_Channel >= 0) {
      ApplyVolume();
      if (Mix_PlayChannel(m_Channel, chunk, m_Loop ? -1 : 0) < 0) ReleaseChannel();
    }
  }
}

void AudioSource::Stop() {
  ReleaseChannel();
  m_Playing = false;
  m_Paused = false;
  m_Time = 0;
  if (m_System) m_System->Remove(this);
}

void AudioSource::Pause() {
  if (!m_Playing || m_Paused) return;
  m_Paused = true;
  if (m_Channel >= 0) Mix_Pause(m_Channel);
}

void AudioSource::UnPause() {
  if (!m_Playing || !m_Paused) return;
  m_Paused = false;
  if (m_Channel >= 0) Mix_Resume(m_Channel);
}

void AudioSource::OnEnable() {
  if (m_PlayOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { Stop(); }

void AudioSource::Advance(float dt) {
  if (!m_Playing || m_Paused || !m_Clip) return;
  if (m_System && m_System->m_Engine.frameCount() == m_StartFrame) return;  // started in this frame
  m_Time += dt;
  const float length = m_Clip->length();
  if (m_Time < length) return;
  if (m_Loop && length > 0) {
    m_Time = std::fmod(m_Time, length);
  } else if (m_Loop) {
    m_Time = 0;
  } else {
    Stop();
  }
}

void AudioSource::ApplyVolume() {
  if (m_Channel < 0) return;
  Mix_Volume(m_Channel, m_Mute ? 0 : static_cast<int>(std::lround(m_Volume * MIX_MAX_VOLUME)));
}

void AudioSource::ReleaseChannel() {
  if (m_Channel < 0) return;
  AudioDevice::Release(m_Channel, this);
  m_Channel = -1;
}

// ---- registration ---------------------------------------------------------------

void RegisterAudioTypes(TypeRegistry& r) {
  r.Register<AudioSource, Component>("AudioSource")
      .Property("clip", &AudioSource::SetClip)
      .Property("loop", &AudioSource::SetLoop)
      .Property("volume", &AudioSource::SetVolume)
      .Property("mute", &AudioSource::SetMute)
      .Property("playOnAwake", &AudioSource::SetPlayOnAwake)
      .Method("Play", &AudioSource::Play)
      .Method("Stop", &AudioSource::Stop)
      .Method("Pause", &AudioSource::Pause)
      .Method("UnPause", &AudioSource::UnPause);
}

}  // namespace engine
