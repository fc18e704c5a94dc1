#include "game/achievements/GnAchievement.h"

#include <cstdint>
#include <string>

#include "data/AchievementVoCfgMgr.h"
#include "data/EXUserDataManager.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "game/achievements/AchievementMgr.h"
#include "game/actions/EXGameEvents.h"
#include "ui/ZRUIEvent.h"

namespace {

using Handler = Zarn::ZREventTriggerListener::VoidDelegate1;

std::string LevelName() { return engine::Engine::Current().activeScene().name(); }

}  // namespace

GnAchievement::~GnAchievement() {
  // The listener may outlive the machine (a machine component destroyed alone).
  if (Zarn::ZREventTriggerListener* listener = m_EventListener.Get())
    listener->OnClick.Remove(Handler(this, &GnAchievement::onPointerClick));
}

void GnAchievement::OnEnter() {
  const std::int32_t id = achievementInt.Value();
  if (EXUserDataManager::SP()->IsAchievement(id)) {
    owner().SetActive(false);
    return;
  }
  if (!AchievementVoCfgMgr::SP()->GetConfig(id)) {
    engine::Log::Errorf("GnAchievement on '{}' in level '{}': the achievement table has no row for id {}",
                        owner().name(), LevelName(), id);
    return;
  }
  if (!m_EventListener) m_EventListener = Zarn::ZREventTriggerListener::Get(&owner());
  Zarn::ZREventTriggerListener& listener = *m_EventListener;
  listener.RaycasetValid = true;
  const Handler handler(this, &GnAchievement::onPointerClick);
  // One subscription however often the state is entered.
  listener.OnClick.Remove(handler);
  listener.OnClick.Add(handler);
}

void GnAchievement::onPointerClick(engine::GameObject* /*go*/, engine::PointerEventData& /*eventData*/) {
  const std::int32_t id = achievementInt.Value();
  const AchievementVo* vo = AchievementVoCfgMgr::SP()->GetConfig(id);
  if (!vo) {
    engine::Log::Errorf("GnAchievement on '{}' in level '{}': the achievement table has no row for id {}",
                        owner().name(), LevelName(), id);
    return;
  }
  ex_detail::Raise(Zarn::ZRUIEvent::UIUserData, AchievementMgr::kPanelId, *vo);
  ex_detail::Raise(Zarn::ZRUIEvent::UIShow, AchievementMgr::kPanelId);
  EXUserDataManager* user = EXUserDataManager::SP();
  if (user->IsAchievement(id)) return;
  user->SetAchievement(id);
  AchievementMgr::SP()->m_CurAchievementVo = *vo;
  if (!achieventEvent.empty()) machine().SendEvent(achieventEvent);
  Finish();
}
