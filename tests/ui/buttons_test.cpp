// The panel buttons: press feedback and clicks on the primary pointer button
// only, grey mode, long press per frame, the two-state toggle's event order,
// the touch ban on a subtree, and the page marks.

#include <gtest/gtest.h>

#include "engine/physics/physics2d.h"
#include "engine/render/sprite.h"
#include "engine/ui/image.h"
#include "engine/ui/material.h"
#include "engine/ui/toggle.h"
#include "ui/ScaleAlphaButton.h"
#include "ui/ToggleGroupCtrl.h"
#include "ui/UIEventManager.h"
#include "ui/ZRBanChildrenTouch.h"
#include "ui/ZRButtonScale.h"
#include "ui/ZRButtonToggle.h"
#include "ui/ZREventTriggerListener.h"
#include "ui_framework_fixture.h"

using namespace engine;
using namespace Zarn;
using ui_framework_testing::FrameworkTest;

namespace {

class ButtonTest : public FrameworkTest {
 protected:
  void SetUp() override { Boot(); }

  // A 200 x 200 element at the centre of the shared canvas with these
  // components (JSON list), built from a template like the screens are.
  GameObject* Element(const std::string& components, const char* name = "Button") {
    return host.Instantiate(std::string(R"({"root": {"name": ")") + name +
                                R"(", "rect": {"sizeDelta": [200, 200]}, "components": )" + components + "}}",
                            &canvas().transform());
  }
  void TouchDown() {
    host.engine().input().SetTouchSupported(true);
    host.TouchDown(0, kCentre);
    host.Step();
  }
  void TouchUp() {
    host.TouchUp(0, kCentre);
    host.Step();
  }
};

struct Counter {
  int n = 0;
  void Hit() { ++n; }
  Event<>::Handler handler() { return Event<>::Handler(this, &Counter::Hit); }
};

template <class B>
class ScaleButtons : public ButtonTest {};
using ScaleButtonTypes = ::testing::Types<ZRButtonScale, ScaleAlphaButton>;
TYPED_TEST_SUITE(ScaleButtons, ScaleButtonTypes);

