#pragma once
// What a draggable thing offers: starting a drag builds the record that the
// drag manager carries until the finger lifts.

#include <memory>

namespace Zarn {

class DragDataInfo;

class IDrag {
 public:
  virtual ~IDrag() = default;
  // The new drag, or null when nothing could be lifted (the thing stays as
  // it was).
  virtual std::shared_ptr<DragDataInfo> StartDrag() = 0;
};

}  // namespace Zarn
