// The library's pointer input module: enter and exit up to the common parent,
// press, release and click on the same object only, the drag threshold, the
// order of drag events and drop, bubbling to the nearest handler, and the
// mouse wheel.

#include "engine/ui/input_module.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "event_fixture.h"

using namespace engine;
using namespace ui_testing;

namespace {

class ScrollLogger : public LoggingHandler, public IScrollHandler {
 public:
  void OnScroll(PointerEventData& d) override { Write("Scroll", &d); }
};

// Exposes the records of the stock module.
class StockModule : public PointerInputModule {
 public:
  using PointerInputModule::GetLastPointerEventData;
};

class PointerModuleTest : public EventTest {
 protected:
  PointerModuleTest() {
    module = &MakeEventSystem<StockModule>();
    canvas = &MakeUiCanvas();
  }
  void UseMouse() {
    input().SetTouchSupported(false);
    input().SetMouseAsTouch(false);
  }
  void MouseTo(Vec2 p) {
    input().FeedMouseMove(p);
    host.Step();
  }
  EventLog Only(std::initializer_list<const char*> kinds) const {
    EventLog out;
    for (const std::string& e : log)
      if (std::any_of(kinds.begin(), kinds.end(), [&](const char* k) { return e.ends_with(std::string(".") + k); }))
        out.push_back(e);
    return out;
  }
  StockModule* module;
  Canvas* canvas;
};

TEST_F(PointerModuleTest, EnterAndExitStopAtTheCommonParent) {
  UseMouse();
  Image& parent = MakeImage("Parent", canvas->transform(), {320, 568}, {300, 300});
  Image& a = MakeImage("A", parent.transform(), {270, 568}, {80, 80});
  Image& b = MakeImage("B", parent.transform(), {370, 568}, {80, 80});
  for (Image* img : {&parent, &a, &b}) Log<PointerLogger>(img->gameObject());

  MouseTo({270, 568});
  EXPECT_EQ(log, (EventLog{"A.Enter", "Parent.Enter"}));
  log.clear();
  MouseTo({370, 568});
  EXPECT_EQ(log, (EventLog{"A.Exit", "B.Enter"}));  // the shared parent is not left
  log.clear();
  MouseTo({320, 680});
  EXPECT_EQ(log, (EventLog{"B.Exit"}));
  log.clear();
  MouseTo({20, 20});
  EXPECT_EQ(log, (EventLog{"Parent.Exit"}));
}

TEST_F(PointerModuleTest, ClickOnlyWhenReleasedOnThePressedObject) {
  struct Case {
    Vec2 release;
    EventLog expected;
  };
  const Case cases[] = {
      {{270, 568}, {"A.Down", "A.Up", "A.Click"}},
      {{370, 568}, {"A.Down", "A.Up"}},
      {{20, 20}, {"A.Down", "A.Up"}},
  };
  Image& a = MakeImage("A", canvas->transform(), {270, 568}, {80, 80});
  Image& b = MakeImage("B", canvas->transform(), {370, 568}, {80, 80});
  Log<PointerLogger>(a.gameObject());
  Log<PointerLogger>(b.gameObject());
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "release at " << c.release.x);
    log.clear();
    host.TouchDown(0, {270, 568});
    host.Step();
    host.TouchMove(0, c.release);
    host.Step();
    host.TouchUp(0, c.release);
    host.Step();
    EXPECT_EQ(Only({"Down", "Up", "Click"}), c.expected);
  }
}

TEST_F(PointerModuleTest, DragStartsOnlyPastThePixelThreshold) {
  Image& card = MakeImage("Card", canvas->transform(), {320, 568}, {200, 200});
  Log<DragLogger>(card.gameObject());

  host.TouchDown(0, {320, 568});
  host.Step();
  EXPECT_EQ(log, (EventLog{"Card.InitDrag"}));
  host.TouchMove(0, {330, 568});  // exactly 10 px: not farther than the threshold
  host.Step();
  EXPECT_EQ(log.size(), 1u);
  host.TouchMove(0, {331, 568});
  host.Step();
  EXPECT_EQ(log, (EventLog{"Card.InitDrag", "Card.BeginDrag", "Card.Drag"}));
  host.TouchUp(0, {331, 568});
  host.Step();

  log.clear();
  module->eventSystem()->SetPixelDragThreshold(30);
  host.TouchDown(0, {320, 568});
  host.Step();
  host.TouchMove(0, {345, 568});
  host.Step();
  EXPECT_EQ(log, (EventLog{"Card.InitDrag"}));
}

