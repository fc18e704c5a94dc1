#include "game/achievements/AchievementCard.h"

#include <memory>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/routine.h"
#include "engine/render/sprite.h"
#include "engine/tween/tween.h"
#include "framework/ZRDirector.h"
#include "game/achievements/AchievementMgr.h"
#include "game/actions/EXGameEvents.h"
#include "game/flow/FlowScenes.h"
#include "ui/ZREventTriggerListener.h"
#include "ui/ZRUIEvent.h"

namespace {

engine::Routine DestroyScreensAtEndOfFrame() {
  co_await engine::WaitForEndOfFrame{};
  ex_detail::Raise(Zarn::ZRUIEvent::UIDestoryAll);
}

}  // namespace

void AchievementCard::OnStart() {
  engine::Image* img = m_Img.Get();
  if (!img) {
    engine::Log::Errorf("AchievementCard on '{}': no m_Img is set", gameObject().name());
    return;
  }
  img->SetRaycastTarget(true);
  auto& listener = img->gameObject().AddComponent<Zarn::ZREventTriggerListener>();
  listener.OnClick.Add({this, &AchievementCard::onClickImg});
  const std::optional<AchievementVo> vo = AchievementMgr::SP()->GetAchievementVo();
  if (!vo) return;
  std::shared_ptr<engine::Sprite> sprite = engine::Engine::Current().resources().Load<engine::Sprite>(vo->Path);
  if (!sprite) engine::Log::Errorf("AchievementCard: achievement {} has no picture at '{}'", vo->ID, vo->Path);
  img->SetOverrideSprite(std::move(sprite));
  engine::Tweens::Of().MoveLocalXTo(transform(), kShownX, 0.5f).SetDelay(0.05f).SetEase(engine::Ease::OutQuart);
}

void AchievementCard::onClickImg(engine::GameObject* /*go*/, engine::PointerEventData& /*eventData*/) {
  flow_detail::LoadScene(flow_detail::kAchievementScene);
  if (Zarn::ZRDirector* director = Zarn::ZRDirector::SP()) director->StartRoutine(DestroyScreensAtEndOfFrame());
}
