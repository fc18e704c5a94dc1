#include "audio/ZRAudioManager.h"

#include <algorithm>

namespace Zarn {

namespace {

std::unique_ptr<ZRAudioManager>& Instance() {
  static std::unique_ptr<ZRAudioManager> instance;
  return instance;
}

std::string NameOf(const std::string& file) {
  std::size_t slash = file.rfind('/');
  return slash == std::string::npos ? file : file.substr(slash + 1);
}

float Fraction(int percent) { return static_cast<float>(percent) * 0.01f; }

}  // namespace

ZRAudioManager* ZRAudioManager::SP() { return Instance().get(); }

ZRAudioManager* ZRAudioManager::Create(engine::GameObject& root) {
  Instance().reset();
  Instance() = std::make_unique<ZRAudioManager>(root);
  return Instance().get();
}

ZRAudioManager::ZRAudioManager(engine::GameObject& root) : m_audioRoot(&root) { m_soundDic.reserve(16); }

ZRAudioManager::~ZRAudioManager() {
  m_soundDic.clear();
  if (m_music) m_music->Destroy();
  while (m_lists) {
    std::unique_ptr<ZRBaseAudio> next = std::move(m_lists->Next);
    m_lists->Destroy();
    m_lists = std::move(next);
  }
}

void ZRAudioManager::SetMusicVolume(int volume) {
  volume = std::clamp(volume, 0, 100);
  if (volume == m_musicVolume) return;
  m_musicVolume = volume;
  if (m_music) m_music->SetVolume(Fraction(m_musicVolume));
}

void ZRAudioManager::SetSoundVolume(int volume) {
  volume = std::clamp(volume, 0, 100);
  if (volume == m_soundVolume) return;
  m_soundVolume = volume;
  for (auto& [name, sound] : m_soundDic) sound->SetVolume(Fraction(m_soundVolume));
}

void ZRAudioManager::PlayMusic(const std::string& file) {
  if (file.empty()) return;
  if (m_music) {
    if (m_music->File() == file) {
      // Only a track stopped through StopMusic starts again.
      const engine::AudioSource* source = m_music->AudioSource();
      if (!source || source->isPlaying()) return;
    } else {
      ZRBaseAudio::ChangeBGMusic(m_music.get(), file);
    }
  } else {
    m_music = ZRBaseAudio::CreateBGMusic(file);
  }
  m_music->SetVolume(Fraction(m_musicVolume));
  m_music->Play();
}

void ZRAudioManager::StopMusic(const std::string& file) {
  if (!m_music || file.empty()) return;
  if (file == m_music->File() || file == m_music->Name()) m_music->Stop();
}

void ZRAudioManager::PlaySound(const std::string& file, bool loop) {
  if (file.empty()) return;
  if (loop) {
    std::string name = NameOf(file);
    if (m_soundDic.contains(name)) return;
    // Made even at volume 0, so that raising the volume makes it heard.
    std::unique_ptr<ZRBaseAudio> sound = ZRBaseAudio::CreateBGSound(file, true, false);
    m_soundDic.emplace(std::move(name), sound.get());
    PlaySound(std::move(sound));
  } else {
    if (m_soundVolume == 0) return;
    PlaySound(ZRBaseAudio::CreateBGSound(file, false, false));
  }
}

void ZRAudioManager::PlaySound(const std::shared_ptr<engine::AudioClip>& clip, bool loop) {
  if (!clip) return;
  if (loop) {
    if (m_soundDic.contains(clip->name())) return;
    std::unique_ptr<ZRBaseAudio> sound = ZRBaseAudio::CreateBGSound(clip, "", true, false);
    m_soundDic.emplace(clip->name(), sound.get());
    PlaySound(std::move(sound));
  } else {
    if (m_soundVolume == 0) return;
    PlaySound(ZRBaseAudio::CreateBGSound(clip, "", false, false));
  }
}

void ZRAudioManager::PlaySound(std::unique_ptr<ZRBaseAudio> sound) {
  sound->Play();
  sound->SetVolume(Fraction(m_soundVolume));
  if (m_lists) m_lists->Prev = sound.get();
  sound->Next = std::move(m_lists);
  m_lists = std::move(sound);
}

void ZRAudioManager::StopSound(const std::string& file) {
  if (file.empty()) return;
  StopSoundByName(NameOf(file));
}

void ZRAudioManager::StopSound(const std::shared_ptr<engine::AudioClip>& clip) {
  if (clip) StopSoundByName(clip->name());
}

void ZRAudioManager::StopSoundByName(const std::string& name) {
  auto it = m_soundDic.find(name);
  if (it == m_soundDic.end()) return;
  it->second->Stop();
  it->second->SetIsDelete(true);
  m_soundDic.erase(it);
}

void ZRAudioManager::StopAllSound() {
  for (auto& [name, sound] : m_soundDic) {
    sound->Stop();
    sound->SetIsDelete(true);
  }
  m_soundDic.clear();
}

void ZRAudioManager::Update() {
  ZRBaseAudio* cur = m_lists.get();
  while (cur) {
    if (!cur->IsDelete()) {
      cur = cur->Next.get();
      continue;
    }
    ZRBaseAudio* prev = cur->Prev;
    std::unique_ptr<ZRBaseAudio> rest = std::move(cur->Next);
    std::unique_ptr<ZRBaseAudio>& link = prev ? prev->Next : m_lists;
    std::unique_ptr<ZRBaseAudio> self = std::move(link);
    if (rest) rest->Prev = prev;
    cur = rest.get();
    link = std::move(rest);
    // A loop that can never play (its clip is missing) is collected while
    // still registered; its name must not outlive it.
    std::erase_if(m_soundDic, [&](const auto& entry) { return entry.second == self.get(); });
    self->Destroy();
  }
}

}  // namespace Zarn
