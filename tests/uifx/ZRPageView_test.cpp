// The page view: set-up and clamping, flicks and slow drags through real
// pointer input, the glide and its events, leaving the view, focus loss; the
// page marks: layout, taps, two fingers.

#include "ui/ZRPageView.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/sprite.h"
#include "ui/IZRPage.h"
#include "ui/ZREventTriggerListener.h"
#include "ui/ZRPageIndicator.h"
#include "uifx_fixture.h"

using namespace engine;
using namespace Zarn;
using engine::ScriptedInput;

namespace {

constexpr Vec2 kCentre{320, 568};  // of the default 640 x 1136 screen

struct ViewSpec {
  float viewSize = 300;  // along the scroll axis
  int pages = 4;
  bool vertical = false;
  // Without a mask pages outside the view still take hits; off, the pointer
  // leaves the view at its edge.
  bool pagesTakeHits = true;
};

class PageViewTest : public uifx_testing::UifxTest {
 protected:
  // A view centred on the screen whose pages sit one view size apart along
  // the scroll axis, each page an image (so the pointer hits a page and the
  // drag goes up to the view).
  ZRPageView& MakeView(ViewSpec spec = {}) {
    MakeEventSystem();
    Canvas& canvas = MakeOverlayCanvas();
    const Vec2 size = spec.vertical ? Vec2{200, spec.viewSize} : Vec2{spec.viewSize, 200};
    RectTransform& viewRt = MakeRect("View", canvas.transform(), {}, size);
    viewRt.gameObject().AddComponent<Image>().SetColor({0.2f, 0.2f, 0.2f, 1});
    RectTransform& content = MakeRect("Content", viewRt, {}, size);
    const Vec2 anchor = spec.vertical ? Vec2{0.5f, 1} : Vec2{0, 0.5f};
    content.SetAnchorMin(anchor);
    content.SetAnchorMax(anchor);
    content.SetPivot(anchor);
    content.SetAnchoredPosition({});
    for (int i = 0; i < spec.pages; ++i) {
      RectTransform& page = MakeRect("Page" + std::to_string(i), content, {}, size);
      page.SetAnchorMin(anchor);
      page.SetAnchorMax(anchor);
      page.SetPivot(anchor);
      const float offset = static_cast<float>(i) * spec.viewSize;
      page.SetAnchoredPosition(spec.vertical ? Vec2{0, -offset} : Vec2{offset, 0});
      page.gameObject().AddComponent<Image>().SetRaycastTarget(spec.pagesTakeHits);
    }
    auto& view = viewRt.gameObject().AddComponent<ZRPageView>();
    view.SetContent(&content);
    view.SetHorizontal(!spec.vertical);
    view.SetVertical(spec.vertical);
    view.SetMovementType(ScrollMovementType::Unrestricted);
    view.SetInertia(false);
    view.onPageChange.Add(Event<>::Handler::FromCallable([this] { ++pageChanges; }));
    view.onScrollOver.Add(Event<>::Handler::FromCallable([this] { ++scrollOvers; }));
    m_Spec = spec;
    return view;
  }

  Vec2 ContentPosition(ZRPageView& view) const { return view.content()->anchoredPosition(); }
  // The content position that shows `page`.
  Vec2 PageAt(int page) const {
    const float offset = static_cast<float>(page) * m_Spec.viewSize;
    return m_Spec.vertical ? Vec2{0, offset} : Vec2{-offset, 0};
  }

  int pageChanges = 0;
  int scrollOvers = 0;