std::string ButtonComponents(const char* type, const char* extra = "") {
  return std::string(R"([{"type": "Image", "color": [0.5, 0.5, 0.5, 1]}, {"type": ")") + type + R"(", "scale": 1.25)" +
         extra + "}]";
}
template <class B>
const char* TypeName() {
  return std::is_same_v<B, ZRButtonScale> ? "ZRButtonScale" : "ScaleAlphaButton";
}

TYPED_TEST(ScaleButtons, GrowWhilePressedAndClickOnThePrimaryButtonOnly) {
  GameObject* go = this->Element(ButtonComponents(TypeName<TypeParam>()));
  auto* button = go->GetComponent<TypeParam>();
  ASSERT_NE(button, nullptr);
  ASSERT_NE(button->m_image.Get(), nullptr);  // taken from the object
  Counter clicks;
  button->onClick.Add(clicks.handler());

  this->TouchDown();
  EXPECT_EQ(go->transform().localScale(), (Vec3{1.25f, 1.25f, 1}));
  EXPECT_TRUE(button->m_isDown);
  this->TouchUp();
  EXPECT_EQ(go->transform().localScale(), (Vec3{1, 1, 1}));
  EXPECT_FALSE(button->m_isDown);
  EXPECT_EQ(clicks.n, 1);

  this->host.engine().input().SetTouchSupported(false);
  for (int mouseButton : {1, 2}) {  // right and middle
    this->host.engine().input().FeedMouseMove(this->kCentre);
    this->host.engine().input().FeedMouseButton(mouseButton, true);
    this->host.Step();
    EXPECT_EQ(go->transform().localScale(), (Vec3{1, 1, 1})) << mouseButton;
    this->host.engine().input().FeedMouseButton(mouseButton, false);
    this->host.Step();
  }
  EXPECT_EQ(clicks.n, 1);
  this->MouseClick(0, this->kCentre);
  EXPECT_EQ(clicks.n, 2);
}

TEST_F(ButtonTest, ScaleAlphaButtonTintsWhilePressedAndReturnsToItsRestColour) {
  GameObject* go = Element(ButtonComponents("ScaleAlphaButton", R"(, "color": [1, 0, 0, 1])"));
  auto* button = go->GetComponent<ScaleAlphaButton>();
  Image* image = go->GetComponent<Image>();
  const Color rest{0.5f, 0.5f, 0.5f, 1};
  EXPECT_EQ(button->curColor, rest);
  TouchDown();
  EXPECT_EQ(image->color(), (Color{1, 0, 0, 1}));
  TouchUp();
  EXPECT_EQ(image->color(), rest);
}

TEST_F(ButtonTest, NotInteractableMeansGreyWithoutScaleClickOrLongPress) {
  GameObject* go = Element(ButtonComponents("ZRButtonScale", R"(, "m_isLongPress": true)"));
  GameObject* neighbour = Element(ButtonComponents("ZRButtonScale"), "Neighbour");
  auto* button = go->GetComponent<ZRButtonScale>();
  Image* image = go->GetComponent<Image>();
  Counter clicks, longPresses;
  button->onClick.Add(clicks.handler());
  button->onLongPress.Add(longPresses.handler());
  // Each button draws with a material of its own.
  EXPECT_NE(image->material(), neighbour->GetComponent<Image>()->material());

  button->SetInteractable(false);
  EXPECT_TRUE(image->material()->gray());
  EXPECT_FALSE(neighbour->GetComponent<Image>()->material()->gray());
  TouchDown();
  host.Step(3);
  TouchUp();
  EXPECT_EQ(go->transform().localScale(), (Vec3{1, 1, 1}));
  EXPECT_EQ(clicks.n, 0);
  EXPECT_EQ(longPresses.n, 0);

  // Writing the current value leaves the material alone.
  image->material()->DisableKeyword(Material::kGrayKeyword);
  button->SetInteractable(false);
  EXPECT_FALSE(image->material()->gray());
  button->SetInteractable(true);
  EXPECT_FALSE(image->material()->gray());
  button->SetInteractable(false);
  EXPECT_TRUE(image->material()->gray());
}

TEST_F(ButtonTest, AButtonAuthoredNotInteractableStartsGrey) {
  GameObject* go = Element(ButtonComponents("ZRButtonScale", R"(, "m_Interactable": false)"));
  EXPECT_TRUE(go->GetComponent<Image>()->material()->gray());
}

TEST_F(ButtonTest, LongPressFiresEveryFrameWhileHeldAndStopsOnReleaseOrDisable) {
  GameObject* go = Element(ButtonComponents("ZRButtonScale", R"(, "m_isLongPress": true)"));
  auto* button = go->GetComponent<ZRButtonScale>();
  Counter longPresses;
  button->onLongPress.Add(longPresses.handler());

  host.Step(2);
  EXPECT_EQ(longPresses.n, 0);
  TouchDown();  // the first call comes in the frame of the press
  host.Step(4);
  EXPECT_EQ(longPresses.n, 5);
  TouchUp();  // the release stops it in its own frame
  host.Step(2);
  EXPECT_EQ(longPresses.n, 5);

  TouchDown();
  EXPECT_EQ(longPresses.n, 6);
  button->SetEnabled(false);
  host.Step(3);
  EXPECT_EQ(longPresses.n, 6);
  TouchUp();
  EXPECT_FALSE(ZRSchedule::SP()->HasTarget(button));
}

TEST_F(ButtonTest, LeavingLongPressModeWhileEnabledStillUnregistersOnDestroy) {
  GameObject* go = Element(ButtonComponents("ZRButtonScale", R"(, "m_isLongPress": true)"));
  auto* button = go->GetComponent<ZRButtonScale>();
  ASSERT_TRUE(ZRSchedule::SP()->HasTarget(button));
  button->SetIsLongPress(false);
  const ZRTarget target(button);  // taken while the button lives
  Destroy(go);
  host.Step(2);  // a dangling entry would call into the freed button here
  EXPECT_FALSE(ZRSchedule::SP()->HasTarget(target));
}

TEST_F(ButtonTest, ToggleRaisesValueChangeThenClickWithTheNewStateAndSwapsTheSprite) {
  GameObject* go = Element(R"([{"type": "Image"}, {"type": "ZRButtonToggle"}])");
  auto* toggle = go->GetComponent<ZRButtonToggle>();
  auto offSprite = Sprite::Solid(4, 4, Color32{0, 0, 0, 255}, "off");
  toggle->m_disableSp = offSprite;
  std::vector<std::string> events;
  auto record = [&](const char* name) {
    return Event<bool>::Handler::FromCallable(
        [&events, name](bool v) { events.push_back(std::string(name) + "=" + (v ? "1" : "0")); });
  };
  toggle->onValueChange.Add(record("change"));
  toggle->onClick.Add(record("click"));
  Image* image = go->GetComponent<Image>();

  MouseClick(0, kCentre);
  EXPECT_EQ(events, (std::vector<std::string>{"change=1", "click=1"}));
  EXPECT_EQ(image->overrideSprite(), offSprite);
  MouseClick(0, kCentre);
  EXPECT_EQ(events, (std::vector<std::string>{"change=1", "click=1", "change=0", "click=0"}));
  EXPECT_EQ(image->overrideSprite(), nullptr);

  events.clear();
  MouseClick(1, kCentre);       // right button
  toggle->SetIsDisable(false);  // the current state
  EXPECT_TRUE(events.empty());
  toggle->SetIsDisable(true);
  EXPECT_EQ(events, (std::vector<std::string>{"change=1"}));
  EXPECT_EQ(image->overrideSprite(), offSprite);

  events.clear();
  toggle->SetInteractable(false);
  MouseClick(0, kCentre);
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(toggle->isDisable());
}

TEST_F(ButtonTest, ABannedSubtreeIgnoresTouches) {
  GameObject* panel = Element(R"([{"type": "ZRBanChildrenTouch"}])", "Panel");
  GameObject* child = host.Instantiate(
      R"({"root": {"name": "Child", "rect": {"sizeDelta": [100, 100]}, "components": [{"type": "Image"}, {"type": "ZRButtonScale"}]}})",
      &panel->transform());
  Counter clicks;
  child->GetComponent<ZRButtonScale>()->onClick.Add(clicks.handler());
  auto* ban = panel->GetComponent<ZRBanChildrenTouch>();
  MouseClick(0, kCentre);
  EXPECT_EQ(clicks.n, 1);
  ban->SetIsBan(true);
  MouseClick(0, kCentre);
  EXPECT_EQ(clicks.n, 1);
  ban->SetIsBan(false);
  MouseClick(0, kCentre);
  EXPECT_EQ(clicks.n, 2);
}

TEST_F(ButtonTest, PageMarksFollowThePageChangeAndLeaveItWhenDestroyed) {
  GameObject* row = host.Instantiate(R"({"root": {"name": "Marks", "rect": {}, "children": [
      {"name": "A", "rect": {}, "components": [{"type": "Toggle"}]},
      {"name": "NoToggle", "rect": {}},
      {"name": "B", "rect": {}, "components": [{"type": "Toggle"}]},
      {"name": "C", "rect": {}, "components": [{"type": "Toggle"}]}],
    "components": [{"type": "ToggleGroupCtrl"}]}})",
                                     &canvas().transform());
  auto* group = row->GetComponent<ToggleGroupCtrl>();
  ASSERT_EQ(group->toggleList.size(), 3u);
  auto states = [&] {
    std::string s;
    for (auto& t : group->toggleList) s += t->isOn() ? '1' : '0';
    return s;
  };
  auto& pages = UIEventManager::Instance()->levelPageChange;
  const std::size_t before = pages.Count();
  for (auto [index, expected] :
       std::vector<std::pair<int, std::string>>{{1, "010"}, {2, "001"}, {-1, "100"}, {3, "100"}}) {
    pages.Invoke(index);
    EXPECT_EQ(states(), expected) << index;
  }
  Destroy(row);
  host.Step();
  EXPECT_EQ(pages.Count(), before - 1);
  pages.Invoke(1);  // nothing left to reach the destroyed group
}

