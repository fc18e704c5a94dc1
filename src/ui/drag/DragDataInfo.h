#pragma once
// One drag: the thing that follows the finger and the payload that the drop
// target judges. Shared, so that a drop callback that starts or ends another
// drag cannot pull the record away from the drop being handled.

#include <any>

#include "engine/core/object.h"

namespace Zarn {

class DragEntryComponent;

class DragDataInfo {
 public:
  // Reads as null once the image has gone.
  engine::WeakRef<DragEntryComponent> DragEntry;
  // Held by value: drop callbacks change it in place through DataAs.
  std::any Data;

  // The payload as T, or null when it is something else.
  template <class T>
  T* DataAs() {
    return std::any_cast<T>(&Data);
  }
};

}  // namespace Zarn
