/*
 * Holds a copy of the current level's record and turns requests to start, restart, advance or go
 * back into scene loads. CreateLevel checks the table and the scene file, stores the record, then
 * lets the command load the scene. A load that fails later comes back through onSceneLoadFailed,
 * which restores the previous record and, when NextLevel raised m_BackOnLoadFailure, opens the
 * stage select. Init has to run for wins on the event bus to reach the player record.
 */
#include "game/flow/LevelManager.h"

#include "data/EXUserDataManager.h"
#include "data/LevelVoCfgMgr.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "framework/ZRDirector.h"
#include "framework/ZREventManager.h"
#include "game/actions/EXEvent.h"

namespace {

void LoadSceneNamed(const std::string& name) {
  if (auto* director = Zarn::ZRDirector::SP()) director->LoadScene(name);
}

}  // namespace

void LevelBaseCommand::createLevel() {
  if (const LevelVo* level = LevelManager::SP()->CurLevelVo()) LoadSceneNamed(level->Path);
}

void LevelTransitionSceneCommand::CreateLevel() { LoadSceneNamed(m_SceneName); }

void LevelManager::Init(std::unique_ptr<LevelBaseCommand> command) {
  m_Command = command ? std::move(command) : std::make_unique<LevelBaseCommand>();
  if (auto* bus = Zarn::ZREventManager::SP())
    bus->AddEvent(EXEvent::LevelWin, Zarn::ZREventHandler(this, &LevelManager::onLevelWin), this);
}

bool LevelManager::CreateLevel(const std::string& levelID) {
  m_BackOnLoadFailure = false;
  const LevelVo* level = LevelVoCfgMgr::SP()->GetConfig(levelID);
  if (!level) {
    engine::Log::Errorf("Level '{}' is not in the level table", levelID);
    return false;
  }
  if (auto* engine = engine::Engine::TryCurrent()) {
    std::string why;
    // Checked before the level records change, so a refusal leaves the current level as it was.
    if (!engine->resources().Locate("Scenes/" + level->Path, {".scene.json"}, &why)) {
      engine::Log::Errorf("Level '{}': cannot open its scene file 'Scenes/{}.scene.json': {}", levelID, level->Path,
                          why);
      return false;
    }
    // Watched on whichever engine runs now; removing first keeps it to one
    // subscription however many levels are started.
    const engine::Delegate<void(std::string, std::string)> watch(this, &LevelManager::onSceneLoadFailed);
    engine->sceneLoadFailed.Remove(watch);
    engine->sceneLoadFailed.Add(watch);
  }
  // Both records are set before the command runs: createLevel reads the path from m_CurLevelVo,
  // and a failed load needs m_PrevLevelVo. Going from A to B stores A as previous and B as
  // current; if B does not load, A is current again.
  m_PrevLevelVo = m_CurLevelVo;
  m_CurLevelVo = level->Clone();
  if (!m_Command) m_Command = std::make_unique<LevelBaseCommand>();
  m_Command->CreateLevel();
  return true;
}

void LevelManager::LoadLevel() {
  if (m_Command) m_Command->LoadLevel();
}

bool LevelManager::NextLevel() {
  if (m_CurLevelVo && !m_CurLevelVo->NextID.empty()) {
    // A copy, because CreateLevel replaces the record that holds NextID.
    const std::string next = m_CurLevelVo->NextID;
    if (CreateLevel(next)) {
      // Set after the call because CreateLevel clears the flag on entry.
      m_BackOnLoadFailure = true;
    } else {
      engine::Log::Warningf("The next level '{}' cannot be entered; back to the stage select", next);
      BackLevelScene();
    }
    // Also true after a refusal, as the stage select has been requested instead.
    return true;
  }
  if (LevelOverAction.Empty()) return false;
  LevelOverAction.Invoke();
  return true;
}

void LevelManager::ResetLevel() {
  m_BackOnLoadFailure = false;
  if (!m_Command) m_Command = std::make_unique<LevelBaseCommand>();
  m_Command->ResetLevel();
}

void LevelManager::BackLevelScene() {
  m_BackOnLoadFailure = false;
  LoadSceneNamed("StageScene");
}

void LevelManager::onLevelWin(const std::string&, std::span<const std::any>) {
  if (m_CurLevelVo) EXUserDataManager::SP()->ChangeLevelDataType(m_CurLevelVo->ID);
}

void LevelManager::onSceneLoadFailed(std::string scene, std::string why) {
  // Reports are matched by path, so a failed load of another scene leaves the level records alone.
  if (!m_CurLevelVo || m_CurLevelVo->Path != scene) return;
  const bool back = m_BackOnLoadFailure;
  engine::Log::Errorf("Level '{}': its scene 'Scenes/{}.scene.json' did not load; {}. {}", m_CurLevelVo->ID, scene,
                      back ? "back to the stage select" : "staying on this screen", why);
  m_CurLevelVo = m_PrevLevelVo;
  if (back) BackLevelScene();
}
