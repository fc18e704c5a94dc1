#pragma once
// The welcome screen: start, replay of the opening animation and the sound
// toggle. On the very first start of the game it goes to the opening
// animation at once.

#include "engine/core/game_object.h"

namespace Zarn {
class ZRButtonToggle;
}

class Welcome : public engine::Component {
 public:
  void OnStart() override;
  void OnDestroy() override;

  void ClickStart();
  void ClickStartAnim();

  // State true means the sound is off.
  engine::WeakRef<Zarn::ZRButtonToggle> m_SoundToggle;

 private:
  void onClickSound(bool off);
};
