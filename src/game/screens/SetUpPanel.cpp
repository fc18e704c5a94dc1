/*
 * Runs the set-up panel: the slider sets the sound and music volume at once, and the player's
 * progress is written out when the panel is hidden or destroyed. In between, the new volume lives
 * in the progress object and m_soundDirty records that it needs saving. The remaining buttons
 * restart the level, leave for the welcome scene or open another panel by event.
 */
#include "game/screens/SetUpPanel.h"

#include "audio/GnAudioManager.h"
#include "audio/ZRAudioManager.h"
#include "data/EXExecuteTag.h"
#include "data/EXUserDataManager.h"
#include "framework/ZRDirector.h"
#include "framework/ZRExecuteMgr.h"
#include "game/flow/LevelManager.h"
#include "game/screens/ScreenEvents.h"
#include "game/screens/TipPanel.h"
#include "ui/EXUIConfig.h"
#include "ui/ZRUIEvent.h"

using screens_detail::Raise;

void SetUpPanelCtrl::created() {
  ZRUICtrlTemplate::created();
  SetUpPanel* view = m_view.Get();
  if (engine::Slider* slider = view->SoundSlider.Get())
    slider->onValueChanged.Add({this, &SetUpPanelCtrl::onSoundValueChanged});
  // The speaker icon only shows the state that the slider sets: a tap that
  // flipped it would make it lie about the sound.
  if (Zarn::ZRButtonToggle* toggle = view->SoundToggle.Get()) toggle->SetInteractable(false);
  Zarn::AddClick(view->ReplayBtn, this, &SetUpPanelCtrl::onClickReplay);
  Zarn::AddClick(view->HomeBtn, this, &SetUpPanelCtrl::onClickHome);
  Zarn::AddClick(view->HelpBtn, this, &SetUpPanelCtrl::onClickHelp);
  Zarn::AddClick(view->AnswerBtn, this, &SetUpPanelCtrl::onClickAnswer);
}

// Clears the dirty flag before loading the saved state. The stored volume is 0 to 100 against the
// slider's 0 to 1, so 53 becomes 0.53.
void SetUpPanelCtrl::showed() {
  ZRUICtrlTemplate::showed();
  m_soundDirty = false;
  SetUpPanel* view = m_view.Get();
  if (!view) return;
  EXUserDataManager* progress = EXUserDataManager::SP();
  // IsSound is true when the sound is off, as onSoundValueChanged stores it, so it goes to the
  // disabled state without being negated.
  if (Zarn::ZRButtonToggle* toggle = view->SoundToggle.Get()) toggle->SetIsDisable(progress->IsSound());
  // Notifies when the value changes, which marks the panel dirty.
  if (engine::Slider* slider = view->SoundSlider.Get())
    slider->SetValue(static_cast<float>(progress->SoundVolume()) / 100.0f);
  PopIn(view->Box.Get());
}

void SetUpPanelCtrl::hided() {
  ZRUICtrlTemplate::hided();
  saveIfDirty();
}

// Covers a panel that is destroyed without being hidden first.
void SetUpPanelCtrl::destoryed() {
  ZRUICtrlTemplate::destoryed();
  saveIfDirty();
}

void SetUpPanelCtrl::saveIfDirty() const {
  if (m_soundDirty) Zarn::ZRExecuteMgr::SP()->ExecuteHandler(EXExecuteTag::SaveUserData);
}

// Applies each slider step right away but saves nothing to storage, so a drag does not cause a
// write per step. A slider at 0.005 truncates to volume 0 and counts as muted.
void SetUpPanelCtrl::onSoundValueChanged(float num) {
  m_soundDirty = true;
  // Truncated, with a hair of tolerance: 0.53f * 100 is 52.99997, and a panel
  // that only shows the saved 53 must not turn it into 52.
  m_volume = static_cast<std::int32_t>(static_cast<double>(num) * 100.0 + 1e-3);
  // While the background music is thinned it gets a fifth of the volume: 53 gives 10.6, truncated
  // to 10. The unscaled 53 is what is stored, so the reduction never reaches the saved setting.
  std::int32_t music = m_volume;
  if (GnAudioManager::Instance()->isBgMusiceThin)
    music = static_cast<std::int32_t>(static_cast<float>(music) * mMultiple);
  // Without an audio manager the choice is still shown and recorded.
  if (Zarn::ZRAudioManager* audio = Zarn::ZRAudioManager::SP()) {
    audio->SetSoundVolume(m_volume);
    audio->SetMusicVolume(music);
  }
  SetUpPanel* view = m_view.Get();
  if (Zarn::ZRButtonToggle* toggle = view ? view->SoundToggle.Get() : nullptr) toggle->SetIsDisable(m_volume <= 0);
  EXUserDataManager* progress = EXUserDataManager::SP();
  progress->SetSoundVolume(m_volume);
  progress->SetIsSound(m_volume <= 0);
}

void SetUpPanelCtrl::onClickReplay() { LevelManager::SP()->ResetLevel(); }

void SetUpPanelCtrl::onClickHome() {
  if (Zarn::ZRDirector* director = Zarn::ZRDirector::SP()) director->LoadScene("Welcome");
}

void SetUpPanelCtrl::onClickHelp() { Raise(Zarn::ZRUIEvent::UIShow, EXUIConfig::GuidePanel); }

// Leads to the tip panel rather than straight to the answer, because that is where the answer is
// unlocked.
void SetUpPanelCtrl::onClickAnswer() {
  Raise(Zarn::ZRUIEvent::UIShow, EXUIConfig::TipPanel);
  Raise(Zarn::ZRUIEvent::UIHide, EXUIConfig::SetUpPanel);
}
