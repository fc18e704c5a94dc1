#include "game/flow/Launch.h"

#include "audio/EXAtlasManager.h"
#include "audio/ZRAudioManager.h"
#include "data/AchievementVoCfgMgr.h"
#include "data/AnswerVoCfgMgr.h"
#include "data/BagItemCombineVoCfgMgr.h"
#include "data/BagItemVoCfgMgr.h"
#include "data/EXExecuteTag.h"
#include "data/EXUserDataManager.h"
#include "data/GnBagItemCfgMgr.h"
#include "data/GnLevelttCfgCfgMgr.h"
#include "data/GnLvelClothCfgMgr.h"
#include "data/LevelVoCfgMgr.h"
#include "data/TipVoCfgMgr.h"
#include "engine/core/engine.h"
#include "engine/core/type_registry.h"
#include "framework/ZRExecuteMgr.h"
#include "framework/ZRDirector.h"
#include "game/achievements/AchievementMgr.h"
#include "game/actions/GameActionTypes.h"
#include "game/ads/EXPluginSDKUtil.h"
#include "game/behaviours/BehaviourTypes.h"
#include "game/drag/GnDragManager.h"
#include "game/drag/SceneDragTypes.h"
#include "game/flow/FlowTypes.h"
#include "game/flow/LevelManager.h"
#include "game/screens/ScreenRegistration.h"
#include "sdk/ChannelManager.h"
#include "sdk/SdkRegistration.h"
#include "ui/UIConfig.h"
#include "ui/drag/DragManager.h"

void Launch::StartUp() {
  // Only one touch is reported in this game.
  engine::Engine::Current().input().SetMultiTouchEnabled(false);
  UIConfig::Init();
  _initUI();
  _initEscapeX();
}

void Launch::_initUI() { RegisterScreenControllers(); }

// The plug-in start-up comes first, the two drag managers follow the level
// manager, and the channel table follows the player record.
void Launch::_initEscapeX() {
  EXPluginSDKUtil::Init(Key);
  LevelManager::SP()->Init();
  Zarn::DragManager::SP()->Init();
  GnDragManager::Instance()->Init();
  Zarn::ZRExecuteMgr::SP()->Init(EXExecuteTag::TagMaxNum);
  _initRes();
  _initCfg();
  // Needs the level table, so it comes after the tables.
  EXUserDataManager::SP()->Init();
  AchievementMgr::SP()->Init();
  _initChannel();
  LevelManager::SP()->LevelOverAction.Add({this, &Launch::Func});
  if (auto* audio = Zarn::ZRAudioManager::SP()) audio->PlayMusic("bgm");
}

void Launch::Func() {
  if (auto* director = Zarn::ZRDirector::SP()) director->LoadScene("StageScene");
}

// The plug-in names the channel; the name picks the table (Configs/Channel*).
void Launch::_initChannel() {
  ZRChannel::ChannelManager::SP()->Init(ZRChannel::ChannelManager::TableFor(ZRChannel::ChannelManager::ChannelName()));
}

void Launch::_initRes() { EXAtlasManager::SP()->LoadAtlas("SpriteAtlas/ItemAtlas"); }

void Launch::_initCfg() {
  // In this order; a missing or bad table is reported by its manager and left empty.
  BagItemVoCfgMgr::SP()->Load(BagItemVoCfgMgr::kResourcePath);
  BagItemCombineVoCfgMgr::SP()->Load(BagItemCombineVoCfgMgr::kResourcePath);
  LevelVoCfgMgr::SP()->Load(LevelVoCfgMgr::kResourcePath);
  TipVoCfgMgr::SP()->Load(TipVoCfgMgr::kResourcePath);
  AnswerVoCfgMgr::SP()->Load(AnswerVoCfgMgr::kResourcePath);
  GnBagItemCfgMgr::SP()->Load(GnBagItemCfgMgr::kResourcePath);
  GnLevelttCfgCfgMgr::SP()->Load(GnLevelttCfgCfgMgr::kResourcePath);
  GnLvelClothCfgMgr::SP()->Load(GnLvelClothCfgMgr::kResourcePath);
  AchievementVoCfgMgr::SP()->Load(AchievementVoCfgMgr::kResourcePath);
}

void RegisterGameTypes(engine::TypeRegistry& r) {
  r.Register<Launch>("Launch", Launch::kModule);
  RegisterGameActionTypes(r);
  RegisterFlowTypes(r);
  RegisterScreenTypes(r);
  RegisterSceneDragTypes(r);
  RegisterBehaviourTypes(r);
  RegisterSdkTypes(r);
}
