#include "audio/ZRBaseAudio.h"

#include "audio/ZRAudioManager.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace Zarn {

namespace {

std::shared_ptr<engine::AudioClip> LoadClip(const std::string& file) {
  engine::Engine* eng = engine::Engine::TryCurrent();
  if (!eng) return nullptr;
  engine::Resources& res = eng->resources();
  if (!res.HasLoader<engine::AudioClip>()) engine::RegisterAudioResources(res);
  const std::string path = std::string(ZRBaseAudio::kResourceFolder) + file;
  auto clip = res.Load<engine::AudioClip>(path);
  // A bad file is reported by the loader; a missing one only here.
  if (!clip && res.lastError().rfind("no resource", 0) == 0) engine::Log::Warningf("No sound '{}'", path);
  return clip;
}

}  // namespace

std::unique_ptr<ZRBaseAudio> ZRBaseAudio::CreateBGMusic(const std::string& file) {
  std::unique_ptr<ZRBaseAudio> sound(new ZRBaseAudio());
  sound->Init(file, true, false);
  return sound;
}

ZRBaseAudio* ZRBaseAudio::ChangeBGMusic(ZRBaseAudio* sound, const std::string& file) {
  sound->Init(file, true, false);
  return sound;
}

std::unique_ptr<ZRBaseAudio> ZRBaseAudio::CreateBGSound(const std::string& file, bool loop, bool playOnAwake) {
  std::unique_ptr<ZRBaseAudio> sound(new ZRBaseAudio());
  sound->Init(file, loop, playOnAwake);
  return sound;
}

std::unique_ptr<ZRBaseAudio> ZRBaseAudio::CreateBGSound(std::shared_ptr<engine::AudioClip> audioClip,
                                                        const std::string& file, bool loop, bool playOnAwake) {
  std::unique_ptr<ZRBaseAudio> sound(new ZRBaseAudio());
  sound->Init(std::move(audioClip), file, loop, playOnAwake);
  return sound;
}

ZRBaseAudio::~ZRBaseAudio() {
  // Unwinds the rest of the list iteratively: a long list must not recurse.
  std::unique_ptr<ZRBaseAudio> rest = std::move(Next);
  while (rest) rest = std::move(rest->Next);
}

void ZRBaseAudio::Init(const std::string& file, bool loop, bool playOnAwake) {
  std::shared_ptr<engine::AudioClip> clip = LoadClip(file);
  Init(clip, file, loop, playOnAwake);
  m_asset = std::move(clip);
}

void ZRBaseAudio::Init(std::shared_ptr<engine::AudioClip> clip, const std::string& file, bool loop, bool playOnAwake) {
  if (!m_AudioSource) {
    ZRAudioManager* manager = ZRAudioManager::SP();
    engine::GameObject* root = manager ? manager->AudioRoot() : nullptr;
    if (root && !root->IsBeingDestroyed()) m_AudioSource = &root->AddComponent<engine::AudioSource>();
  }
  m_file = file;
  m_asset.reset();
  m_name = clip ? clip->name() : std::string();
  if (engine::AudioSource* source = m_AudioSource.Get()) {
    source->SetLoop(loop);
    source->SetPlayOnAwake(playOnAwake);
    source->SetClip(std::move(clip));
  }
}

bool ZRBaseAudio::IsDelete() const {
  const engine::AudioSource* source = m_AudioSource.Get();
  if (!source || !source->clip()) return true;
  if (source->loop()) return m_isDelete;
  return !source->isPlaying();
}

float ZRBaseAudio::Volume() const {
  const engine::AudioSource* source = m_AudioSource.Get();
  return source ? source->volume() : 0.0f;
}

void ZRBaseAudio::SetVolume(float volume) {
  if (engine::AudioSource* source = m_AudioSource.Get()) source->SetVolume(volume);
}

void ZRBaseAudio::Play() {
  if (engine::AudioSource* source = m_AudioSource.Get()) source->Play();
}

void ZRBaseAudio::Stop() {
  if (engine::AudioSource* source = m_AudioSource.Get()) source->Stop();
}

void ZRBaseAudio::Destroy() {
  if (engine::AudioSource* source = m_AudioSource.Get()) {
    source->Stop();
    engine::Destroy(source);
  }
  Next.reset();
  Prev = nullptr;
  m_AudioSource.Reset();
  m_asset.reset();
}

}  // namespace Zarn
