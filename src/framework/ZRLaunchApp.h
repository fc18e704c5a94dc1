#pragma once
// Base of launch classes: the director creates the one named by the engine
// configuration through the type registry and calls StartUp() once.

#include "engine/core/object.h"

namespace Zarn {

class ZRLaunchApp : public engine::Object {
 public:
  virtual void StartUp() = 0;
};

}  // namespace Zarn
