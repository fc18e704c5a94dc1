#include "game/bag/BagLevelCheck.h"

#include <set>
#include <unordered_set>
#include <vector>

#include "data/BagItemCombineVoCfgMgr.h"
#include "data/BagItemVoCfgMgr.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/fsm/state_machine.h"
#include "game/bag/EXPickUpItem.h"

int CheckBagItemTargets(const engine::Scene& scene, const std::string& level) {
  std::unordered_set<std::string> names;
  std::vector<engine::StateMachine*> machines;
  std::vector<const engine::GameObject*> pending(scene.GetRootGameObjects().begin(), scene.GetRootGameObjects().end());
  while (!pending.empty()) {
    const engine::GameObject* go = pending.back();
    pending.pop_back();
    names.insert(go->name());
    go->GetComponents<engine::StateMachine>(machines);
    for (engine::Transform* child : go->transform().children()) pending.push_back(&child->gameObject());
  }

  // Items picked up with a fixed id; those read from a variable are only
  // known when the script runs.
  std::set<std::int32_t> items;
  for (const engine::StateMachine* fsm : machines)
    for (const auto& state : fsm->states())
      for (const auto& action : state->actions())
        if (const auto* pick = dynamic_cast<const EXPickUpItem*>(action.get()); pick && !pick->ItemID.variable())
          items.insert(pick->ItemID.Value());

  // Recipe products of those items enter the bag too.
  std::vector<std::int32_t> queue(items.begin(), items.end());
  while (!queue.empty()) {
    const BagItemVo* vo = BagItemVoCfgMgr::SP()->GetConfig(queue.back());
    queue.pop_back();
    if (!vo || !vo->IsCanCombine) continue;
    if (const BagItemCombineVo* recipe = BagItemCombineVoCfgMgr::SP()->GetConfig(vo->CombineItemID))
      if (items.insert(recipe->ItemID).second) queue.push_back(recipe->ItemID);
  }

  int problems = 0;
  for (std::int32_t id : items) {
    const BagItemVo* vo = BagItemVoCfgMgr::SP()->GetConfig(id);
    if (!vo) continue;  // the pick-up itself reports an unknown id
    for (const std::string& target : vo->UseTarget) {
      if (target.empty() || names.contains(target)) continue;
      engine::Log::Errorf("level {}: bag item {} names UseTarget '{}', which no object of the level bears", level, id,
                          target);
      ++problems;
    }
  }
  return problems;
}
