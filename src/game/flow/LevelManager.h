#pragma once
// Knows the current level and moves between levels: starts the level chosen
// on the stage-select screen, restarts it, advances to the next one and
// records a win. How a level is started is up to a replaceable command; the
// default loads the level's scene.

#include <any>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "data/LevelVo.h"
#include "engine/core/delegate.h"
#include "framework/ZRSingleton.h"

class LevelBaseCommand {
 public:
  virtual ~LevelBaseCommand() = default;
  virtual void CreateLevel() { createLevel(); }
  virtual void LoadLevel() {}
  virtual void ResetLevel() { createLevel(); }

  // Loads the scene of the current level.
  void createLevel();
};

// Enters a level through an intermediate scene, which calls LoadLevel when it
// is done.
class LevelTransitionSceneCommand : public LevelBaseCommand {
 public:
  explicit LevelTransitionSceneCommand(std::string sceneName) : m_SceneName(std::move(sceneName)) {}
  void CreateLevel() override;
  void LoadLevel() override { createLevel(); }

  std::string m_SceneName;
};

class LevelManager : public Zarn::ZRSingleton<LevelManager> {
 public:
  using LevelOverHandle = engine::Delegate<void()>;

  // Called when the player asks for the next level after the last one.
  engine::Event<> LevelOverAction;

  // Null installs the default command.
  void Init(std::unique_ptr<LevelBaseCommand> command = nullptr);

  // Starts the level with this ID. A level whose scene cannot be found or
  // loaded is reported with its ID and file; the current screen stays.
  // False when the load was refused at once (unknown ID, no scene file).
  bool CreateLevel(const std::string& levelID);
  void LoadLevel();
  // The next level, or after the last one whatever LevelOverAction does. A
  // next level that cannot be entered (refused now, or its scene fails to
  // load) leads to the stage select instead: the player comes here from a
  // finished level whose scene has been cleared away. False when there is
  // nowhere to go (no next level and no LevelOverAction subscriber).
  bool NextLevel();
  void ResetLevel();
  void BackLevelScene();

  // A copy of the current level's record; null before the first level.
  const LevelVo* CurLevelVo() const { return m_CurLevelVo ? &*m_CurLevelVo : nullptr; }

 private:
  friend class Zarn::ZRSingleton<LevelManager>;
  LevelManager() = default;

  void onLevelWin(const std::string& tag, std::span<const std::any> args);
  void onSceneLoadFailed(std::string scene, std::string why);

  std::unique_ptr<LevelBaseCommand> m_Command;
  std::optional<LevelVo> m_CurLevelVo;
  // The level that was current before the load in flight, restored if the
  // new level's scene does not load.
  std::optional<LevelVo> m_PrevLevelVo;
  // The load in flight was asked for by NextLevel: if it fails, go to the
  // stage select.
  bool m_BackOnLoadFailure = false;
};
