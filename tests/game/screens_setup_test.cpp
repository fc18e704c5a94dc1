// The set-up panel: volumes from the slider, mute, saving only after a
// change, and its buttons; the guide panel it opens.

#include <gtest/gtest.h>

#include "audio/GnAudioManager.h"
#include "audio/ZRAudioManager.h"
#include "game/screens/SetUpPanel.h"
#include "screens_fixture.h"

using namespace screens_testing;

namespace {

// Drives the set-up panel through its slider, buttons and show and hide events, then compares the
// panel, the audio manager and the saved user data, which must agree on the volume. A slider move
// applies the volume at once, while the save is only asked for when the panel hides. The tests
// therefore run in the order open, change, hide, and then step the host so that a pending save is
// done before the next round.
class SetUpTest : public ScreensTest {
 protected:
  SetUpPanelCtrl& Panel() { return CtrlOf<SetUpPanelCtrl>(EXUIConfig::SetUpPanel); }
  SetUpPanel& View() { return *Panel().m_view.Get(); }
  void Open() {
    Raise(Zarn::ZRUIEvent::UIShow, EXUIConfig::SetUpPanel);
    host.StepSeconds(0.4f);
  }
  // Sees a save that has been asked for but not yet run, so it must be read before the next host
  // step.
  bool SavePending() { return Zarn::ZRExecuteMgr::SP()->IsPending(EXExecuteTag::SaveUserData); }
};

TEST_F(SetUpTest, TheSliderSetsSoundMusicAndMute) {
  struct Case {
    float value;
    bool musicThin;
    int sound, music;
    bool muted;
  };
  // The volume is the slider value times 100 with the fraction dropped: 0.555 gives 55, not 56.
  // With thin music the music gets a fifth of the sound: 55 gives 11 and 100 gives 20.
  const Case cases[] = {{0.555f, false, 55, 55, false}, {0.55f, true, 55, 11, false},  {0.0f, false, 0, 0, true},
                        {0.02f, false, 2, 2, false},    {0.53f, false, 53, 53, false}, {1.0f, true, 100, 20, false}};
  EnterLevel("A");
  Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    // Set before the slider moves, because the music volume is worked out when the value changes.
    GnAudioManager::Instance()->isBgMusiceThin = c.musicThin;
    View().SoundSlider.Get()->SetValue(c.value);
    EXPECT_EQ(Panel().m_volume, c.sound);
    EXPECT_EQ(Zarn::ZRAudioManager::SP()->SoundVolume(), c.sound);
    EXPECT_EQ(Zarn::ZRAudioManager::SP()->MusicVolume(), c.music);
    EXPECT_EQ(View().SoundToggle.Get()->isDisable(), c.muted);
    EXPECT_EQ(EXUserDataManager::SP()->SoundVolume(), c.sound);
    // IsSound reads true when the sound is muted, the reverse of what its name suggests.
    EXPECT_EQ(EXUserDataManager::SP()->IsSound(), c.muted);
  }
}

TEST_F(SetUpTest, HidingSavesOnlyAfterTheVolumeChanged) {
  EnterLevel("A");
  // The first show moves the template's slider to the saved volume, which may count as a change.
  Open();
  Raise(Zarn::ZRUIEvent::UIHide, EXUIConfig::SetUpPanel);
  // Lets any save from the first close run, so that the next check sees only what the second close
  // asks for.
  host.Step();
  Open();
  Raise(Zarn::ZRUIEvent::UIHide, EXUIConfig::SetUpPanel);
  EXPECT_FALSE(SavePending()) << "opened and closed untouched";
  Open();
  View().SoundSlider.Get()->SetValue(0.53f);
  EXPECT_FALSE(SavePending()) << "not while dragging";
  Raise(Zarn::ZRUIEvent::UIHide, EXUIConfig::SetUpPanel);
  EXPECT_TRUE(SavePending());
  host.Step();
  // Showing the saved 53 on the slider is no change, whatever the float rounding.
  Open();
  Raise(Zarn::ZRUIEvent::UIHide, EXUIConfig::SetUpPanel);
  EXPECT_FALSE(SavePending());
  EXPECT_EQ(EXUserDataManager::SP()->SoundVolume(), 53);
}