TEST_F(PointerModuleTest, DragEventsComeInOrderAndTheReleasePointGetsTheDrop) {
  Image& card = MakeImage("Card", canvas->transform(), {200, 568}, {80, 80});
  Image& slot = MakeImage("Slot", canvas->transform(), {450, 568}, {80, 80});
  Log<DragLogger>(card.gameObject());
  Log<DropLogger>(slot.gameObject());

  host.TouchDown(0, {200, 568});
  host.Step();
  for (float x : {300.0f, 400.0f, 450.0f}) {
    host.TouchMove(0, {x, 568});
    host.Step();
  }
  host.TouchUp(0, {450, 568});
  host.Step();
  EXPECT_EQ(log, (EventLog{"Card.InitDrag", "Card.BeginDrag", "Card.Drag", "Card.Drag", "Card.Drag", "Slot.Drop",
                           "Card.EndDrag"}));
  auto& drop = slot.gameObject().GetComponent<DropLogger>()->received.back();
  EXPECT_EQ(drop.pointerDrag.Get(), &card.gameObject());
  EXPECT_EQ(module->GetLastPointerEventData(0), nullptr);  // the stock module drops a lifted finger's record
}

TEST_F(PointerModuleTest, EventsBubbleToTheNearestHandler) {
  Image& parent = MakeImage("Parent", canvas->transform(), {320, 568}, {300, 300});
  Image& child = MakeImage("Child", parent.transform(), {320, 568}, {80, 80});
  auto& logger = Log<PointerLogger>(parent.gameObject());

  Tap({320, 568});
  EXPECT_EQ(log, (EventLog{"Parent.Enter", "Parent.Down", "Parent.Up", "Parent.Click", "Parent.Exit"}));
  const PointerEventData& click = logger.received[3];
  EXPECT_EQ(click.pointerPress(), &parent.gameObject());
  EXPECT_EQ(click.rawPointerPress.Get(), &child.gameObject());
  EXPECT_EQ(click.pointerPressRaycast.gameObject.Get(), &child.gameObject());
  EXPECT_EQ(click.pointerId, 0);
}

TEST_F(PointerModuleTest, MouseWheelScrollsTheHandlerUnderThePointer) {
  UseMouse();
  Image& list = MakeImage("List", canvas->transform(), {320, 568}, {300, 300});
  MakeImage("Row", list.transform(), {320, 568}, {80, 80});
  auto& logger = Log<ScrollLogger>(list.gameObject());
  input().FeedMouseMove({320, 568});
  input().FeedMouseWheel({0, 2});
  host.Step();
  ASSERT_EQ(log, (EventLog{"List.Scroll"}));
  EXPECT_EQ(logger.received[0].scrollDelta, Vec2(0, 2));
  host.Step();  // the wheel does not repeat
  EXPECT_EQ(log.size(), 1u);
}

TEST_F(PointerModuleTest, MouseButtonsAreSeparatePointers) {
  UseMouse();
  Image& a = MakeImage("A", canvas->transform(), {320, 568}, {100, 100});
  auto& logger = Log<PointerLogger>(a.gameObject());
  input().FeedMouseMove({320, 568});
  input().FeedMouseButton(1, true);
  host.Step();
  input().FeedMouseButton(1, false);
  host.Step();
  EXPECT_EQ(Only({"Down", "Up", "Click"}), (EventLog{"A.Down", "A.Up", "A.Click"}));
  ASSERT_FALSE(logger.received.empty());
  EXPECT_EQ(logger.received.back().button, InputButton::Right);
  EXPECT_EQ(logger.received.back().pointerId, PointerInputModule::kMouseRightId);
}

}  // namespace
