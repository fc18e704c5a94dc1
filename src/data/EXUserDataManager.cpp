#include "data/EXUserDataManager.h"

#include <algorithm>

#include "audio/ZRAudioManager.h"
#include "data/EXConfig.h"
#include "data/EXExecuteTag.h"
#include "data/LevelVoCfgMgr.h"
#include "data/ZRSaveData.h"
#include "engine/core/application.h"
#include "engine/core/log.h"
#include "framework/ZREventManager.h"
#include "framework/ZRExecuteMgr.h"
#include "sdk/EXAnalysis.h"

namespace {
const LevelVo* FindLevel(const std::string& id) { return LevelVoCfgMgr::SP()->GetConfig(id); }
EXLevelAddType AddType() { return EXConfig::SP() ? EXConfig::SP()->Type() : EXLevelAddType::NextLevel; }
}  // namespace

void EXUserDataManager::Init(std::string_view dataName) {
  Zarn::ZRExecuteMgr::SP()->RegisterHandler(EXExecuteTag::SaveUserData,
                                            Zarn::ZRExecuteMgr::SExecuteHandler(this, &EXUserDataManager::exeSaveUserData));
  m_LevelLockAnimates.clear();
  m_LevelLockAnimates.reserve(30);
  m_DataName = dataName.empty() ? std::string("UserData.zarn") : std::string(dataName) + ".zarn";
  Zarn::ZRSaveData& store = Zarn::ZRSaveData::SP();
  store.Init(engine::Application::identifier());

  // A file that cannot be read, deciphered or parsed (or is no file at all)
  // is set aside by the store and the game starts from a fresh record,
  // rather than failing or overwriting it.
  UserData read;
  Zarn::ZRLoadResult loaded = store.Load(m_DataName, [&read](const std::string& text, std::string&) {
    read = UserDataFromJsonText(text);  // a throw names the problem
    return true;
  });
  switch (loaded.status) {
    case Zarn::ZRLoadStatus::Loaded: createUserData(std::move(read)); break;
    case Zarn::ZRLoadStatus::Missing: firstInit(); break;
    case Zarn::ZRLoadStatus::Corrupt:
      engine::Log::Warningf("The save file {} could not be read ({}); starting from a new record", m_DataName,
                            loaded.problem);
      firstInit();
      break;
  }
}

void EXUserDataManager::createUserData(UserData&& data) {
  m_UserData = std::move(data);
  if (auto* audio = Zarn::ZRAudioManager::SP()) {
    int v = m_UserData.IsSound ? 0 : m_UserData.SoundVolume;
    audio->SetMusicVolume(v);
    audio->SetSoundVolume(v);
  }
}

void EXUserDataManager::firstInit() {
  m_UserData = UserData{};
  m_UserData.Achievements.reserve(64);
  const auto& levels = LevelVoCfgMgr::SP()->LevelVoLists;
  std::size_t n = 1;
  if (AddType() == EXLevelAddType::FixedNum) n = static_cast<std::size_t>(std::max(0, EXConfig::SP()->OpenLevelNum()));
  n = std::min(n, levels.size());
  for (std::size_t i = 0; i < n; ++i) m_UserData.Levels[levels[i].ID] = UserLevelData{levels[i].ID, 1, false, false};
  exeSaveUserData();
}

void EXUserDataManager::requestSave() { Zarn::ZRExecuteMgr::SP()->ExecuteHandler(EXExecuteTag::SaveUserData); }

void EXUserDataManager::exeSaveUserData() {
  m_LastWriteOk = Zarn::ZRSaveData::SP().WriteData(m_DataName, ToJsonText(m_UserData));
}

void EXUserDataManager::SetSoundVolume(std::int32_t value) {
  m_UserData.SoundVolume = value;
  m_UserData.IsSound = value <= 0;
}

void EXUserDataManager::SetIsFrist(bool value) {
  if (!m_UserData.IsFirst) return;
  m_UserData.IsFirst = value;
  requestSave();
}

void EXUserDataManager::SetIsGuide(bool value) {
  if (m_UserData.IsGuide) return;
  m_UserData.IsGuide = value;
  requestSave();
}

std::optional<UserLevelData> EXUserDataManager::GetLevelData(const std::string& levelID) const {
  auto it = m_UserData.Levels.find(levelID);
  if (it == m_UserData.Levels.end()) return std::nullopt;
  return it->second.Clone();
}

void EXUserDataManager::ChangeLevelDataTip(const std::string& levelID) {
  auto it = m_UserData.Levels.find(levelID);
  if (it == m_UserData.Levels.end()) return;
  it->second.IsTip = true;
  Zarn::ZREventManager::SP()->ExecuteEvent(EXUI_GameUI_UpdateTipBtn);
  requestSave();
}

void EXUserDataManager::ChangeLevelDataAnswer(const std::string& levelID) {
  auto it = m_UserData.Levels.find(levelID);
  if (it == m_UserData.Levels.end()) return;
  it->second.IsAnswer = true;
  Zarn::ZREventManager::SP()->ExecuteEvent(EXUI_GameUI_UpdateTipBtn);
  requestSave();
}

void EXUserDataManager::ChangeLevelDataType(const std::string& levelID) {
  auto it = m_UserData.Levels.find(levelID);
  if (it == m_UserData.Levels.end() || it->second.Type != 1) return;
  it->second.Type = 2;
  addLevelData(levelID);
  m_CurLevelWinAnimate = levelID;
  std::erase(m_LevelLockAnimates, levelID);
  requestSave();
  EXAnalysis::CustomEvent("解锁关卡 " + levelID);
}

void EXUserDataManager::addLevelData(const std::string& wonLevelID) {
  if (AddType() == EXLevelAddType::FixedNum) addFixedNum();
  else addNextLevel(wonLevelID);
}

void EXUserDataManager::openLevel(const std::string& levelID) {
  m_UserData.Levels[levelID] = UserLevelData{levelID, 1, false, false};
  m_LevelLockAnimates.push_back(levelID);
}

void EXUserDataManager::addFixedNum() {
  const auto& levels = LevelVoCfgMgr::SP()->LevelVoLists;
  if (m_UserData.Levels.size() >= levels.size()) return;
  for (const LevelVo& l : levels) {
    if (l.LockType != 0 || HasLevel(l.ID)) continue;
    openLevel(l.ID);
    return;
  }
}

void EXUserDataManager::addNextLevel(const std::string& wonLevelID) {
  const LevelVo* won = FindLevel(wonLevelID);
  if (!won || won->NextID.empty()) return;
  if (HasLevel(won->NextID)) return;
  openLevel(won->NextID);
}

void EXUserDataManager::ForceUnlockLevelData(const std::string& levelID) {
  const LevelVo* vo = FindLevel(levelID);
  if (!vo || vo->LockType == 0 || HasLevel(levelID)) return;
  openLevel(levelID);
}

void EXUserDataManager::SetPageNum(std::int32_t count) {
  m_UserData.pageNum = count;
  requestSave();
}

bool EXUserDataManager::IsAchievement(std::int32_t ID) const {
  return std::find(m_UserData.Achievements.begin(), m_UserData.Achievements.end(), ID) != m_UserData.Achievements.end();
}

void EXUserDataManager::SetAchievement(std::int32_t ID) {
  m_UserData.Achievements.push_back(ID);
  requestSave();
}
