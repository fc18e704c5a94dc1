#include "audio/EXAudioCtrl.h"
#include "audio/GnDisAudio.h"
#include "audio/GnStepChangeSoundValue.h"
#include "audio/ZRAudioManager.h"
#include "audio/ZRAudioSource.h"
#include "audio/sprite_atlas.h"
#include "engine/core/type_registry.h"

namespace Zarn {

void RegisterAudioLayerTypes(engine::TypeRegistry& r) {
  if (!r.Find(std::type_index(typeid(engine::AudioSource)))) engine::RegisterAudioTypes(r);
  r.Register<ZRAudioSource, engine::Component>("ZRAudioSource")
      .Field("m_AudioClip", &ZRAudioSource::m_AudioClip)
      .Field("m_Loop", &ZRAudioSource::m_Loop)
      .Method("Play", &ZRAudioSource::Play)
      .Method("Stop", &ZRAudioSource::Stop);
  r.Register<EXAudioCtrl, engine::Component>("EXAudioCtrl")
      .Method("PlaySoundFSMAction", &EXAudioCtrl::PlaySoundFSMAction)
      .Method("PlaySound", &EXAudioCtrl::PlaySound)
      .Method("PlayLoopSound", &EXAudioCtrl::PlayLoopSound)
      .Method("StopLoopSound", &EXAudioCtrl::StopLoopSound);
  r.Register<GnStepChangeSoundValue, engine::Component>("GnStepChangeSoundValue")
      .Field("tartgetValue", &GnStepChangeSoundValue::tartgetValue)
      .Field("currentValue", &GnStepChangeSoundValue::currentValue)
      .Method("SetValueToTarget", &GnStepChangeSoundValue::SetValueToTarget)
      .Method("RebackSoundValue", &GnStepChangeSoundValue::RebackSoundValue);
  r.Register<GnDisAudio, engine::Component>("GnDisAudio");
}

void RegisterAudioLayerResources(engine::Resources& resources) {
  engine::RegisterAudioResources(resources);
  engine::RegisterAtlasResources(resources);
}

}  // namespace Zarn
