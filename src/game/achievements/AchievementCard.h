#pragma once
// The stage select's achievement card: a tap opens the achievement list;
// when an achievement was newly earned since the card last started, the card
// shows its picture and slides in.

#include "engine/core/game_object.h"
#include "engine/ui/event_data.h"
#include "engine/ui/image.h"

class AchievementCard : public engine::Component {
 public:
  // Where the card comes to rest when it announces a find (local x, UI units).
  static constexpr float kShownX = -165;

  void OnStart() override;
  void onClickImg(engine::GameObject* go, engine::PointerEventData& eventData);

  engine::WeakRef<engine::Image> m_Img;
};
