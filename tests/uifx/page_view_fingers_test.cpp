// The page view with a second finger on the screen: a drag that begins while
// another finger is down turns no page, however quick, and a drag that a
// second finger joins stops moving the content where it was.

#include <gtest/gtest.h>

#include <string>

#include "ui/ZRPageView.h"
#include "uifx_fixture.h"

using namespace engine;
using engine::ScriptedInput;
using Zarn::ZRPageView;

namespace {

constexpr Vec2 kScreenCentre{320, 568};  // of the default 640 x 1136 screen
constexpr float kPageWidth = 200;
constexpr int kPages = 3;
constexpr Vec2 kSecondFinger{40, 40};  // on no part of the view

class PageViewFingersTest : public uifx_testing::UifxTest {
 protected:
  // A horizontal view centred on the screen; pages one view width apart,
  // each an image that takes the pointer.
  ZRPageView& MakeView() {
    MakeEventSystem();
    Canvas& canvas = MakeOverlayCanvas();
    const Vec2 size{kPageWidth, 200};
    RectTransform& viewRt = MakeRect("View", canvas.transform(), {}, size);
    viewRt.gameObject().AddComponent<Image>();
    RectTransform& content = MakeRect("Content", viewRt, {}, size);
    const Vec2 left{0, 0.5f};
    content.SetAnchorMin(left);
    content.SetAnchorMax(left);
    content.SetPivot(left);
    content.SetAnchoredPosition({});
    for (int i = 0; i < kPages; ++i) {
      RectTransform& page = MakeRect("Page" + std::to_string(i), content, {}, size);
      page.SetAnchorMin(left);
      page.SetAnchorMax(left);
      page.SetPivot(left);
      page.SetAnchoredPosition({static_cast<float>(i) * kPageWidth, 0});
      page.gameObject().AddComponent<Image>();
    }
    auto& view = viewRt.gameObject().AddComponent<ZRPageView>();
    view.SetContent(&content);
    view.SetHorizontal(true);
    view.SetVertical(false);
    view.SetMovementType(ScrollMovementType::Unrestricted);
    view.SetInertia(false);
    Frames(1);
    return view;
  }
  static float Travelled(ZRPageView& view) { return -view.content()->anchoredPosition().x; }
};

TEST_F(PageViewFingersTest, AFlickBegunWithAnotherFingerDownTurnsNoPage) {
  ZRPageView& view = MakeView();
  // Control: the same flick alone turns the page.
  script().Drag(ScriptedInput::At(kScreenCentre), ScriptedInput::At(kScreenCentre + Vec2{-80, 0}), 4);
  Frames(60);
  ASSERT_EQ(view.currentPage(), 1);

  script().Press(ScriptedInput::At(kSecondFinger), ScriptedInput::Device::Finger, 1);
  Frames(1);
  script().Drag(ScriptedInput::At(kScreenCentre), ScriptedInput::At(kScreenCentre + Vec2{-80, 0}), 4);
  Frames(60);
  EXPECT_EQ(view.currentPage(), 1);
  EXPECT_FALSE(view.m_drag);
  EXPECT_NEAR(Travelled(view), kPageWidth, 0.5f) << "the content moved off its page";
}

TEST_F(PageViewFingersTest, ASecondFingerJoiningADragStopsTheContentAndTheDragTurnsNoPage) {
  ZRPageView& view = MakeView();
  script().Press(ScriptedInput::At(kScreenCentre)).MoveTo(ScriptedInput::At(kScreenCentre + Vec2{-40, 0}), 10);
  Frames(12);
  const float before = Travelled(view);
  ASSERT_GT(before, 5) << "the drag did not take the content along";

  script().Press(ScriptedInput::At(kSecondFinger), ScriptedInput::Device::Finger, 1);
  Frames(1);
  // Far past half the view: alone, this slow drag would turn the page.
  script().MoveTo(ScriptedInput::At(kScreenCentre + Vec2{-180, 0}), 20);
  Frames(22);
  EXPECT_NEAR(Travelled(view), before, 0.5f) << "the content followed a two-finger drag";
  script().Release();
  Frames(60);
  EXPECT_EQ(view.currentPage(), 0);
  EXPECT_NEAR(Travelled(view), 0, 0.5f);
}

}  // namespace
