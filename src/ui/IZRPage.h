#pragma once
// Something that shows one of its pages when asked (the page view), so that a
// row of page marks can drive it without knowing its type.

namespace Zarn {

class IZRPage {
 public:
  virtual ~IZRPage() = default;
  virtual void ShowPage(int index) = 0;
};

}  // namespace Zarn
