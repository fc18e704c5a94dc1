// Scripted input: taps, drags and releases at screen points and at named UI
// or scene objects, as a finger or as the mouse, spread over frames.

#include "engine/ui/scripted_input.h"

#include <gtest/gtest.h>

#include "event_fixture.h"

using namespace engine;
using namespace ui_testing;

namespace {

class ScriptedInputTest : public EventTest {
 protected:
  ScriptedInputTest() : script(host.engine()) {
    MakeCamera({0, 0, -10}, 5.68f).gameObject().AddComponent<Physics2DRaycaster>();
    MakeEventSystem();
    canvas = &MakeUiCanvas();
  }
  void Run(int frames) { script.StepFrames(frames, host.dt()); }
  ScriptedInput script;
  Canvas* canvas;
};

TEST_F(ScriptedInputTest, TapsANamedUiElementByPath) {
  Image& left = MakeImage("Panel", canvas->transform(), {160, 568}, {200, 200});
  Image& right = MakeImage("Other", canvas->transform(), {480, 568}, {200, 200});
  // Two buttons of the same name: the path picks the one under "Other".
  Log<PointerLogger>(MakeImage("Ok", left.transform(), {160, 568}, {60, 60}).gameObject());
  auto& ok = Log<PointerLogger>(MakeImage("Ok", right.transform(), {480, 568}, {60, 60}).gameObject());

  script.Tap(ScriptedInput::Named("Other/Ok"));
  Run(2);
  EXPECT_TRUE(script.Idle());
  EXPECT_EQ(log, (EventLog{"Ok.Enter", "Ok.Down", "Ok.Up", "Ok.Click", "Ok.Exit"}));
  ASSERT_FALSE(ok.received.empty());
  EXPECT_NEAR(ok.received[1].position.x, 480, 0.01f);
  EXPECT_EQ(ScriptedInput::ScreenPointOf("Canvas/Other/Ok"), std::optional<Vec2>(Vec2(480, 568)));
}

TEST_F(ScriptedInputTest, DragsFromASceneObjectOverFrames) {
  GameObject& box = MakeSceneObject("Box", {-1, 0, 0});  // 100 px left of the centre
  GameObject& bin = MakeSceneObject("Bin", {2, 0, 0});
  auto& drag = Log<DragLogger>(box);
  Log<DropLogger>(bin);

  script.Drag(ScriptedInput::Named("Box"), ScriptedInput::Named("Bin"), 3);
  Run(4);
  EXPECT_FALSE(script.Idle());
  ASSERT_GE(drag.received.size(), 3u);
  // Equal steps from 220 to 520 screen px: 320, 420, 520.
  EXPECT_NEAR(drag.received[1].position.x, 320, 0.01f);
  EXPECT_NEAR(drag.received.back().position.x, 520, 0.01f);
  Run(1);
  EXPECT_TRUE(script.Idle());
  EXPECT_EQ(log,
            (EventLog{"Box.InitDrag", "Box.BeginDrag", "Box.Drag", "Box.Drag", "Box.Drag", "Bin.Drop", "Box.EndDrag"}));
}

TEST_F(ScriptedInputTest, TheMouseHoversPressesAndReleases) {
  input().SetTouchSupported(false);
  input().SetMouseAsTouch(false);
  Log<PointerLogger>(MakeImage("Ok", canvas->transform(), {320, 568}).gameObject());
  script.MoveTo(ScriptedInput::At({320, 568}), 2, ScriptedInput::Device::Mouse)
      .Wait(2)
      .Tap(ScriptedInput::At({320, 568}), ScriptedInput::Device::Mouse);
  Run(2);
  EXPECT_EQ(log, (EventLog{"Ok.Enter"}));
  Run(4);
  EXPECT_EQ(log, (EventLog{"Ok.Enter", "Ok.Down", "Ok.Up", "Ok.Click"}));  // the mouse stays over it
}

TEST_F(ScriptedInputTest, AnUnknownNameIsLoggedAndSkipped) {
  auto& ok = Log<PointerLogger>(MakeImage("Ok", canvas->transform(), {320, 568}).gameObject());
  script.Tap(ScriptedInput::Named("Nowhere/Ok")).Tap(ScriptedInput::Named("Ok"));
  Run(4);
  EXPECT_TRUE(host.log().Contains(LogLevel::Error, "no active object 'Nowhere/Ok'"));
  EXPECT_EQ(ok.received.size(), 5u);  // the second tap still happened
}

}  // namespace
