#pragma once
// Shrinks its rect by the unsafe margins of the screen (notches, rounded
// corners, system bars), converted to UI units, while its position stays
// where the template put it. Runs once when started; later changes of the
// safe area are not followed.

#include "engine/core/game_object.h"

namespace engine {
class RectTransform;
}

namespace Zarn {

class ZRLayoutSafeArea : public engine::Component {
 public:
  void OnStart() override;

  engine::WeakRef<engine::RectTransform> m_RectTransform;
};

}  // namespace Zarn
