#include "engine/host/engine_setup.h"

#include "engine/anim/animation_clip.h"
#include "engine/anim/animator.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/bridge/java_bridge.h"
#include "engine/core/engine.h"
#include "engine/core/type_registry.h"
#include "engine/fsm/state_machine.h"
#include "engine/physics/physics2d.h"
#include "engine/render/render_types.h"
#include "engine/render/sprite.h"
#include "engine/ui/ui_resources.h"
#include "engine/ui/ui_event_types.h"
#include "engine/ui/ui_types.h"

namespace engine {

void RegisterEngine(Engine& engine) {
  TypeRegistry& r = TypeRegistry::Global();
  RegisterCoreTypes(r);
  RegisterRenderTypes(r);
  RegisterPhysicsTypes(r);
  RegisterAudioTypes(r);
  RegisterUiTypes(r);
  RegisterUiEventTypes(r);
  RegisterAnimTypes(r);
  RegisterFsmTypes(r);

  Resources& res = engine.resources();
  RegisterRenderResources(res);
  RegisterAudioResources(res);
  RegisterUiResources(res);
  RegisterAnimResources(res);

  java::InstallMessageDelivery(engine);
}

}  // namespace engine
