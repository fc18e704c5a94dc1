#pragma once
// A drop target: the scene object under the finger when a drag ends. By
// default it takes every drag and does nothing with it.

#include "engine/core/game_object.h"

namespace Zarn {

class DragDataInfo;

class DropComponent : public engine::Component {
 public:
  // Whether this target takes the drag.
  virtual bool DropJudge(DragDataInfo& /*dragDataInfo*/) { return true; }
  // The drag was taken.
  virtual void OnDrop(DragDataInfo& /*dragDataInfo*/) {}
};

}  // namespace Zarn
