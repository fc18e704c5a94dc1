#include "game/flow/Launch.h"

#include "engine/core/engine.h"
#include "engine/core/type_registry.h"
#include "framework/ZRExecuteMgr.h"
#include "data/EXExecuteTag.h"

void Launch::StartUp() {
  // Only one touch is reported in this game.
  engine::Engine::Current().input().SetMultiTouchEnabled(false);
  _initEscapeX();
}

void Launch::_initEscapeX() { Zarn::ZRExecuteMgr::SP()->Init(EXExecuteTag::TagMaxNum); }

void RegisterGameTypes(engine::TypeRegistry& r) { r.Register<Launch>("Launch", Launch::kModule); }
