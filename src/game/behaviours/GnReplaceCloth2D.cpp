/*
 * Changes the sprites on a figure's renderers and checks the look against a configured outfit. A
 * cloth name goes through the manager's cache, which yields a sprite and a body part, and the
 * part's number picks the renderer to change. A dropped bag item takes the same path once its id
 * has been turned into a name. The win check reads sprite names back from the renderers instead of
 * remembering what was put on, and its answer is passed to the state machine on the same object.
 */
#include "game/behaviours/GnReplaceCloth2D.h"

#include <array>

#include "data/BagItemVoCfgMgr.h"
#include "data/GnLvelClothCfgMgr.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/fsm/state_machine.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "game/behaviours/LevelBehaviourUtil.h"

namespace {
constexpr std::array<std::pair<std::string_view, EnumCloth>, 7> kParts{{{"Tops", EnumCloth::Tops},
                                                                        {"Leader", EnumCloth::Leader},
                                                                        {"Shirt", EnumCloth::Shirt},
                                                                        {"Pants", EnumCloth::Pants},
                                                                        {"Shoe", EnumCloth::Shoe},
                                                                        {"Wrist", EnumCloth::Wrist},
                                                                        {"Brooch", EnumCloth::Brooch}}};
}  // namespace

std::optional<EnumCloth> EnumClothFromName(std::string_view name) {
  for (const auto& [text, part] : kParts)
    if (text == name) return part;
  return std::nullopt;
}

const ClothInfo& GnReplaceCloth2DMgr::FindInClothDic(const std::string& _name) {
  // The entry is stored whatever the load gave, so later calls with the same name return it
  // without asking the resources again. The returned reference stays valid while other names are
  // added, because a std::map does not move its elements.
  if (auto it = clothDic.find(_name); it != clothDic.end()) return it->second;
  std::shared_ptr<engine::Sprite> sprite;
  if (engine::Engine* engine = engine::Engine::TryCurrent())
    sprite = engine->resources().Load<engine::Sprite>(std::string(kSpriteFolder) + _name);
  // Only the text before the first underscore counts: "Shoe_03_red" is cut at 4 and gives Shoe. A
  // name without an underscore gets no body part.
  const std::size_t cut = _name.find('_');
  std::optional<EnumCloth> part =
      cut == std::string::npos ? std::nullopt : EnumClothFromName(std::string_view(_name).substr(0, cut));
  return clothDic.emplace(_name, ClothInfo(_name, std::move(sprite), part)).first->second;
}

void GnReplaceCloth2D::OnCreate() {
  // A figure may dress fewer parts than there are: the list runs from Tops up
  // to the last part it has.
  if (mSpriteList.empty())
    level_behaviours::FieldError(*this, "GnReplaceCloth2D", "mSpriteList", "lists no sprite renderers");
}

void GnReplaceCloth2D::ReplaceCloth(std::string _name) {
  const ClothInfo& info = GnReplaceCloth2DMgr::Instance()->FindInClothDic(_name);
  if (!info.ECloth()) return;
  const auto index = static_cast<std::size_t>(*info.ECloth());
  // A short list is allowed, so a part beyond its end is ignored: with four renderers, indices 0
  // to 3, a Shoe cloth (4) changes nothing.
  if (index >= mSpriteList.size()) return;
  if (engine::SpriteRenderer* renderer = mSpriteList[index].Get()) renderer->SetSprite(info.Sprite());
}

void GnReplaceCloth2D::GetDropInfo(int itemID) {
  const BagItemVo* vo = BagItemVoCfgMgr::SP()->GetConfig(itemID);
  if (!vo) {
    engine::Log::Errorf("GnReplaceCloth2D on object '{}' in level {}: no bag item {} in {}", gameObject().name(),
                        level_behaviours::CurrentLevelName(), itemID, BagItemVoCfgMgr::kResourcePath);
    return;
  }
  ReplaceCloth(vo->IconUrl);
}

bool GnReplaceCloth2D::GnJudgeWinCloth() {
  const GnLvelClothCfg* row = GnLvelClothCfgMgr::SP()->GetConfig(kWinClothRow);
  if (!row) {
    engine::Log::Errorf("GnReplaceCloth2D on object '{}' in level {}: no row {} in {}", gameObject().name(),
                        level_behaviours::CurrentLevelName(), kWinClothRow, GnLvelClothCfgMgr::kResourcePath);
    return false;
  }
  // The winning names are run together and each worn sprite's name is sought in the result, so the
  // table's order does not matter: "Tops_1" and "Shoe_2" become "Tops_1Shoe_2".
  std::string joined;
  for (const std::string& name : row->WinCloth) joined += name;
  // Without this test an empty list would pass the loop below unchecked and count as a win.
  if (mSpriteList.empty()) return false;
  for (const auto& ref : mSpriteList) {
    const engine::SpriteRenderer* renderer = ref.Get();
    if (!renderer || !renderer->sprite()) return false;
    if (joined.find(renderer->sprite()->name()) == std::string::npos) return false;
  }
  return true;
}

// The variable is written for a loss as well as a win, so a new judgement replaces an earlier one.
void GnReplaceCloth2D::SetFsmBoolCloth() {
  const bool won = GnJudgeWinCloth();
  engine::StateMachine* machine = gameObject().GetComponent<engine::StateMachine>();
  if (!machine) return;
  if (engine::FsmVariable* v = machine->variables().Find(kWinVariable, engine::FsmVarType::Bool))
    v->Set(won);
  else
    engine::Log::Errorf("GnReplaceCloth2D on object '{}' in level {}: the state machine has no bool variable '{}'",
                        gameObject().name(), level_behaviours::CurrentLevelName(), kWinVariable);
}
