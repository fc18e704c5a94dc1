// The game's input module at its edges: a ban that starts while a finger is
// down, presses and releases seen in one frame, dragging off a UI button onto
// a scene object, what resets the click count, reading a lifted finger's
// record from a component in the same frame, and navigation after a release
// or under a ban.

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/time.h"
#include "engine/ui/event_fixture.h"
#include "framework/ZR2DRaycaster.h"
#include "framework/ZRInputModule.h"

using namespace engine;
using namespace ui_testing;
using Zarn::ZRInputModule;

namespace {

// Copies the finger's record each frame, as the drag managers read it.
class RecordReader : public Component {
 public:
  ZRInputModule* module = nullptr;
  struct Seen {
    bool present = false;
    GameObject* hit = nullptr;
    Vec2 position;
  };
  std::vector<Seen> frames;
  void Update(float) override {
    Seen s;
    if (PointerEventData* d = module->GetCurPointerData(0)) {
      s.present = true;
      s.hit = d->pointerCurrentRaycast.gameObject.Get();
      s.position = d->position;
    }
    frames.push_back(s);
  }
};

class NavLogger : public LoggingHandler, public IMoveHandler {
 public:
  std::vector<float> times;
  void OnMove(AxisEventData&) override { times.push_back(Time::unscaledTime()); }
};

// A UI button in the middle of the screen over an empty scene, and a scene
// object with a collider below it, seen by the main camera's raycaster.
class ZRInputEdgeTest : public EventTest {
 protected:
  ZRInputEdgeTest() {
    MakeCamera().gameObject().AddComponent<Zarn::ZR2DRaycaster>();
    module = &MakeEventSystem<ZRInputModule>();
    canvas = &MakeUiCanvas();
    button = &MakeImage("Button", canvas->transform(), {320, 568}).gameObject();
    buttonLog = &Log<PointerLogger>(*button);
    slot = &MakeSceneObject("Slot", {0, -2.68f, 0});  // around screen point (320, 300)
    slotLog = &Log<PointerLogger>(*slot);
  }
  EventLog Only(std::initializer_list<const char*> kinds) const {
    EventLog out;
    for (const std::string& e : log)
      if (std::any_of(kinds.begin(), kinds.end(), [&](const char* k) { return e.ends_with(std::string(".") + k); }))
        out.push_back(e);
    return out;
  }
  void UseMouseOnly() {
    input().SetTouchSupported(false);
    input().SetMouseAsTouch(false);
  }
  void MouseClick(Vec2 p) {  // down and up fed before one frame
    input().FeedMouseMove(p);
    input().FeedMouseButton(0, true);
    input().FeedMouseButton(0, false);
    host.Step();
  }

