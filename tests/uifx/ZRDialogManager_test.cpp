// Native dialogs: the manager's bookkeeping against a scripted native side,
// and the desktop stand-in end to end (taps on its buttons, the messages it
// sends back, dismissal, languages).

#include "ui/ZRDialogManager.h"

#include <gtest/gtest.h>

#include "engine/bridge/java_bridge.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "platform/desktop/DesktopDialogStandIn.h"
#include "uifx_fixture.h"

using namespace engine;
using namespace Zarn;
using engine::ScriptedInput;

namespace {

class DialogTest : public uifx_testing::UifxTest {
 protected:
  ZRNativeDialog::DialogHandle Recorder() {
    return ZRNativeDialog::DialogHandle::FromCallable([this](bool b) { results.push_back(b); });
  }
  std::vector<bool> results;
};

// A native side that answers with fixed ids and records its calls.
class ScriptedNativeTest : public DialogTest {
 protected:
  void SetUp() override {
    java::InProcess()
        .Register(ZRDialogManager::kJavaClass)
        .Static("ZRShowDialog", [this](java::Args a) -> std::any { return Record("ZRShowDialog", a); })
        .Static("ZRShowDialogClose", [this](java::Args a) -> std::any { return Record("ZRShowDialogClose", a); })
        .Static("ZRShowDialogOK", [this](java::Args a) -> std::any { return Record("ZRShowDialogOK", a); })
        .Static("ZRDissmissDialog", [this](java::Args a) -> std::any {
          calls.push_back("ZRDissmissDialog " + std::to_string(Unbox<int>(a[0])));
          return {};
        });
  }
  int Record(const char* method, java::Args a) {
    std::string call = method;
    for (const std::any& v : a) call += " " + Unbox<std::string>(v);
    calls.push_back(call);
    return nextId++;
  }
  std::vector<std::string> calls;
  int nextId = 7;
};

TEST_F(ScriptedNativeTest, EachKindCallsItsJavaMethodWithItsArguments) {
  ZRDialogManager* m = ZRDialogManager::SP();
  auto a = m->ShowDialog("T", "M", Recorder());
  auto b = m->ShowDialogClose("T", "M", "Close", Recorder());
  auto c = m->ShowDialogOK("T", "M", "Yes", "No", Recorder());
  EXPECT_EQ(calls,
            (std::vector<std::string>{"ZRShowDialog T M", "ZRShowDialogClose T M Close", "ZRShowDialogOK T M Yes No"}));
  EXPECT_EQ(a->ID, 7);
  EXPECT_EQ(b->ID, 8);
  EXPECT_EQ(c->ID, 9);
  EXPECT_EQ(a->Close, "");
  EXPECT_EQ(b->Close, "Close");
  EXPECT_EQ(c->Close, "No");
  EXPECT_EQ(m->openDialogCount(), 3u);
}

TEST_F(ScriptedNativeTest, SubmitTellsTheHandleOnceThenTheIdIsUnknown) {
  ZRDialogManager* m = ZRDialogManager::SP();
  m->ShowDialog("T", "M", Recorder());
  m->OnSubmit("7");
  EXPECT_EQ(results, (std::vector<bool>{true}));
  EXPECT_EQ(m->openDialogCount(), 0u);
  m->OnSubmit("7");
  EXPECT_EQ(results, (std::vector<bool>{true}));
  EXPECT_TRUE(host.log().Contains("undefined id:7"));
}

TEST_F(ScriptedNativeTest, CancelAndBadIdsFromTheNativeSide) {
  ZRDialogManager* m = ZRDialogManager::SP();
  m->ShowDialog("T", "M", Recorder());
  m->OnCancel("12");
  m->OnCancel("seven");
  EXPECT_TRUE(results.empty());
  EXPECT_TRUE(host.log().Contains("undefined id:12"));
  EXPECT_TRUE(host.log().Contains("undefined id:seven"));
  m->OnCancel("7");
  EXPECT_EQ(results, (std::vector<bool>{false}));
}

TEST_F(ScriptedNativeTest, MessagesSentToTheManagerObjectReachIt) {
  ZRDialogManager::SP()->ShowDialogOK("T", "M", "Yes", "No", Recorder());
  java::SendMessage("ZRDialogManager", "OnSubmit", "7");
  host.Step(2);
  EXPECT_EQ(results, (std::vector<bool>{true}));
}

TEST_F(ScriptedNativeTest, DismissClosesOnTheNativeSideAndCancelsOnce) {
  ZRDialogManager* m = ZRDialogManager::SP();
  auto dialog = m->ShowDialogClose("T", "M", "Close", Recorder());
  dialog->Destroy();
  EXPECT_EQ(calls.back(), "ZRDissmissDialog 7");
  EXPECT_EQ(results, (std::vector<bool>{false}));
  m->OnCancel("7");  // the native side's own report comes after
  dialog->Destroy();
  EXPECT_EQ(results, (std::vector<bool>{false}));
  EXPECT_TRUE(host.log().Contains("undefined id:7"));
}

TEST_F(ScriptedNativeTest, ADialogNeverShownIsNotDismissed) {
  ZRNativeDialog dialog("T", "M", "", Recorder());
  dialog.Destroy();
  EXPECT_TRUE(calls.empty());
}

TEST_F(DialogTest, WithoutANativeSideTheDialogEndsCancelledAtOnce) {
  java::InProcess().Unregister(ZRDialogManager::kJavaClass);
  auto dialog = ZRDialogManager::SP()->ShowDialogClose("T", "M", "Close", Recorder());
  EXPECT_EQ(dialog->ID, -1);
  EXPECT_EQ(results, (std::vector<bool>{false}));
  EXPECT_EQ(ZRDialogManager::SP()->openDialogCount(), 0u);
  EXPECT_TRUE(host.log().Contains(LogLevel::Error, "ZRShowDialogClose"));
}

TEST_F(DialogTest, TheManagerIsOneHiddenObjectKeptAcrossScenes) {
  ZRDialogManager* m = ZRDialogManager::SP();
  EXPECT_EQ(ZRDialogManager::SP(), m);
  EXPECT_EQ(m->gameObject().name(), "ZRDialogManager");
  EXPECT_TRUE(m->gameObject().flags().hidden);
  EXPECT_EQ(m->gameObject().scene(), &host.engine().persistentScene());
}

struct LanguageCase {
  const char* system;
  const char* ok;
  const char* code;
};

class DialogLanguageTest : public DialogTest, public ::testing::WithParamInterface<LanguageCase> {};

TEST_P(DialogLanguageTest, RatingTextsAndStandInLanguageFollowThePhone) {
  host.engine().settings().systemLanguage = GetParam().system;
  EXPECT_EQ(ZRDialogManager::SP()->OKLable, GetParam().ok);
  EXPECT_EQ(DesktopDialogStandIn::LanguageCode(GetParam().system), GetParam().code);
}

INSTANTIATE_TEST_SUITE_P(Languages, DialogLanguageTest,
                         ::testing::Values(LanguageCase{"zh", "立刻评价", "zh-cn"},
                                           LanguageCase{"zh-CN", "立刻评价", "zh-cn"},
                                           LanguageCase{"zh-Hans-CN", "立刻评价", "zh-cn"},
                                           LanguageCase{"zh-TW", "OK", "zh-hk"}, LanguageCase{"zh-HK", "OK", "zh-hk"},
                                           LanguageCase{"ja", "OK", "jp"}, LanguageCase{"ko-KR", "OK", "ko"},
                                           LanguageCase{"en-US", "OK", "en"}, LanguageCase{"fr", "OK", "en"}));

// ---- the desktop stand-in ----------------------------------------------------------

class StandInTest : public DialogTest {
 protected:
  void SetUp() override { MakeEventSystem(); }
  DesktopDialogStandIn& standIn() { return DesktopDialogStandIn::Instance(); }
  GameObject* Find(int id, const char* path) {
    GameObject* root = standIn().DialogObject(id);
    if (!root) return nullptr;
    Transform* t = root->transform().Find(path);
    return t ? &t->gameObject() : nullptr;
  }
};

struct EndCase {
  const char* name;
  bool withOk;
  const char* tap;  // a path under the dialog, or "" for a point beside the panel
  bool expected;
};

class StandInEndTest : public StandInTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(StandInEndTest, TheTappedButtonEndsTheDialogAndTheManagerHearsIt) {
  const EndCase& c = GetParam();
  auto dialog = c.withOk ? ZRDialogManager::SP()->ShowDialogOK("Title", "Message", "Yes", "No", Recorder())
                         : ZRDialogManager::SP()->ShowDialogClose("Title", "Message", "No", Recorder());
  ASSERT_NE(standIn().DialogObject(dialog->ID), nullptr);
  host.Step();
  const std::string root = "ZRNativeDialog " + std::to_string(dialog->ID);
  if (*c.tap)
    script().Tap(ScriptedInput::Named(root + "/" + c.tap));
  else
    script().Tap(ScriptedInput::At({20, 20}));
  Frames(4);
  EXPECT_EQ(results, (std::vector<bool>{c.expected}));
  EXPECT_EQ(standIn().DialogObject(dialog->ID), nullptr);
  EXPECT_EQ(ZRDialogManager::SP()->openDialogCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Ends, StandInEndTest,
                         ::testing::Values(EndCase{"Confirm", true, "Panel/OkButton", true},
                                           EndCase{"CloseOfTwo", true, "Panel/CloseButton", false},
                                           EndCase{"CloseOfOne", false, "Panel/CloseButton", false},
                                           EndCase{"BesideThePanel", true, "", false}),
                         [](const ::testing::TestParamInfo<EndCase>& p) { return std::string(p.param.name); });

TEST_F(StandInTest, DrawsTitleMessageAndButtonsWithIdsOfTheirOwn) {
  auto first = ZRDialogManager::SP()->ShowDialogOK("Rate us", "Do you like it?", "Yes", "Later", Recorder());
  auto second = ZRDialogManager::SP()->ShowDialog("Note", "No video now", Recorder());
  EXPECT_NE(first->ID, second->ID);
  EXPECT_EQ(standIn().openCount(), 2u);
  ASSERT_NE(Find(first->ID, "Panel/Title"), nullptr);
  EXPECT_EQ(Find(first->ID, "Panel/Title")->GetComponent<Text>()->text(), "Rate us");
  EXPECT_EQ(Find(first->ID, "Panel/Message")->GetComponent<Text>()->text(), "Do you like it?");
  EXPECT_EQ(Find(first->ID, "Panel/OkButton/Label")->GetComponent<Text>()->text(), "Yes");
  EXPECT_EQ(Find(first->ID, "Panel/CloseButton/Label")->GetComponent<Text>()->text(), "Later");
  // A dialog without buttons says how to close it.
  EXPECT_EQ(Find(second->ID, "Panel/OkButton"), nullptr);
  EXPECT_EQ(Find(second->ID, "Panel/Hint")->GetComponent<Text>()->text(), "Tap outside to close");
  const Canvas* canvas = standIn().DialogObject(first->ID)->GetComponent<Canvas>();
  EXPECT_EQ(canvas->sortingOrder(), DesktopDialogStandIn::kSortingOrder);
}

TEST_F(StandInTest, EmptyLabelsAndHintsAreInThePhonesLanguage) {
  host.engine().settings().systemLanguage = "zh-CN";
  auto withButton = ZRDialogManager::SP()->ShowDialogClose("标题", "内容", "", Recorder());
  auto bare = ZRDialogManager::SP()->ShowDialog("标题", "内容", Recorder());
  EXPECT_EQ(Find(withButton->ID, "Panel/CloseButton/Label")->GetComponent<Text>()->text(), "关闭");
  EXPECT_EQ(Find(bare->ID, "Panel/Hint")->GetComponent<Text>()->text(), "轻触空白处关闭");
}

TEST_F(StandInTest, DismissRemovesTheDialogWithoutAMessage) {
  auto dialog = ZRDialogManager::SP()->ShowDialogOK("T", "M", "Yes", "No", Recorder());
  ZRDialogManager::SP()->DissmissDialog(dialog->ID);
  EXPECT_EQ(results, (std::vector<bool>{false}));
  Frames(3);
  EXPECT_EQ(standIn().DialogObject(dialog->ID), nullptr);
  EXPECT_EQ(GameObject::Find("ZRNativeDialog " + std::to_string(dialog->ID)), nullptr);
  EXPECT_FALSE(host.log().Contains("undefined id"));
}

TEST_F(StandInTest, TheDialogIsModalForWhatIsUnderIt) {
  Canvas& canvas = MakeOverlayCanvas("Game");
  RectTransform& below = MakeRect("Below", canvas.transform(), {}, {600, 1000});
  below.gameObject().AddComponent<Image>();
  auto& button = below.gameObject().AddComponent<Button>();
  int clicks = 0;
  button.onClick.Add(Event<>::Handler::FromCallable([&clicks] { ++clicks; }));
  ZRDialogManager::SP()->ShowDialogOK("T", "M", "Yes", "No", Recorder());
  host.Step();
  script().Tap(ScriptedInput::At({320, 100}));
  Frames(4);
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(results, (std::vector<bool>{false}));
  script().Tap(ScriptedInput::At({320, 100}));
  Frames(4);
  EXPECT_EQ(clicks, 1);
}

TEST_F(StandInTest, WrongArgumentsAreAJavaError) {
  java::JavaClass cls(ZRDialogManager::kJavaClass);
  EXPECT_THROW(cls.CallStatic<int>("ZRShowDialog", std::string("only a title")), java::JavaException);
}

}  // namespace