TEST_F(SetUpTest, TheToggleShowsTheSavedMuteOnEveryShow) {
  EnterLevel("A");
  Open();
  View().SoundSlider.Get()->SetValue(0.0f);
  Raise(Zarn::ZRUIEvent::UIHide, EXUIConfig::SetUpPanel);
  // Puts the icon out of step with the saved mute while the panel is hidden, so the last check
  // passes only if showing sets it again.
  View().SoundToggle.Get()->SetIsDisable(false);
  Open();
  EXPECT_TRUE(View().SoundToggle.Get()->isDisable());
}

// Regression: a tap flipped the speaker icon while the volume stayed as it
// was, so the icon lied; only the slider mutes.
TEST_F(SetUpTest, TappingTheSpeakerIconChangesNothing) {
  EnterLevel("A");
  for (const float volume : {0.0f, 0.6f}) {
    SCOPED_TRACE(volume);
    Open();
    View().SoundSlider.Get()->SetValue(volume);
    Raise(Zarn::ZRUIEvent::UIHide, EXUIConfig::SetUpPanel);
    host.Step();
    Open();
    Zarn::ZRButtonToggle* toggle = View().SoundToggle.Get();
    const bool muted = volume == 0.0f;
    ASSERT_EQ(toggle->isDisable(), muted);
    // The shared pointer keeps the sprite alive across the tap, so the address compared below
    // cannot belong to a new sprite.
    const std::shared_ptr<engine::Sprite> shown = toggle->image()->overrideSprite();
    Tap("SoundToggle");
    EXPECT_EQ(toggle->isDisable(), muted);
    EXPECT_EQ(toggle->image()->overrideSprite().get(), shown.get()) << "the icon still shows the sound as it is";
    EXPECT_EQ(Zarn::ZRAudioManager::SP()->SoundVolume(), muted ? 0 : 60);
    EXPECT_EQ(EXUserDataManager::SP()->IsSound(), muted);
    EXPECT_FALSE(SavePending());
    Raise(Zarn::ZRUIEvent::UIHide, EXUIConfig::SetUpPanel);
    EXPECT_FALSE(SavePending()) << "nothing changed, nothing to save";
  }
}

TEST_F(SetUpTest, AnswerButtonLeavesTheTipPanelShownAndThisOneHidden) {
  EnterLevel("A");
  Open();
  Tap("AnswerBtn");
  EXPECT_FALSE(Panel().IsShow());
  EXPECT_TRUE(Zarn::ZRUIMananger::SP()->GetUICtrl(EXUIConfig::TipPanel)->IsShow());
}

TEST_F(SetUpTest, ReplayHomeAndHelp) {
  struct Case {
    const char* button;
    const char* scene;
    bool guide;
  };
  for (const Case& c :
       {Case{"ReplayBtn", "TLevelA", false}, Case{"HomeBtn", "Welcome", false}, Case{"HelpBtn", "TLevelA", true}}) {
    SCOPED_TRACE(c.button);
    EnterLevel("A");
    Open();
    Tap(c.button);
    host.Step();
    EXPECT_EQ(host.engine().activeScene().name(), c.scene);
    EXPECT_EQ(Zarn::ZRUIMananger::SP()->GetUICtrl(EXUIConfig::GuidePanel)->IsShow(), c.guide);
    if (c.guide) {
      // The guide closes with its own button.
      host.StepSeconds(0.4f);
      Tap("OkBtn");
      EXPECT_FALSE(Zarn::ZRUIMananger::SP()->GetUICtrl(EXUIConfig::GuidePanel)->IsShow());
    }
    // Takes the HUD down so that the next case enters its level without the one left from this
    // case.
    Raise(Zarn::ZRUIEvent::UIDestory, EXUIConfig::GameUI);
    host.Step();
  }
}

}  // namespace
