#pragma once

namespace Zarn {

// Lets a component veto pointer hits on its scene object.
class IZRRaycastFilter {
 public:
  virtual ~IZRRaycastFilter() = default;
  virtual bool IsRaycastValid() = 0;
};

}  // namespace Zarn
