// The picture carousel, clicked through the input module like a player
// would: its centre index and step for each item count, turns by the arrow
// buttons with the curves' wrap making it endless, a click during a turn
// ignored, and only the centre picture answering a click.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/fsm/state_machine.h"
#include "game/behaviours/BehaviourTypes.h"
#include "game/carousel/CutItemSDP.h"
#include "support/test_host.h"
#include "ui/ScaleAlphaButton.h"
#include "ui/ui_framework_fixture.h"

using engine::GameObject;
using engine::Vec2;

namespace {

constexpr float kRange = 400;
constexpr float kArrowX = 280;

class Carousel : public ui_framework_testing::FrameworkTest {
 protected:
  void SetUp() override {
    Boot();
    RegisterBehaviourTypes(engine::TypeRegistry::Global());
  }

  // Items 60 wide on a line through the centre, x following a looping ramp
  // over [0, 1], the arrows beyond both ends.
  GnCutImgView* Make(int count) {
    std::string children, refs;
    auto button = [](const std::string& name, const std::string& id, float x, const std::string& extra) {
      return R"({"name": ")" + name + R"(", "id": ")" + id + R"(", "rect": {"anchoredPosition": [)" +
             std::to_string(x) + R"(, 0], "sizeDelta": [60, 60]}, "components": [{"type": "Image"},
             {"type": "ScaleAlphaButton"})" +
             extra + "]}";
    };
    children += button("RightBtn", "r", kArrowX, "") + "," + button("LeftBtn", "l", -kArrowX, "");
    for (int i = 0; i < count; ++i) {
      const std::string id = "i" + std::to_string(i);
      children += "," + button("Pic" + std::to_string(i), id, 0, R"(, {"type": "GnItemView"})");
      refs += std::string(i ? "," : "") + R"({"ref": ")" + id + "\"}";
    }
    const char* loop = R"("preWrap": "Loop", "postWrap": "Loop")";
    GameObject* go = host.Instantiate(
        std::string(R"({"root": {"name": "Carousel", "rect": {"sizeDelta": [640, 200]}, "components": [
          {"type": "GnCutImgView", "rangeX": )") +
            std::to_string(kRange) + R"(, "fsmName": "Chosen", "intValueName": "Pick", "itemArray": [)" + refs +
            R"(],
           "posCurve": {"keys": [{"time": 0, "value": 0}, {"time": 1, "value": 1}], )" +
            loop + R"(},
           "scaleCurve": {"keys": [{"time": 0, "value": 0.5}, {"time": 0.5, "value": 1}, {"time": 1, "value": 0.5}], )" +
            loop + R"(},
           "depthCurve": {"keys": [{"time": 0, "value": 0}, {"time": 0.5, "value": 0.99}, {"time": 1, "value": 0}], )" +
            loop + R"(}},
          {"type": "StateMachine", "variables": {"Pick": {"type": "int", "value": -1}},
           "states": [{"name": "Idle"}, {"name": "Chosen"}]}],
         "children": [)" +
            children + "]}}",
        &canvas().transform());
    host.Step();
    return go->GetComponent<GnCutImgView>();
  }
  void Click(float x) { MouseClick(0, Vec2{kCentre.x + x, kCentre.y}); }
  void Turn() { host.StepSeconds(0.25f); }
  static std::string State() {
    return GameObject::Find("Carousel")->GetComponent<engine::StateMachine>()->activeStateName();
  }
  static int Pick() {
    return GameObject::Find("Carousel")->GetComponent<engine::StateMachine>()->FindVariable("Pick")->Get<int>();
  }
  // The item drawn at the centre, by its place.
  static int ItemAtCentre(const GnCutImgView& c) {
    for (const auto& ref : c.itemArray)
      if (std::abs(ref.Get()->transform().localPosition().x) < 1) return ref.Get()->index;
    return -1;
  }
};

