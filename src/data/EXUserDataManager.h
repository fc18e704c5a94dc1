#pragma once
// The player's progress: the saved record, its start-up (create on the first
// start, read back later), the changes the screens and the level flow make,
// and save requests through the command dispatcher, which coalesces them into
// one write per frame.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/UserData.h"
#include "framework/ZRSingleton.h"

class EXUserDataManager : public Zarn::ZRSingleton<EXUserDataManager> {
 public:
  static inline const std::string EXUI_GameUI_UpdateTipBtn = "EXUI_GameUI_UpdateTipBtn";

  // dataName: the save file's name without ".zarn"; empty for "UserData".
  void Init(std::string_view dataName = {});

  std::int32_t SoundVolume() const { return m_UserData.SoundVolume; }
  void SetSoundVolume(std::int32_t value);
  bool IsSound() const { return m_UserData.IsSound; }
  void SetIsSound(bool value) { m_UserData.IsSound = value; }
  bool IsFrist() const { return m_UserData.IsFirst; }
  void SetIsFrist(bool value);
  bool IsGuide() const { return m_UserData.IsGuide; }
  void SetIsGuide(bool value);

  const std::vector<std::string>& LevelLockAnimates() const { return m_LevelLockAnimates; }
  const std::optional<std::string>& CurLevelWinAnimate() const { return m_CurLevelWinAnimate; }
  void ClearCurLevelWinAnimate() { m_CurLevelWinAnimate.reset(); }

  std::optional<UserLevelData> GetLevelData(const std::string& levelID) const;
  void ChangeLevelDataTip(const std::string& levelID);
  void ChangeLevelDataAnswer(const std::string& levelID);
  void ChangeLevelDataType(const std::string& levelID);
  void ForceUnlockLevelData(const std::string& levelID);

  std::int32_t GetPageNum() const { return m_UserData.pageNum; }
  void SetPageNum(std::int32_t count);
  bool IsAchievement(std::int32_t ID) const;
  void SetAchievement(std::int32_t ID);

  const std::string& dataName() const { return m_DataName; }
  // Whether the last write reached the disk; a failed one is tried again by
  // the next save request.
  bool lastWriteSucceeded() const { return m_LastWriteOk; }

 private:
  friend class Zarn::ZRSingleton<EXUserDataManager>;
  EXUserDataManager() = default;

  void requestSave();
  void exeSaveUserData();
  void createUserData(UserData&& data);
  void firstInit();
  void addLevelData(const std::string& wonLevelID);
  void addFixedNum();
  void addNextLevel(const std::string& wonLevelID);
  void openLevel(const std::string& levelID);
  bool HasLevel(const std::string& levelID) const { return m_UserData.Levels.find(levelID) != m_UserData.Levels.end(); }

  std::string m_DataName;
  UserData m_UserData;
  std::vector<std::string> m_LevelLockAnimates;
  std::optional<std::string> m_CurLevelWinAnimate;
  bool m_LastWriteOk = true;
};