  ZRInputModule* module;
  Canvas* canvas;
  GameObject* button;
  GameObject* slot;
  PointerLogger* buttonLog;
  PointerLogger* slotLog;
};

TEST_F(ZRInputEdgeTest, BanThatStartsWhileAFingerIsDownHoldsItsRecordThenFinishesThePressWithoutAClick) {
  host.TouchDown(0, {320, 568});
  host.Step();
  ASSERT_EQ(log, (EventLog{"Button.Enter", "Button.Down"}));

  module->SetBan(true);
  host.TouchUp(0, {320, 568});
  host.Step(3);
  EXPECT_EQ(log.size(), 2u);  // nothing while banned
  PointerEventData* held = module->GetCurPointerData(0);
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(held->pointerPress(), button);  // the record kept its state

  // The release happened while banned: no click, but the button is let go
  // and left rather than staying pressed and hovered for ever.
  module->SetBan(false);
  host.Step();
  EXPECT_EQ(log, (EventLog{"Button.Enter", "Button.Down", "Button.Up", "Button.Exit"}));
  EXPECT_EQ(module->GetCurPointerData(0), nullptr);

  log.clear();
  Tap({320, 568});
  EXPECT_EQ(log, (EventLog{"Button.Enter", "Button.Down", "Button.Up", "Button.Click", "Button.Exit"}));
}

TEST_F(ZRInputEdgeTest, AFingerHeldAcrossABanReleasesNormallyAfterIt) {
  host.TouchDown(0, {320, 568});
  host.Step();
  module->SetBan(true);
  host.Step(2);
  module->SetBan(false);
  host.Step();
  host.TouchUp(0, {320, 568});
  host.Step();
  EXPECT_EQ(log, (EventLog{"Button.Enter", "Button.Down", "Button.Up", "Button.Click", "Button.Exit"}));
}

TEST_F(ZRInputEdgeTest, DownAndUpInOneFrame) {
  // A finger's down and up fed between two frames: the input state shows the
  // touch beginning in one frame and ending in the next, in order.
  host.TouchDown(0, {320, 568});
  host.TouchUp(0, {320, 568});
  host.Step();
  EXPECT_EQ(log, (EventLog{"Button.Enter", "Button.Down"}));
  host.Step();
  EXPECT_EQ(log, (EventLog{"Button.Enter", "Button.Down", "Button.Up", "Button.Click", "Button.Exit"}));
  EXPECT_EQ(buttonLog->received[3].clickCount, 1);

  // The mouse button, on a device without touch, really is pressed and
  // released in the same frame. A mouse press does not enter first: the
  // pointer comes over the button as the release settles what it is over.
  log.clear();
  UseMouseOnly();
  MouseClick({320, 568});
  EXPECT_EQ(log, (EventLog{"Button.Down", "Button.Up", "Button.Click", "Button.Enter"}));
  host.Step();
  EXPECT_EQ(log.size(), 4u);  // and it stays over it
}

TEST_F(ZRInputEdgeTest, DraggingOffAButtonOntoASceneObjectDropsThereAndTheLiftedRecordIsReadableThatFrame) {
  Log<DragLogger>(*button);
  Log<DropLogger>(*slot);
  auto& reader = GameObject::Create("Reader")->AddComponent<RecordReader>();
  reader.module = module;

  host.TouchDown(0, {320, 568});
  host.Step();
  for (float y : {520.0f, 420.0f, 300.0f}) {
    host.TouchMove(0, {320, y});
    host.Step();
  }
  reader.frames.clear();
  host.TouchUp(0, {320, 300});
  host.Step();
  host.Step();

  EXPECT_EQ(Only({"Down", "Up", "Click", "BeginDrag", "Drop", "EndDrag"}),
            (EventLog{"Button.Down", "Button.BeginDrag", "Button.Up", "Slot.Drop", "Button.EndDrag"}));
  // Leaving the button while dragging, the finger goes over the slot, and
  // lifting it leaves the slot.
  EXPECT_EQ(Only({"Enter", "Exit"}), (EventLog{"Button.Enter", "Button.Exit", "Slot.Enter", "Slot.Exit"}));
  ASSERT_EQ(reader.frames.size(), 2u);
  EXPECT_TRUE(reader.frames[0].present);  // the release frame: where the finger lifted
  EXPECT_EQ(reader.frames[0].hit, slot);
  EXPECT_EQ(reader.frames[0].position, Vec2(320, 300));
  EXPECT_FALSE(reader.frames[1].present);  // no finger down any more
}

TEST_F(ZRInputEdgeTest, ClickCountStartsAgainAfterAPressOnSomethingElse) {
  struct Case {
    const char* what;
    Vec2 between;  // a tap between the two taps on the button
    int secondCount;
  };
  const Case cases[] = {
      {"empty space (no press target)", {50, 1000}, 2},
      {"the scene object", {320, 300}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    buttonLog->received.clear();
    Tap({320, 568});
    Tap(c.between);
    Tap({320, 568});  // 4 frames after the first press: well inside 0.3 s
    host.Step(40);
    ASSERT_EQ(buttonLog->received.size(), 10u);
    EXPECT_EQ(buttonLog->received[8].clickCount, c.secondCount);
  }
}

TEST_F(ZRInputEdgeTest, MouseDoubleClicksCountLikeTaps) {
  UseMouseOnly();
  struct Case {
    int framesBetween;  // at 60 frames per second
    int secondCount;
  };
  const Case cases[] = {{6, 2}, {17, 2}, {19, 1}};
  auto& clicks = button->AddComponent<ClickLogger>();  // no log: its copies only
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.framesBetween << " frames");
    clicks.received.clear();
    MouseClick({320, 568});
    host.Step(c.framesBetween - 1);
    MouseClick({320, 568});
    host.Step(40);
    ASSERT_EQ(clicks.received.size(), 2u);
    EXPECT_EQ(clicks.received[0].clickCount, 1);
    EXPECT_EQ(clicks.received[1].clickCount, c.secondCount);
  }
}

TEST_F(ZRInputEdgeTest, NavigationStartsItsRepeatDelayAgainAfterARelease) {
  GameObject* sel = GameObject::Create("Selected");
  auto& nav = Log<NavLogger>(*sel);
  module->eventSystem()->SetSelectedGameObject(sel);

  host.Key(KeyCode::DownArrow, true);
  host.StepSeconds(0.3f);  // one move, the repeat delay not yet over
  host.Key(KeyCode::DownArrow, false);
  host.Step();
  ASSERT_EQ(nav.times.size(), 1u);
  host.Key(KeyCode::DownArrow, true);
  host.StepSeconds(0.45f);
  // The second press moves at once and then waits the whole delay again.
  ASSERT_EQ(nav.times.size(), 2u);
  host.StepSeconds(0.1f);
  ASSERT_EQ(nav.times.size(), 3u);
  EXPECT_GT(nav.times[2] - nav.times[1], 0.5f - 1e-4f);
}

TEST_F(ZRInputEdgeTest, BanHoldsBackNavigation) {
  GameObject* sel = GameObject::Create("Selected");
  auto& nav = Log<NavLogger>(*sel);
  module->eventSystem()->SetSelectedGameObject(sel);
  module->SetBan(true);
  host.Key(KeyCode::LeftArrow, true);
  host.StepSeconds(1.0f);
  EXPECT_TRUE(nav.times.empty());
  module->SetBan(false);
  host.StepSeconds(0.2f);
  EXPECT_FALSE(nav.times.empty());  // the held direction moves once the ban is lifted
  EXPECT_EQ(module->eventSystem()->currentSelectedGameObject(), sel);
}

}  // namespace
