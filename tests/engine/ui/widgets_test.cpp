// The interactive widgets driven through the event system: button clicks
// and tint, toggle event order, slider values from presses and drags, and
// the scroll rect's drag following, inertia and elastic return.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/ui/button.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "event_fixture.h"

using namespace engine;
using namespace ui_testing;

namespace {

class WidgetTest : public EventTest {
 protected:
  WidgetTest() {
    MakeEventSystem();
    canvas = &MakeUiCanvas();
  }
  Canvas* canvas;
};

TEST_F(WidgetTest, ButtonClicksWhileInteractableAndTintsWhilePressed) {
  Image& img = MakeImage("Ok", canvas->transform(), {320, 568});
  auto& button = img.gameObject().AddComponent<Button>();
  int clicks = 0;
  button.onClick.Add(Delegate<void()>::FromCallable([&] { ++clicks; }));

  host.TouchDown(0, {320, 568});
  host.Step();
  EXPECT_EQ(button.currentSelectionState(), SelectionState::Pressed);
  EXPECT_EQ(img.color(), button.colors().pressedColor);
  host.TouchUp(0, {320, 568});
  host.Step();
  EXPECT_EQ(clicks, 1);
  EXPECT_NE(button.currentSelectionState(), SelectionState::Pressed);

  button.SetInteractable(false);
  EXPECT_EQ(img.color(), button.colors().disabledColor);
  Tap({320, 568});
  EXPECT_EQ(clicks, 1);

  // Only the primary mouse button clicks.
  button.SetInteractable(true);
  input().SetTouchSupported(false);
  input().SetMouseAsTouch(false);
  input().FeedMouseMove({320, 568});
  input().FeedMouseButton(1, true);
  host.Step();
  input().FeedMouseButton(1, false);
  host.Step();
  EXPECT_EQ(clicks, 1);
}

TEST_F(WidgetTest, ToggleChangesStateBeforeItsEventAndOnlyWhenTheValueChanges) {
  Image& img = MakeImage("Sound", canvas->transform(), {320, 568});
  Image& check = MakeImage("Check", img.transform(), {320, 568}, {40, 40});
  check.SetRaycastTarget(false);
  auto& toggle = img.gameObject().AddComponent<Toggle>();
  toggle.SetGraphic(&check);
  std::vector<std::pair<bool, bool>> seen;  // (argument, isOn and check mark inside the handler)
  toggle.onValueChanged.Add(Delegate<void(bool)>::FromCallable(
      [&](bool on) { seen.emplace_back(on, toggle.isOn() == on && check.enabled() == on); }));

  Tap({320, 568});
  Tap({320, 568});
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], std::make_pair(false, true));
  EXPECT_EQ(seen[1], std::make_pair(true, true));

  toggle.SetIsOn(true);  // same value: nothing
  toggle.SetIsOnWithoutNotify(false);
  EXPECT_FALSE(check.enabled());
  EXPECT_EQ(seen.size(), 2u);
  toggle.SetInteractable(false);
  Tap({320, 568});
  EXPECT_FALSE(toggle.isOn());
  EXPECT_EQ(seen.size(), 2u);
}

TEST_F(WidgetTest, SliderTakesItsValueFromThePointer) {
  // A 200 px wide slider centred on the screen: x 220..420.
  Image& body = MakeImage("Volume", canvas->transform(), {320, 568}, {200, 20});
  RectTransform& area = CreateUiObject("Fill Area", &body.transform());
  area.SetAnchorMin({0, 0});
  area.SetAnchorMax({1, 1});
  area.SetSizeDelta({0, 0});
  RectTransform& fill = CreateUiObject("Fill", &area);
  fill.SetSizeDelta({0, 0});
  auto& slider = body.gameObject().AddComponent<Slider>();
  slider.SetFillRect(&fill);
  std::vector<float> values;
  slider.onValueChanged.Add(Delegate<void(float)>::FromCallable([&](float v) { values.push_back(v); }));

  host.TouchDown(0, {270, 568});
  host.Step();
  EXPECT_NEAR(slider.value(), 0.25f, 1e-3f);
  EXPECT_NEAR(fill.anchorMax().x, 0.25f, 1e-3f);
  host.TouchMove(0, {275, 568});  // no threshold: the value follows the first pixels
  host.Step();
  EXPECT_NEAR(slider.value(), 0.275f, 1e-3f);
  host.TouchMove(0, {500, 568});  // past the end: clamped
  host.Step();
  EXPECT_NEAR(slider.value(), 1.0f, 1e-3f);
  host.TouchUp(0, {500, 568});
  host.Step();
  EXPECT_EQ(values.size(), 3u);

  slider.SetMaxValue(10);
  slider.SetWholeNumbers(true);
  host.TouchDown(0, {272, 568});  // 0.26 of the way: 2.6
  host.Step();
  EXPECT_EQ(slider.value(), 3.0f);
  host.TouchUp(0, {272, 568});
  host.Step();
  slider.SetDirection(SliderDirection::RightToLeft);
  EXPECT_NEAR(fill.anchorMin().x, 0.7f, 1e-3f);
}

