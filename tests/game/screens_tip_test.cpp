// The tip and answer panels and the rewarded-video helper: the panel states
// as tip and answer are bought, the messages when no video can be played,
// the handler of the latest request, and paging through the answer.

#include <gtest/gtest.h>

#include "game/ads/AdsDebug.h"
#include "game/ads/AdsUtils.h"
#include "game/screens/GameUI.h"
#include "game/screens/TipPanel.h"
#include "screens_fixture.h"
#include "ui/ZRImageGray.h"

using namespace screens_testing;

namespace {

// Follows a tip and an answer from locked to bought, using taps for the player and raised events
// for the end of a video. A tap on a buy button asks the ads helper for a video, the end event
// carries whether it was rewarded, and only a reward changes the saved level data and the panel.
// The answer tests build on the same fixture and page through the bought text. Panels are given
// time to pop in before they are tapped.
class TipTest : public ScreensTest {
 protected:
  // Comparing the whole state at once catches a button that changes when it should not. The values
  // are given by position, so the order of the fields must match TipState and the constants in the
  // tests.
  struct State {
    bool tipArea, getTip, getAnswer, answerGrey, answerInteractive, showAnswer;
    bool operator==(const State&) const = default;
  };
  // Asks about the hierarchy, so a button under a hidden parent counts as not shown.
  static bool Active(engine::Component* c) { return c->gameObject().activeInHierarchy(); }
  State TipState() {
    TipPanel& v = *CtrlOf<TipPanelCtrl>(EXUIConfig::TipPanel).m_view.Get();
    Zarn::ZRButtonScale* answer = v.getAnswerBtn.Get();
    return {v.tipBox.Get()->activeInHierarchy(),
            Active(v.getTipBtn.Get()),
            Active(answer),
            answer->gameObject().GetComponent<Zarn::ZRImageGray>()->IsGray(),
            answer->interactable(),
            Active(v.showAnswerBtn.Get())};
  }
  void OpenTip() {
    Raise(Zarn::ZRUIEvent::UIShow, EXUIConfig::TipPanel);
    host.StepSeconds(0.4f);  // popped in
  }
  // The recording adapter only notes that a video was asked for, so a test decides here when the
  // video ends and with what result.
  void FinishVideo(bool rewarded) { Raise(EXADSManager::RewardedVideoOver_ADS, rewarded); }
  // Returns a copy, so it must be called again after each step to see new values. The level must
  // already have saved data.
  UserLevelData Saved(const char* id) { return *EXUserDataManager::SP()->GetLevelData(id); }
};

TEST_F(TipTest, BuyingTheTipThenTheAnswerWalksThroughThePanelStates) {
  // With this adapter the reward arrives within the tap, which is why no FinishVideo follows the
  // taps in this test.
  EXADSManager::Init(std::make_unique<AdsDebug>());
  EnterLevel("A");
  OpenTip();
  // Read the three states by column. Buying the tip shows the tip area, removes its button and
  // turns the answer button from grey to usable. Buying the answer then swaps that button for the
  // one that shows it.
  const State nothing{false, true, true, true, false, false};
  const State tipBought{true, false, true, false, true, false};
  const State both{true, false, false, false, true, true};
  EXPECT_EQ(TipState(), nothing);
  // Grey and not interactive: the answer cannot be bought before the tip.
  Tap("GetAnswerBtn");
  EXPECT_FALSE(Saved("A").IsAnswer);

  Tap("GetTipBtn");
  EXPECT_EQ(TipState(), tipBought);
  EXPECT_TRUE(Saved("A").IsTip);
  EXPECT_EQ(CtrlOf<TipPanelCtrl>(EXUIConfig::TipPanel).m_view.Get()->tipTxt.Get()->text(), "Look at the lamp.");
  GameUI& hud = *CtrlOf<GameUICtrl>(EXUIConfig::GameUI).m_view.Get();
  // The HUD behind the panel must change too: its tip button now wears the lit sprite.
  EXPECT_EQ(hud.TipBtn.Get()->gameObject().GetComponent<engine::Image>()->sprite(), hud.TipLight);

  Tap("GetAnswerBtn");
  EXPECT_TRUE(Saved("A").IsAnswer);
  EXPECT_TRUE(Zarn::ZRUIMananger::SP()->GetUICtrl(EXUIConfig::AnswerPanel)->IsShow());
  EXPECT_FALSE(Zarn::ZRUIMananger::SP()->GetUICtrl(EXUIConfig::TipPanel)->IsShow());

  Raise(Zarn::ZRUIEvent::UIHide, EXUIConfig::AnswerPanel);
  OpenTip();
  EXPECT_EQ(TipState(), both);
  Tap("ShowAnswerBtn");
  EXPECT_TRUE(Zarn::ZRUIMananger::SP()->GetUICtrl(EXUIConfig::AnswerPanel)->IsShow());
}

TEST_F(TipTest, AVideoWithoutRewardChangesNothing) {
  EnterLevel("A");
  OpenTip();
  Tap("GetTipBtn");
  EXPECT_EQ(ads->calls.back(), "video");
  // A video that ends without a reward still ends the request, but nothing is saved.
  FinishVideo(false);
  EXPECT_FALSE(Saved("A").IsTip);
  EXPECT_FALSE(TipState().tipArea);
}

TEST_F(TipTest, WithoutAVideoTheMessageShowsAndTheTipStaysLocked) {
  struct Case {
    const char* lang;
    bool adapter, permitted, ready;
    const char* dialog;
  };
  // Having no adapter gives the same message as having no permission. The second message needs an
  // adapter with permission but no video ready.
  const Case cases[] = {
      {"en", false, false, false, "[][No Permission!][close]"},
      {"en", true, false, true, "[][No Permission!][close]"},
      {"en", true, true, false, "[][No RewardedVideo!][close]"},
      {"zh-cn", true, false, true, "[][没有权限，无法获得广告!][关闭]"},
      {"zh-cn", true, true, false, "[][视频广告未填充!][关闭]"},
  };
  EnterLevel("A");
  OpenTip();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dialog);
    // The texts are chosen once per run; each case stands for a fresh run.
    AdsUtils::SP()->m_IsInit = false;
    EXHelpUtils::SetLanguageOverride(c.lang);
    auto adapter = std::make_unique<RecordingAds>();
    adapter->permitted = c.permitted;
    adapter->ready = c.ready;
    // The plain pointer is taken before the move, since the ads manager owns the adapter
    // afterwards and the test still has to read its calls.
    RecordingAds* recorder = adapter.get();
    EXADSManager::Init(c.adapter ? std::move(adapter) : nullptr);
    dialogs.clear();
    Tap("GetTipBtn");
    EXPECT_EQ(dialogs, std::vector<std::string>{c.dialog});
    if (c.adapter) {
      EXPECT_TRUE(recorder->calls.empty()) << "no video is asked for";
    }
    // A late end of some other video does not reach the tip panel.
    FinishVideo(true);
    EXPECT_FALSE(Saved("A").IsTip);
  }
}