TEST_F(Carousel, CentreAndStepFollowTheItemCount) {
  struct Case {
    int count, centre;
    float factor;
  };
  const Case cases[] = {{5, 2, 0.2f}, {4, 1, 0.25f}, {3, 1, 0.3333f}, {2, 0, 0.5f}, {1, 0, 1}, {7, 3, 0.1429f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    GnCutImgView* view = Make(c.count);
    EXPECT_EQ(view->mCenterIndex, c.centre);
    EXPECT_FLOAT_EQ(view->mFactor, c.factor);
    EXPECT_EQ(ItemAtCentre(*view), c.centre);
    for (const auto& ref : view->itemArray) {
      EXPECT_NEAR(ref.Get()->offsetCenter, c.factor * static_cast<float>(ref.Get()->index - c.centre), 1e-6f);
      EXPECT_EQ(ref.Get()->bsBtn.Get()->interactable(), ref.Get()->index == c.centre);
    }
    engine::Destroy(&view->gameObject());
    host.Step();
  }
}

TEST_F(Carousel, ArrowsTurnOnePlaceAndWrapEndlessly) {
  GnCutImgView* view = Make(5);
  const int afterRight[] = {1, 0, 4, 3};
  for (int expected : afterRight) {
    SCOPED_TRACE(expected);
    Click(kArrowX);
    EXPECT_TRUE(view->isTween);
    Turn();
    EXPECT_FALSE(view->isTween);
    EXPECT_EQ(view->mCenterIndex, expected);
    EXPECT_EQ(ItemAtCentre(*view), expected) << "the curves wrap, so the centre is never empty";
    // The centre draws in front of the others.
    EXPECT_GT(view->itemArray[static_cast<std::size_t>(expected)].Get()->transform().GetSiblingIndex(),
              view->itemArray[static_cast<std::size_t>((expected + 2) % 5)].Get()->transform().GetSiblingIndex());
  }
  EXPECT_NEAR(view->curentValue, 0.5f + 4 * 0.2f, 1e-5f) << "the value itself is not wrapped";
  Click(-kArrowX);
  Turn();
  Click(-kArrowX);
  Turn();
  EXPECT_EQ(view->mCenterIndex, 0);
  EXPECT_EQ(ItemAtCentre(*view), 0);
}

TEST_F(Carousel, AClickDuringATurnIsIgnored) {
  GnCutImgView* view = Make(5);
  Click(kArrowX);
  host.Step(2);
  ASSERT_TRUE(view->isTween);
  const float midway = view->itemArray[1].Get()->transform().localPosition().x;
  EXPECT_GT(midway, -0.2f * kRange) << "moving towards the centre";
  EXPECT_LT(midway, 0);
  Click(-kArrowX);
  Turn();
  EXPECT_EQ(view->mCenterIndex, 1);
  EXPECT_NEAR(view->targetValue, 0.7f, 1e-5f);
}

TEST_F(Carousel, OnlyTheCentrePictureIsChosenAndReportsItsIndex) {
  GnCutImgView* view = Make(5);
  Click(-0.2f * kRange);  // item 1, left of the centre
  EXPECT_EQ(State(), "Idle");
  Click(kArrowX);
  Turn();
  Click(0.2f * kRange);  // now item 2 is right of the centre
  EXPECT_EQ(State(), "Idle");
  Click(0);
  EXPECT_EQ(State(), "Chosen");
  EXPECT_EQ(Pick(), 1);
  EXPECT_EQ(view->mCenterIndex, 1);
}

TEST_F(Carousel, NoItemsIsReportedAndTheArrowsDoNothing) {
  host.log().Clear();
  GameObject* go = host.Instantiate(R"({"root": {"name": "Carousel", "components": [{"type": "GnCutImgView"}]}})",
                                    &canvas().transform());
  host.Step();
  EXPECT_EQ(host.log().Count(engine::LogLevel::Error), 1u);
  EXPECT_TRUE(host.log().Contains(engine::LogLevel::Error, "'itemArray'"));
  EXPECT_TRUE(host.log().Contains(engine::LogLevel::Error, "object 'Carousel' in level"));
  auto* view = go->GetComponent<GnCutImgView>();
  view->OnClickNextBtn();
  host.Step(20);
  EXPECT_FALSE(view->isTween);
}

}  // namespace
