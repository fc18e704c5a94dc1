/*
 * Drives the welcome screen from the saved user data. OnStart brings the sound toggle in line with
 * the stored flag and decides whether to move on at once; clicks on the toggle then pass through
 * onClickSound to the audio manager and back into the saved data.
 */
#include "game/flow/Welcome.h"

#include "audio/ZRAudioManager.h"
#include "data/EXExecuteTag.h"
#include "data/EXUserDataManager.h"
#include "framework/ZRDirector.h"
#include "framework/ZRExecuteMgr.h"
#include "game/ads/EXADSManager.h"
#include "game/flow/FlowScenes.h"
#include "ui/ZRButtonToggle.h"

void Welcome::OnStart() {
  EXADSManager::HideBanner(EXADSManager::BannerAdsID);
  EXUserDataManager* progress = EXUserDataManager::SP();
  if (Zarn::ZRButtonToggle* toggle = m_SoundToggle.Get()) {
    // IsSound holds the toggle's state, so true means muted here as well.
    toggle->SetIsDisable(progress->IsSound());
    toggle->onClick.Add({this, &Welcome::onClickSound});
  }
  if (progress->IsFrist()) {
    // Cleared before the scene changes, so the next visit stays on this screen.
    progress->SetIsFrist(false);
    flow_detail::LoadScene(flow_detail::kStartAnimScene);
  }
}

void Welcome::OnDestroy() {
  if (Zarn::ZRButtonToggle* toggle = m_SoundToggle.Get()) toggle->onClick.Remove({this, &Welcome::onClickSound});
}

void Welcome::ClickStart() { flow_detail::LoadScene(flow_detail::kStageScene); }

void Welcome::ClickStartAnim() { flow_detail::LoadScene(flow_detail::kStartAnimScene); }

void Welcome::onClickSound(bool off) {
  EXUserDataManager* progress = EXUserDataManager::SP();
  progress->SetIsSound(off);
  const int volume = off ? 0 : 60;
  if (Zarn::ZRAudioManager* audio = Zarn::ZRAudioManager::SP()) {
    audio->SetMusicVolume(volume);
    audio->SetSoundVolume(volume);
  }
  progress->SetSoundVolume(volume);
  // Saves last, once both the flag and the volume are set.
  Zarn::ZRExecuteMgr::SP()->ExecuteHandler(EXExecuteTag::SaveUserData);
}
