#include "audio/ZRAudioSource.h"

#include "audio/ZRAudioManager.h"

namespace Zarn {

void ZRAudioSource::Play() {
  if (ZRAudioManager* manager = ZRAudioManager::SP()) manager->PlaySound(m_AudioClip, m_Loop);
}

void ZRAudioSource::Stop() {
  if (!m_Loop) return;
  if (ZRAudioManager* manager = ZRAudioManager::SP()) manager->StopSound(m_AudioClip);
}

}  // namespace Zarn
