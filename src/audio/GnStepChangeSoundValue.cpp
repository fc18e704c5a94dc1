#include "audio/GnStepChangeSoundValue.h"

#include "audio/GnAudioManager.h"
#include "audio/ZRAudioManager.h"

void GnStepChangeSoundValue::SetValueToTarget() {
  GnAudioManager::Instance()->isBgMusiceThin = true;
  Zarn::ZRAudioManager* manager = Zarn::ZRAudioManager::SP();
  if (!manager) return;
  currentValue = manager->MusicVolume();
  tartgetValue = static_cast<int>(static_cast<float>(manager->MusicVolume()) * 0.1f);
  manager->SetMusicVolume(tartgetValue);
}

void GnStepChangeSoundValue::RebackSoundValue() {
  GnAudioManager::Instance()->isBgMusiceThin = false;
  if (Zarn::ZRAudioManager* manager = Zarn::ZRAudioManager::SP()) manager->SetMusicVolume(currentValue);
}
