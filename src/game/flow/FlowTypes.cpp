/*
 * Publishes the flow components to the engine's type registry, tying string names to C++ types,
 * their base classes, fields and methods. One pass does the work: the core types go in first when
 * Component is absent, base types precede the types derived from them, and two helpers add the
 * button-call and language-text types at the end. Outside data refers to the strings, so renaming
 * a C++ member leaves them valid while changing a string does not.
 */
#include "game/flow/FlowTypes.h"

#include <typeindex>

#include "engine/core/type_registry.h"
#include "engine/fsm/state_machine.h"
#include "engine/render/camera.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/flow/EXButtonCall.h"
#include "game/flow/EXLangText.h"
#include "game/flow/GnStageScene.h"
#include "game/flow/LevelScene.h"
#include "game/flow/StageScene.h"
#include "game/flow/StartAnim.h"
#include "game/flow/Welcome.h"
#include "game/stage/EXStageTransitionBase.h"
#include "game/stage/EXStageTransitionDefault.h"
#include "game/stage/EXStageTransitionScripted.h"
#include "ui/ZRButtonToggle.h"
#include "ui/ZRImageGray.h"
#include "ui/ZRPageIndicator.h"

void RegisterFlowTypes(engine::TypeRegistry& r) {
  using engine::Component;
  // Component stands for the whole core set: when its type is found, RegisterCoreTypes is skipped
  // and the core types are not registered a second time.
  if (!r.Find(std::type_index(typeid(Component)))) engine::RegisterCoreTypes(r);

  r.Register<EXStageTransitionBase, Component>("EXStageTransitionBase")
      .Field("m_Camera", &EXStageTransitionBase::m_Camera)
      .Field("m_Interval", &EXStageTransitionBase::m_Interval)
      .Field("m_CurStage", &EXStageTransitionBase::m_CurStage)
      .Field("m_TotalStage", &EXStageTransitionBase::m_TotalStage)
      .Method("Init", &EXStageTransitionBase::Init)
      .Method("Transform", &EXStageTransitionBase::Transform)
      .Method("CurStage", &EXStageTransitionBase::CurStage);
  r.Register<EXStageTransitionDefault, EXStageTransitionBase>("EXStageTransitionDefault");
  r.Register<EXStageTransitionScripted, EXStageTransitionBase>("EXStageTransitionScripted")
      .Field("m_StateMachine", &EXStageTransitionScripted::m_StateMachine)
      .Method("TransformMiddle", &EXStageTransitionScripted::TransformMiddle)
      .Method("TransformEnd", &EXStageTransitionScripted::TransformEnd);

  // OnStart reads the two stage numbers, so values set before then choose the starting stage and
  // whether stage changes are listened for. m_Transition is overwritten there with the component
  // found or added.
  r.Register<LevelScene, Component>("LevelScene")
      .Field("m_TotalStage", &LevelScene::m_TotalStage)
      .Field("m_CurStage", &LevelScene::m_CurStage)
      .Field("m_Transition", &LevelScene::m_Transition);

  r.Register<Welcome, Component>("Welcome")
      .Field("m_SoundToggle", &Welcome::m_SoundToggle)
      .Method("ClickStart", &Welcome::ClickStart)
      .Method("ClickStartAnim", &Welcome::ClickStartAnim);

  r.Register<GnStageItem, Component>("GnStageItem")
      .Field("m_levelID", &GnStageItem::m_levelID)
      .Field("m_lockType", &GnStageItem::m_lockType)
      .Field("mZRImageGray", &GnStageItem::mZRImageGray)
      .Field("m_LockIcon", &GnStageItem::m_LockIcon)
      .Field("m_WonIcon", &GnStageItem::m_WonIcon)
      .Method("InitFunc", &GnStageItem::InitFunc)
      .Method("UpdateUnlock", &GnStageItem::UpdateUnlock);
  // pageNum is replaced from the player record in OnStart. m_Box has to be set, since the page and
  // item lists are built from its children.
  r.Register<GnStageScene, Component>("GnStageScene")
      .Field("m_Box", &GnStageScene::m_Box)
      .Field("pageNum", &GnStageScene::pageNum)
      .Method("OnClickNextStage", &GnStageScene::OnClickNextStage)
      .Method("OnClickLastStage", &GnStageScene::OnClickLastStage)
      .Method("onClickHome", &GnStageScene::onClickHome)
      .Method("onClickAchievement", &GnStageScene::onClickAchievement);

  // StageItem is abstract because InitData is pure virtual, so an item template carries a derived
  // type such as NumStageItem.
  r.Register<StageItem, Component>("StageItem")
      .Field("m_lockType", &StageItem::m_lockType)
      .Field("m_selectType", &StageItem::m_selectType)
      .Field("m_levelID", &StageItem::m_levelID);
  // The three colours default to white, so an item that leaves them unset shows its number alike
  // whether locked, open or selected.
  r.Register<NumStageItem, StageItem>("NumStageItem")
      .Field("m_NumTxt", &NumStageItem::m_NumTxt)
      .Field("m_SelectedImg", &NumStageItem::m_SelectedImg)
      .Field("m_NormaledColor", &NumStageItem::m_NormaledColor)
      .Field("m_SelectedColor", &NumStageItem::m_SelectedColor)
      .Field("m_DisableColor", &NumStageItem::m_DisableColor);
  r.Register<StageScene, Component>("StageScene")
      .Field("m_ItemTemplate", &StageScene::m_ItemTemplate)
      .Field("m_Box", &StageScene::m_Box)
      .Method("onClickHome", &StageScene::onClickHome)
      .Method("onClickAchievement", &StageScene::onClickAchievement);

  r.Register<StartAnim, Component>("StartAnim").Method("LoadToScene", &StartAnim::LoadToScene);
  r.Register<HideSceneObjectScript, Component>("HideSceneObjectScript");

  RegisterButtonCall(r);
  RegisterLangText(r);
}