TEST_F(TipTest, OnlyTheLatestRequestHearsTheEndOfTheVideoOnce) {
  std::vector<std::string> heard;
  auto handler = [&heard](const char* who) {
    // Each entry joins the handler's name, the event tag and the reward flag, so one string shows
    // who heard what.
    return Zarn::ZREventHandler::FromCallable([&heard, who](const std::string& tag, std::span<const std::any> args) {
      heard.push_back(std::string(who) + " " + tag + " " + (engine::Unbox<bool>(args[0]) ? "true" : "false"));
    });
  };
  AdsUtils::SP()->ShowRewardedVideo(handler("first"));
  // Replaces the first handler although both videos were asked for. The end with false then uses
  // up the second handler, so the end with true that follows reaches no one.
  AdsUtils::SP()->ShowRewardedVideo(handler("second"));
  EXPECT_EQ(ads->calls, (std::vector<std::string>{"video", "video"}));
  FinishVideo(false);
  FinishVideo(true);
  EXPECT_EQ(heard, std::vector<std::string>{"second RewardedVideoOverADS false"});
  // A new request after the end is heard again.
  AdsUtils::SP()->ShowRewardedVideo(handler("third"));
  FinishVideo(true);
  EXPECT_EQ(heard.back(), "third RewardedVideoOverADS true");
}

