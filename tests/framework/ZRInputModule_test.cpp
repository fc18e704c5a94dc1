// The game's input module: the ban switch, touch-only processing on touch
// devices, pointer records kept until every finger lifts, click counting,
// dragging off a button, and navigation with repeat delays.

#include "framework/ZRInputModule.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/time.h"
#include "engine/ui/event_fixture.h"

using namespace engine;
using namespace ui_testing;
using Zarn::ZRInputModule;

namespace {

class ZRInputModuleTest : public EventTest {
 protected:
  ZRInputModuleTest() {
    module = &MakeEventSystem<ZRInputModule>();
    canvas = &MakeUiCanvas();
    button = &MakeImage("Button", canvas->transform(), {320, 568}, {100, 100}).gameObject();
    other = &MakeImage("Other", canvas->transform(), {320, 300}, {100, 100}).gameObject();
    buttonLog = &Log<PointerLogger>(*button);
    Log<PointerLogger>(*other);
  }
  EventLog Only(std::initializer_list<const char*> kinds) const {
    EventLog out;
    for (const std::string& e : log)
      if (std::any_of(kinds.begin(), kinds.end(), [&](const char* k) { return e.ends_with(std::string(".") + k); }))
        out.push_back(e);
    return out;
  }
  ZRInputModule* module;
  Canvas* canvas;
  GameObject* button;
  GameObject* other;
  PointerLogger* buttonLog;
};

TEST_F(ZRInputModuleTest, BanSuspendsAllProcessingUntilCleared) {
  module->SetBan(true);
  Tap({320, 568});
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(module->GetCurPointerData(0), nullptr);

  module->SetBan(false);
  Tap({320, 568});
  EXPECT_EQ(log, (EventLog{"Button.Enter", "Button.Down", "Button.Up", "Button.Click", "Button.Exit"}));
}

TEST_F(ZRInputModuleTest, DownAndUpSeenInOneFrameGiveDownUpClickThenExit) {
  // The module first sees this finger in the frame it lifts (it was banned
  // while the finger went down), so the record is pressed and released at once.
  module->SetBan(true);
  host.TouchDown(0, {320, 568});
  host.Step();
  module->SetBan(false);
  host.TouchUp(0, {320, 568});
  host.Step();
  EXPECT_EQ(log, (EventLog{"Button.Enter", "Button.Down", "Button.Up", "Button.Click", "Button.Exit"}));
}

TEST_F(ZRInputModuleTest, DraggingOffAButtonGivesNoClick) {
  struct Case {
    const char* what;
    bool buttonDrags;
    EventLog expected;  // up, click, drop and end-drag events only
  };
  const Case cases[] = {
      {"button without drag", false, {"Button.Up"}},
      {"button that drags", true, {"Button.Up", "Other.Drop", "Button.EndDrag"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    log.clear();
    if (c.buttonDrags && !button->GetComponent<DragLogger>()) Log<DragLogger>(*button);
    if (!other->GetComponent<DropLogger>()) Log<DropLogger>(*other);
    host.TouchDown(0, {320, 568});
    host.Step();
    for (float y : {540.0f, 450.0f, 300.0f}) {
      host.TouchMove(0, {320, y});
      host.Step();
    }
    host.TouchUp(0, {320, 300});
    host.Step();
    host.Step();
    EXPECT_EQ(Only({"Up", "Click", "Drop", "EndDrag"}), c.expected);
  }
}

TEST_F(ZRInputModuleTest, ClickCountRisesForTapsUnderThreeTenthsOfASecond) {
  struct Case {
    int framesBetweenPresses;  // at 60 frames per second
    int clickCount;
  };
  const Case cases[] = {{2, 2}, {12, 2}, {17, 2}, {19, 1}, {30, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.framesBetweenPresses << " frames");
    buttonLog->received.clear();
    Tap({320, 568});
    host.Step(c.framesBetweenPresses - 2);
    Tap({320, 568});
    host.Step(40);  // longer than the double-tap time before the next case
    ASSERT_EQ(buttonLog->received.size(), 10u);
    const PointerEventData& secondClick = buttonLog->received[8];
    EXPECT_EQ(secondClick.clickCount, c.clickCount);
    EXPECT_EQ(buttonLog->received[3].clickCount, 1);
  }
}

TEST_F(ZRInputModuleTest, LiftedFingerRecordLastsUntilNoFingerIsDown) {
  host.TouchDown(0, {320, 100});  // finger 0 stays down on empty space
  host.Step();
  host.TouchDown(1, {320, 568});
  host.Step();
  host.TouchMove(1, {320, 300});
  host.Step();
  host.TouchUp(1, {320, 300});
  host.Step();
  PointerEventData* lifted = module->GetCurPointerData(1);
  ASSERT_NE(lifted, nullptr);
  EXPECT_EQ(lifted->pointerCurrentRaycast.gameObject.Get(), other);  // where it was released
  EXPECT_EQ(lifted->pointerEnter.Get(), nullptr);
  host.Step(3);
  EXPECT_NE(module->GetCurPointerData(1), nullptr);  // finger 0 is still down

  host.TouchUp(0, {320, 100});
  host.Step();
  EXPECT_NE(module->GetCurPointerData(0), nullptr);  // the frame the last finger lifts
  host.Step();
  EXPECT_EQ(module->GetCurPointerData(0), nullptr);
  EXPECT_EQ(module->GetCurPointerData(1), nullptr);
  EXPECT_EQ(module->GetCurPointerData(7), nullptr);  // asking never creates
}

TEST_F(ZRInputModuleTest, MouseIsIgnoredOnATouchDevice) {
  input().SetMouseAsTouch(false);
  auto mouseClick = [&] {
    input().FeedMouseMove({320, 568});
    input().FeedMouseButton(0, true);
    host.Step();
    input().FeedMouseButton(0, false);
    host.Step();
  };
  mouseClick();
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(module->GetCurrentFocusedObject(), nullptr);

  input().SetTouchSupported(false);
  mouseClick();
  EXPECT_EQ(Only({"Down", "Up", "Click"}), (EventLog{"Button.Down", "Button.Up", "Button.Click"}));
  EXPECT_EQ(module->GetCurrentFocusedObject(), button);
  EXPECT_EQ(module->m_MousePosition, Vec2(320, 568));
}

class NavigationLogger : public LoggingHandler, public IMoveHandler, public ISubmitHandler, public ICancelHandler {
 public:
  std::vector<float> moveTimes;
  std::vector<MoveDirection> moveDirs;
  void OnMove(AxisEventData& d) override {
    moveTimes.push_back(Time::unscaledTime());
    moveDirs.push_back(d.moveDir);
  }
  void OnSubmit(BaseEventData&) override { Write("Submit"); }
  void OnCancel(BaseEventData&) override { Write("Cancel"); }
};

TEST_F(ZRInputModuleTest, HeldDirectionRepeatsAfterTheDelayThenAtTheRate) {
  GameObject* sel = GameObject::Create("Selected");
  auto& nav = Log<NavigationLogger>(*sel);
  module->eventSystem()->SetFirstSelectedGameObject(sel);
  host.Step();
  ASSERT_EQ(module->eventSystem()->currentSelectedGameObject(), sel);  // activation selects the first one

  host.Key(KeyCode::RightArrow, true);
  host.StepSeconds(1.0f);
  ASSERT_GE(nav.moveTimes.size(), 5u);
  const float dt = host.dt();
  EXPECT_EQ(nav.moveDirs[0], MoveDirection::Right);
  const float firstGap = nav.moveTimes[1] - nav.moveTimes[0];
  EXPECT_GT(firstGap, 0.5f - 1e-4f);
  EXPECT_LE(firstGap, 0.5f + dt + 1e-4f);
  for (std::size_t i = 2; i < nav.moveTimes.size(); ++i) {
    const float gap = nav.moveTimes[i] - nav.moveTimes[i - 1];
    EXPECT_GT(gap, 0.1f - 1e-4f);
    EXPECT_LE(gap, 0.1f + dt + 1e-4f);
  }

  // A newly pressed direction moves at once.
  const std::size_t before = nav.moveTimes.size();
  host.Key(KeyCode::RightArrow, false);
  host.Key(KeyCode::UpArrow, true);
  host.Step();
  ASSERT_EQ(nav.moveTimes.size(), before + 1);
  EXPECT_EQ(nav.moveDirs.back(), MoveDirection::Up);
  host.Key(KeyCode::UpArrow, false);
  host.Step();

  host.PressKey(KeyCode::Return);
  host.PressKey(KeyCode::Escape);
  EXPECT_EQ(log, (EventLog{"Selected.Submit", "Selected.Cancel"}));
}

class UsingUpdater : public Component, public IUpdateSelectedHandler {
 public:
  void OnUpdateSelected(BaseEventData& d) override { d.Use(); }
};

TEST_F(ZRInputModuleTest, UsedUpdateEventHoldsBackNavigation) {
  GameObject* sel = GameObject::Create("Selected");
  auto& nav = Log<NavigationLogger>(*sel);
  sel->AddComponent<UsingUpdater>();
  module->eventSystem()->SetSelectedGameObject(sel);
  host.PressKey(KeyCode::Return);
  host.Key(KeyCode::LeftArrow, true);
  host.Step(3);
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(nav.moveTimes.empty());
}

}  // namespace