 private:
  ViewSpec m_Spec;
};

TEST_F(PageViewTest, InitCountsPagesClampsThePageAndBuildsOneMarkPerPage) {
  ZRPageView& view = MakeView();
  RectTransform& marks = MakeRect("Marks", view.transform(), {0, -150}, {200, 30});
  auto& indicator = marks.gameObject().AddComponent<ZRPageIndicator>();
  indicator.defaultState = Sprite::Solid(20, 20, {128, 128, 128, 255});
  indicator.selectedState = Sprite::Solid(20, 20, {255, 255, 255, 255});
  view.pageIndicator = &indicator;
  view.autoInit = false;
  Frames(1);

  view.Init(7);
  EXPECT_EQ(view.totalPage(), 3);
  EXPECT_EQ(view.currentPage(), 3);
  EXPECT_EQ(ContentPosition(view), PageAt(3));
  EXPECT_EQ(marks.childCount(), 4);
  EXPECT_EQ(marks.GetChild(3)->gameObject().GetComponent<Image>()->sprite(), indicator.selectedState);
  EXPECT_EQ(marks.GetChild(0)->gameObject().GetComponent<Image>()->sprite(), indicator.defaultState);

  view.Init(-2);
  EXPECT_EQ(view.currentPage(), 0);
  EXPECT_EQ(ContentPosition(view), PageAt(0));
  EXPECT_EQ(pageChanges, 0);  // Init shows a page, it does not change one
}

TEST_F(PageViewTest, AutoInitRunsOnceAfterTheFirstLayout) {
  ZRPageView& view = MakeView();
  view.content()->SetAnchoredPosition({-123, 0});
  Frames(1);
  EXPECT_FALSE(view.autoInit);
  EXPECT_EQ(view.totalPage(), 3);
  EXPECT_EQ(ContentPosition(view), PageAt(0));
}

TEST_F(PageViewTest, GotoPageRaisesPageChangeAndGlidesOrJumps) {
  ZRPageView& view = MakeView();
  Frames(1);

  view.GotoPage(0, true);  // the current page
  Frames(30);
  EXPECT_EQ(pageChanges, 0);
  EXPECT_EQ(scrollOvers, 0);

  view.GotoPage(2, false);
  EXPECT_EQ(pageChanges, 1);
  EXPECT_EQ(ContentPosition(view), PageAt(2));
  Frames(30);
  EXPECT_EQ(scrollOvers, 0);

  view.GotoPage(1, true);
  Frames(1);
  // One frame covers pageDamp of the remaining distance.
  EXPECT_NEAR(ContentPosition(view).x, PageAt(2).x + (PageAt(1).x - PageAt(2).x) * 0.2f, 0.01f);
  Frames(60);
  EXPECT_EQ(ContentPosition(view), PageAt(1));
  EXPECT_EQ(pageChanges, 2);
  EXPECT_EQ(scrollOvers, 1);
}

TEST_F(PageViewTest, NextAndPreviousStopAtTheEnds) {
  ZRPageView& view = MakeView({.pages = 2});
  Frames(1);
  EXPECT_FALSE(view.HasPrevPage());
  view.PrevPage();
  EXPECT_EQ(view.currentPage(), 0);
  view.NextPage();
  EXPECT_EQ(view.currentPage(), 1);
  EXPECT_FALSE(view.HasNextPage());
  view.NextPage();
  EXPECT_EQ(view.currentPage(), 1);
  EXPECT_EQ(pageChanges, 1);
}

struct DragCase {
  const char* name;
  ViewSpec view;
  int startPage;
  Vec2 move;   // of the finger, screen pixels
  int frames;  // of the move, at 60 per second
  int expectedPage;
};

class PageViewDragTest : public PageViewTest, public ::testing::WithParamInterface<DragCase> {};

TEST_P(PageViewDragTest, EndOfDragPicksThePageAndTheContentSettlesOnIt) {
  const DragCase& c = GetParam();
  ZRPageView& view = MakeView(c.view);
  Frames(1);
  view.GotoPage(c.startPage, false);
  pageChanges = 0;

  script().Drag(ScriptedInput::At(kCentre), ScriptedInput::At(kCentre + c.move), c.frames);
  Frames(c.frames + 2);
  EXPECT_EQ(view.currentPage(), c.expectedPage);
  EXPECT_EQ(pageChanges, c.expectedPage == c.startPage ? 0 : 1);
  Frames(90);
  EXPECT_EQ(ContentPosition(view), PageAt(c.expectedPage));
  EXPECT_EQ(scrollOvers, 1);
  EXPECT_FALSE(view.m_drag);
}

// Quick: 4 frames (about 0.07 s). Slow: 15 frames (0.25 s).
INSTANTIATE_TEST_SUITE_P(
    Cases, PageViewDragTest,
    ::testing::Values(
        DragCase{"FlickLeftGoesToTheNextPage", {}, 0, {-80, 0}, 4, 1},
        DragCase{"FlickRightGoesToThePreviousPage", {}, 2, {80, 0}, 4, 1},
        DragCase{"FlickRightOnTheFirstPageStays", {}, 0, {80, 0}, 4, 0},
        DragCase{"FlickLeftOnTheLastPageStays", {}, 3, {-80, 0}, 4, 3},
        DragCase{"ShortQuickMoveIsNoFlick", {}, 0, {-40, 0}, 3, 0},
        DragCase{"SlowDragWithinHalfTheViewGlidesBack", {}, 0, {-80, 0}, 15, 0},
        DragCase{"SlowDragPastHalfTheViewTurnsThePage", {.viewSize = 100}, 0, {-80, 0}, 15, 1},
        DragCase{"DraggingRightPastHalfOnTheFirstPageGlidesBack", {}, 0, {200, 0}, 20, 0},
        DragCase{"VerticalFlickUpGoesToTheNextPage", {.vertical = true}, 0, {0, 80}, 4, 1},
        DragCase{"VerticalSlowDragDownPastHalfGoesBack", {.viewSize = 100, .vertical = true}, 1, {0, -80}, 15, 0}),
    [](const ::testing::TestParamInfo<DragCase>& p) { return std::string(p.param.name); });

TEST_F(PageViewTest, WithoutDragOutsideTheContentStopsFollowingOnceThePointerLeaves) {
  for (bool outside : {true, false}) {
    SCOPED_TRACE(outside ? "dragEnableOutSide" : "stays inside");
    ZRPageView& view = MakeView({.viewSize = 300, .pages = 4, .pagesTakeHits = false});
    view.dragEnableOutSide = outside;
    Frames(1);
    // From the centre to 250 pixels left: the view's edge is 150 pixels away.
    script().Press(ScriptedInput::At(kCentre)).MoveTo(ScriptedInput::At(kCentre + Vec2{-250, 0}), 25);
    Frames(27);
    // The content follows from where the drag began (past the drag threshold).
    const float travelled = -ContentPosition(view).x;
    if (outside) {
      EXPECT_GT(travelled, 220);
    } else {
      EXPECT_GT(travelled, 100);
      EXPECT_LT(travelled, 170);
    }
    script().Release();
    Frames(2);
    for (GameObject* root : std::vector<GameObject*>(host.engine().activeScene().GetRootGameObjects())) Destroy(root);
    Frames(1);
  }
}

TEST_F(PageViewTest, LosingFocusMidDragSettlesAsIfTheDragEndedThere) {
  ZRPageView& view = MakeView({.viewSize = 200});
  Frames(1);
  script().Press(ScriptedInput::At(kCentre)).MoveTo(ScriptedInput::At(kCentre + Vec2{-130, 0}), 20);
  Frames(22);
  ASSERT_TRUE(view.m_drag);
  host.engine().NotifyFocus(false);
  Frames(1);
  EXPECT_FALSE(view.m_drag);
  EXPECT_FALSE(view.m_isIn);
  EXPECT_EQ(view.currentPage(), 1);  // travelled 130 > half of 200
  host.engine().NotifyFocus(true);
  script().Release();
  Frames(90);
  EXPECT_EQ(ContentPosition(view), PageAt(1));
}

TEST_F(PageViewTest, MouseWheelDoesNotMovePages) {
  ZRPageView& view = MakeView();
  Frames(1);
  PointerEventData wheel;
  wheel.scrollDelta = {0, -5};
  view.OnScroll(wheel);
  Frames(2);
  EXPECT_EQ(ContentPosition(view), PageAt(0));
}

// ---- page marks ----------------------------------------------------------------------

class RecordingPage : public IZRPage {
 public:
  void ShowPage(int index) override { shown.push_back(index); }
  std::vector<int> shown;
};

class PageIndicatorTest : public uifx_testing::UifxTest {
 protected:
  ZRPageIndicator& MakeIndicator() {
    MakeEventSystem();
    Canvas& canvas = MakeOverlayCanvas();
    RectTransform& rt = MakeRect("Marks", canvas.transform(), {}, {200, 40});
    auto& indicator = rt.gameObject().AddComponent<ZRPageIndicator>();
    // 0.3 x 0.2 world units at 100 pixels per unit.
    indicator.defaultState = Sprite::Solid(30, 20, {100, 100, 100, 255});
    indicator.selectedState = Sprite::Solid(30, 20, {250, 250, 250, 255});
    indicator.space = 10;
    return indicator;
  }
};

TEST_F(PageIndicatorTest, MarksTakeTheSpriteSizeAndSitCentredOnTheIndicator) {
  ZRPageIndicator& indicator = MakeIndicator();
  indicator.Build(3);
  ASSERT_EQ(indicator.transform().childCount(), 3);
  const float xs[3] = {-40, 0, 40};
  for (int i = 0; i < 3; ++i) {
    auto& mark = static_cast<RectTransform&>(*indicator.transform().GetChild(i));
    EXPECT_EQ(mark.gameObject().name(), "PageItem");
    EXPECT_NEAR(mark.sizeDelta().x, 30, 1e-4f);
    EXPECT_NEAR(mark.sizeDelta().y, 20, 1e-4f);
    EXPECT_NEAR(mark.anchoredPosition().x, xs[i], 1e-4f);
    EXPECT_EQ(mark.anchoredPosition().y, 0);
  }
  indicator.ShowPage(2);
  EXPECT_EQ(indicator.transform().GetChild(0)->gameObject().GetComponent<Image>()->sprite(), indicator.defaultState);
  EXPECT_EQ(indicator.transform().GetChild(2)->gameObject().GetComponent<Image>()->sprite(), indicator.selectedState);
  indicator.Build(1);  // adds, keeps the marks built before
  EXPECT_EQ(indicator.transform().childCount(), 4);
}

TEST_F(PageIndicatorTest, WithoutBothSpritesNothingIsBuilt) {
  ZRPageIndicator& indicator = MakeIndicator();
  indicator.selectedState.reset();
  indicator.Build(3);
  EXPECT_EQ(indicator.transform().childCount(), 0);
}

TEST_F(PageIndicatorTest, TappingAMarkShowsItsPageButNotWithTwoFingersDown) {
  ZRPageIndicator& indicator = MakeIndicator();
  RecordingPage page;
  indicator.SetIPage(&page);
  indicator.Build(3);
  Frames(1);
  // The tap reaches the indicator through the mark's pointer listener.
  for (int i = 0; i < 3; ++i) {
    auto* listener = indicator.transform().GetChild(i)->gameObject().GetComponent<ZREventTriggerListener>();
    ASSERT_NE(listener, nullptr);
    EXPECT_FALSE(listener->OnClick.Empty());
  }
  const Vec2 third = kCentre + Vec2{40, 0};
  script().Tap(ScriptedInput::At(third));
  Frames(3);
  EXPECT_EQ(page.shown, (std::vector<int>{2}));

  script().Press(ScriptedInput::At({50, 50}), ScriptedInput::Device::Finger, 1);
  Frames(1);
  script().Tap(ScriptedInput::At(third));
  Frames(3);
  EXPECT_EQ(page.shown, (std::vector<int>{2}));
}

TEST_F(PageIndicatorTest, MarksOfAStaticIndicatorIgnoreTaps) {
  ZRPageIndicator& indicator = MakeIndicator();
  indicator.interactive = false;
  RecordingPage page;
  indicator.SetIPage(&page);
  indicator.Build(3);
  Frames(1);
  EXPECT_EQ(indicator.transform().GetChild(1)->gameObject().GetComponent<ZREventTriggerListener>(), nullptr);
  script().Tap(ScriptedInput::At(kCentre));
  Frames(3);
  EXPECT_TRUE(page.shown.empty());
}

}  // namespace
