#include "game/drag/TransformDrag.h"

#include <algorithm>
#include <string>

#include "audio/EXAtlasManager.h"
#include "data/GnBagItemCfgMgr.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/fsm/state_machine.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/event_data.h"
#include "game/drag/GnDragManager.h"

namespace {

std::string PathOf(const engine::GameObject& go) {
  std::string path = go.name();
  for (const engine::Transform* p = go.transform().parent(); p; p = p->parent()) path = p->gameObject().name() + "/" + path;
  return path;
}

// Whether an object of that name is anywhere in the active scene, active or not.
bool SceneHasObjectNamed(const std::string& name) {
  bool found = false;
  engine::Engine::Current().ForEachObject([&](engine::GameObject& go) { found = found || go.name() == name; });
  return found;
}

}  // namespace

void TransformDrag::OnStart() {
  fsm = gameObject().GetComponent<engine::StateMachine>();
  oriPos = transform().position();
  // The level's data are checked once, when the object starts: a drag that
  // can never work is named here rather than failing silently under a finger.
  const GnBagItem* item = GnBagItemCfgMgr::SP()->GetConfig(bagItemID);
  if (!item) {
    engine::Log::Errorf("{}: object '{}' is draggable as item {}, which the table '{}' does not have; it cannot be lifted",
                        GnDragManager::LevelLabel(), PathOf(gameObject()), bagItemID, GnBagItemCfgMgr::kResourcePath);
    return;
  }
  for (const std::string& target : item->UseTarget) {
    if (!SceneHasObjectNamed(target))
      engine::Log::Errorf("{}: item {} (object '{}') may be dropped on '{}', but no object of the level bears that name",
                          GnDragManager::LevelLabel(), bagItemID, PathOf(gameObject()), target);
  }
}

void TransformDrag::OnBeginDrag(engine::PointerEventData& eventData) {
  const GnBagItem* item = GnBagItemCfgMgr::SP()->GetConfig(bagItemID);
  if (!item) return;
  GnDragManager* manager = GnDragManager::Instance();
  // A drag the manager never saw end (its touch was lost) would leave its
  // object hidden for good; it ends as a miss before the new one starts.
  if (manager->mDragInfo) manager->mDragInfo->OnDrop(false);

  engine::GameObject* copy = engine::Engine::Current().Instantiate(GnDragManager::kLiftedItemTemplatePath);
  if (!copy) return;  // reported with its path; the object stays where it is
  auto* renderer = copy->GetComponent<engine::SpriteRenderer>();
  if (item->IconUrl != "null") {
    if (auto sprite = EXAtlasManager::SP()->GetSprite(item->IconUrl); sprite && renderer) {
      renderer->SetSprite(std::move(sprite));
    } else if (!sprite) {
      engine::Log::Warningf("{}: item {} shows the sprite '{}', which no loaded atlas has; the lifted copy keeps its own",
                            GnDragManager::LevelLabel(), bagItemID, item->IconUrl);
    }
  }
  // Where the finger is next frame, the copy will be; this frame it only exists.
  copy->transform().SetPosition({eventData.position.x, eventData.position.y, 0});
  if (renderer) renderer->SetSortingOrder(renderer->sortingOrder() + 10);
  manager->SetDragInfo(DragInfo(copy, this));
  gameObject().SetActive(false);
}

void TransformDrag::Reback() {
  gameObject().SetActive(true);
  transform().SetPosition(oriPos);
}