TEST_F(TipTest, AnswerBoughtFromTheLosePanelKeepsTheRectHidden) {
  EnterLevel("A");
  Raise(Zarn::ZRUIEvent::UIShow, EXUIConfig::GameLosePanel);
  Raise(Zarn::ZRUIEvent::UIDestory, EXUIConfig::GameUI);
  host.Step();
  Tap("TipBtn");
  host.StepSeconds(0.4f);
  Tap("GetTipBtn");
  FinishVideo(true);
  Tap("GetAnswerBtn");
  FinishVideo(true);
  // Forgets the calls made up to here, among them the rect being hidden for the tip, so that only
  // the closing of the answer panel is judged.
  ads->calls.clear();
  host.StepSeconds(0.4f);
  Tap("CloseBtn");
  EXPECT_FALSE(Zarn::ZRUIMananger::SP()->GetUICtrl(EXUIConfig::AnswerPanel)->IsShow());
  EXPECT_TRUE(ads->calls.empty()) << "only the tip panel's own close shows the rect again";
}

// Adds a reading of the answer panel as the player sees it: the page number, which page buttons
// are shown, and the text.
class AnswerTest : public TipTest {
 protected:
  AnswerPanelCtrl& Answer() { return CtrlOf<AnswerPanelCtrl>(EXUIConfig::AnswerPanel); }
  struct Page {
    int page;
    bool next, pre;
    const char* text;
    bool operator==(const Page&) const = default;
  };
  Page Now() {
    AnswerPanel& v = *Answer().m_view.Get();
    return {Answer().m_page, Active(v.NextBtn.Get()), Active(v.PreBtn.Get()), v.TipText.Get()->text().c_str()};
  }
  void OpenAnswer() {
    Raise(Zarn::ZRUIEvent::UIShow, EXUIConfig::AnswerPanel);
    host.StepSeconds(0.4f);
  }
};

TEST_F(AnswerTest, OnePageShowsNoPageButtons) {
  EnterLevel("C");
  OpenAnswer();
  const Page p = Now();
  EXPECT_EQ(p.page, 0);
  EXPECT_FALSE(p.next);
  EXPECT_FALSE(p.pre);
  EXPECT_EQ(std::string(p.text), "Only page.");
}

TEST_F(AnswerTest, ThreePagesPageBothWaysAndTheLastPageSeenIsKept) {
  EnterLevel("B");
  OpenAnswer();
  auto expect = [this](int page, bool next, bool pre, const char* text) {
    const Page p = Now();
    EXPECT_EQ(p.page, page);
    EXPECT_EQ(p.next, next) << "page " << page;
    EXPECT_EQ(p.pre, pre) << "page " << page;
    // Wrapped in a string so that the characters are compared and not the two addresses.
    EXPECT_EQ(std::string(p.text), text);
  };
  expect(0, true, false, "Page one.");
  // Two taps lead from page 0 to page 2, the last of three, where the next button goes away and
  // the previous one stays.
  Tap("NextPageBtn");
  Tap("NextPageBtn");
  expect(2, false, true, "Page three.");
  Tap("PrePageBtn");
  expect(1, true, true, "Page two.");
  Tap("CloseBtn");
  // The panel was only hidden, so it opens on page 1 again and not on page 0.
  OpenAnswer();
  expect(1, true, true, "Page two.");
}

TEST_F(AnswerTest, ThePictureFollowsTheLanguage) {
  struct Case {
    const char* level;
    const char* lang;
    const char* picture;
  };
  // Level B has its own picture for zh-cn, while zh-hk and en share the other one. Level A shows
  // the same picture in both languages tried.
  const Case cases[] = {{"B", "zh-cn", "Sprites/UI/Guide"},
                        {"B", "zh-hk", "Sprites/UI/Card"},
                        {"B", "en", "Sprites/UI/Card"},
                        {"A", "zh-hk", "Sprites/UI/Guide"},
                        {"A", "jp", "Sprites/UI/Guide"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.level) + " " + c.lang);
    EXHelpUtils::SetLanguageOverride(c.lang);
    EnterLevel(c.level);
    OpenAnswer();
    EXPECT_EQ(Answer().m_view.Get()->TipImg.Get()->sprite(), host.engine().resources().Load<engine::Sprite>(c.picture));
    Raise(Zarn::ZRUIEvent::UIDestory, EXUIConfig::GameUI);
    host.Step();
  }
}

}  // namespace
