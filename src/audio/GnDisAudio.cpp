#include "audio/GnDisAudio.h"

#include "audio/ZRAudioManager.h"

void GnDisAudio::OnCreate() { gnStepChangeSoundValue = gameObject().GetComponent<GnStepChangeSoundValue>(); }

void GnDisAudio::OnDestroy() {
  if (GnStepChangeSoundValue* step = gnStepChangeSoundValue.Get()) step->RebackSoundValue();
  if (Zarn::ZRAudioManager* manager = Zarn::ZRAudioManager::SP()) manager->StopSound("weixin");
}
