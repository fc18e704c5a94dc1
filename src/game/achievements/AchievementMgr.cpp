#include "game/achievements/AchievementMgr.h"

#include <cstdint>

#include "data/EXUserDataManager.h"
#include "engine/core/box.h"
#include "engine/core/log.h"
#include "framework/ZREventManager.h"
#include "game/actions/EXEvent.h"

void AchievementMgr::Init() {
  Zarn::ZREventManager* bus = Zarn::ZREventManager::SP();
  if (!bus) return;
  const Zarn::ZREventHandler handler(this, &AchievementMgr::onAchievement);
  bus->RemoveEvent(EXEvent::Achievement, this);
  bus->AddEvent(EXEvent::Achievement, handler, this);
}

std::optional<AchievementVo> AchievementMgr::GetAchievementVo() {
  std::optional<AchievementVo> vo = std::move(m_CurAchievementVo);
  m_CurAchievementVo.reset();
  return vo;
}

void AchievementMgr::onAchievement(const std::string& tag, std::span<const std::any> args) {
  std::int32_t id = 0;
  try {
    if (args.empty()) throw engine::BoxError("no id came with it");
    id = engine::Unbox<std::int32_t>(args[0]);
  } catch (const engine::BoxError& e) {
    engine::Log::Errorf("\"{}\": no achievement recorded: {}", tag, e.what());
    return;
  }
  EXUserDataManager* user = EXUserDataManager::SP();
  if (!user->IsAchievement(id)) user->SetAchievement(id);
}
