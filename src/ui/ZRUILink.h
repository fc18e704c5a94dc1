#pragma once
// Attaches the scene object it sits on to the UI controller registered under
// `UIID`, for views that live in a scene instead of being loaded from a
// template.
//
// The UI manager installs the link step with SetLinkHandler; the handler gets
// the id and the object when the component is created.

#include <cstdint>
#include <functional>

#include "engine/core/game_object.h"

namespace Zarn {

class ZRUILink : public engine::Component {
 public:
  using LinkHandler = std::function<void(std::int32_t uiid, engine::GameObject& go)>;
  static void SetLinkHandler(LinkHandler handler);

  void OnCreate() override;

  std::int32_t UIID = 0;
};

}  // namespace Zarn