class ScrollRectTest : public WidgetTest {
 protected:
  // A 300 x 300 view on a 300 x 900 column whose top starts at the view's top.
  ScrollRectTest() {
    Image& view = MakeImage("View", canvas->transform(), {320, 568}, {300, 300});
    content = &CreateUiObject("Content", &view.transform());
    content->SetAnchorMin({0.5f, 1});
    content->SetAnchorMax({0.5f, 1});
    content->SetPivot({0.5f, 1});
    content->SetSizeDelta({300, 900});
    content->SetAnchoredPosition({0, 0});
    scroll = &view.gameObject().AddComponent<ScrollRect>();
    scroll->SetContent(content);
    scroll->SetHorizontal(false);
    host.Step();
  }
  // Presses at the view's centre and moves the finger up by `dy` in steps,
  // the first step starting the drag.
  void DragUp(float dy, int steps) {
    host.TouchDown(0, {320, 568});
    host.Step();
    host.TouchMove(0, {320, 580});
    host.Step();
    for (int i = 1; i <= steps; ++i) {
      host.TouchMove(0, {320, 580 + dy * i / steps});
      host.Step();
    }
  }
  void Release() {
    host.TouchUp(0, host.engine().input().GetTouch(0).position);
    host.Step();
  }
  float y() const { return content->anchoredPosition().y; }
  RectTransform* content;
  ScrollRect* scroll;
};

TEST_F(ScrollRectTest, ContentFollowsTheDragAlongItsAxis) {
  DragUp(120, 4);
  EXPECT_TRUE(scroll->dragging());
  EXPECT_NEAR(y(), 120, 0.01f);
  EXPECT_NEAR(content->anchoredPosition().x, 0, 1e-4f);
  EXPECT_GT(scroll->velocity().y, 0);
  scroll->SetInertia(false);
  Release();
  host.Step(5);
  EXPECT_NEAR(y(), 120, 0.01f);
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1 - 120.0f / 600.0f, 1e-3f);
}

TEST_F(ScrollRectTest, InertiaCarriesTheContentOnAndSlowsDown) {
  DragUp(200, 4);  // 50 px per frame
  const float atRelease = y();
  Release();
  const float v0 = scroll->velocity().y;
  ASSERT_GT(v0, 0);
  host.Step(10);
  EXPECT_GT(y(), atRelease + 20);
  EXPECT_LT(scroll->velocity().y, v0);
  host.Step(600);
  EXPECT_EQ(scroll->velocity().y, 0);
  EXPECT_LE(y(), 600 + 0.5f);  // and springs back inside the end
}

TEST_F(ScrollRectTest, ElasticContentSpringsBackAndClampedNeverLeaves) {
  DragUp(-200, 4);  // pulling the top of the content down into the view
  const float stretched = y();
  EXPECT_LT(stretched, 0);
  EXPECT_GT(stretched, -200);  // rubber: less than the finger moved
  Release();
  host.Step(3);
  EXPECT_GT(y(), stretched);
  host.Step(60);
  EXPECT_NEAR(y(), 0, 0.5f);

  scroll->SetMovementType(ScrollMovementType::Clamped);
  DragUp(-200, 4);
  EXPECT_NEAR(y(), 0, 1e-3f);
  Release();
}

TEST_F(ScrollRectTest, DragHandlersCanBeCalledDirectlyBySubclasses) {
  PointerEventData data(EventSystem::current());
  data.position = {320, 568};
  scroll->OnBeginDrag(data);
  data.position = {320, 600};
  scroll->OnDrag(data);
  EXPECT_NEAR(y(), 32, 0.01f);
  scroll->OnEndDrag(data);
  EXPECT_FALSE(scroll->dragging());
  data.button = InputButton::Right;  // other buttons do not drag
  scroll->OnBeginDrag(data);
  EXPECT_FALSE(scroll->dragging());
}

}  // namespace