// A scene object's listener: every pointer button gets through, and with
// RaycasetValid false the touch passes to the object below.
TEST_F(ButtonTest, ListenerPassesEveryButtonAndItsFilterLetsTouchesThrough) {
  auto makeObject = [&](const char* name, float z) {
    GameObject* go = GameObject::Create(name);
    go->transform().SetPosition({0, 0, z});
    go->AddComponent<BoxCollider2D>().m_Size = {1, 1};
    return go;
  };
  GameObject* below = makeObject("Below", 5);
  GameObject* above = makeObject("Above", 1);
  std::vector<std::string> clicks;
  struct Recorder {
    std::vector<std::string>* out;
    void OnClick(GameObject* go, PointerEventData& d) {
      out->push_back(go->name() + ":" + std::to_string(static_cast<int>(d.button)));
    }
  } recorder{&clicks};
  ZREventTriggerListener* aboveListener = ZREventTriggerListener::Get(above);
  EXPECT_EQ(ZREventTriggerListener::Get(above), aboveListener);  // one per object
  ZREventTriggerListener::Get(below)->OnClick.Add(ZREventTriggerListener::VoidDelegate1(&recorder, &Recorder::OnClick));
  aboveListener->OnClick.Add(ZREventTriggerListener::VoidDelegate1(&recorder, &Recorder::OnClick));

  MouseClick(1, kCentre);  // right button: the listener does not filter
  EXPECT_EQ(clicks, (std::vector<std::string>{"Above:1"}));
  aboveListener->RaycasetValid = false;
  MouseClick(0, kCentre);
  EXPECT_EQ(clicks.back(), "Below:0");
  aboveListener->RaycasetValid = true;
  aboveListener->OnClick.Remove(ZREventTriggerListener::VoidDelegate1(&recorder, &Recorder::OnClick));
  MouseClick(0, kCentre);  // an empty list raises nothing, and the hit stays on top
  EXPECT_EQ(clicks.size(), 2u);
}

}  // namespace
