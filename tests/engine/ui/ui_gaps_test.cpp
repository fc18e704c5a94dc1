// Pointer events through the whole path (input, raycasters, module) where UI
// and scene objects meet: scene hit tests that follow colliders as they move
// or change, bubbling from a scene collider to the nearest handler above it,
// raycast filters that let a tap through to the scene, the scroll rect's
// elastic return from either end, and a template whose sprite and font are
// missing, drawn headless.

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>

#include "engine/core/log.h"
#include "engine/render/renderer.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_renderer.h"
#include "support/headless_frame.h"
#include "event_fixture.h"

using namespace engine;
using namespace ui_testing;

namespace {

// ---- scene hit tests ----------------------------------------------------------

class HitTestTest : public EventTest {};

TEST_F(HitTestTest, PointTestsFindCollidersWhereTheyAreNowWithoutWaitingForAFrame) {
  struct Case {
    const char* what;
    std::function<void(GameObject& parent, GameObject& child)> change;
    Vec2 hitAfter;   // inside the collider after the change
    Vec2 missAfter;  // inside it before, outside after
  };
  // The child's unit box starts centred on (0, 0) under a parent at (0, 0).
  const Case cases[] = {
      {"moved far",
       [](GameObject&, GameObject& c) {
         c.transform().SetPosition({5, 0, 0});
       },
       {5, 0},
       {0, 0}},
      {"moved a hair (inside the tree's margin)",
       [](GameObject&, GameObject& c) {
         c.transform().SetPosition({0.03f, 0, 0});
       },
       {0.52f, 0},
       {-0.49f, 0}},
      {"parent moved",
       [](GameObject& p, GameObject&) {
         p.transform().SetPosition({0, -3, 0});
       },
       {0, -3},
       {0, 0}},
      {"parent scaled",
       [](GameObject& p, GameObject&) {
         p.transform().SetLocalScale({0.25f, 1, 1});
       },
       {0.1f, 0},
       {0.3f, 0}},
      {"rotated", [](GameObject&, GameObject& c) { c.transform().SetLocalRotation(45); }, {0.68f, 0}, {0.45f, 0.45f}},
      {"box resized",
       [](GameObject&, GameObject& c) {
         c.GetComponent<BoxCollider2D>()->m_Size = {3, 0.2f};
       },
       {1.4f, 0},
       {0, 0.3f}},
      {"offset changed",
       [](GameObject&, GameObject& c) {
         c.GetComponent<BoxCollider2D>()->m_Offset = {0, 2};
       },
       {0, 2.4f},
       {0, 0}},
      {"re-enabled elsewhere",
       [](GameObject&, GameObject& c) {
         c.SetActive(false);
         c.transform().SetPosition({-4, 4, 0});
         c.SetActive(true);
       },
       {-4, 4},
       {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject* parent = GameObject::Create("Parent");
    GameObject& child = MakeSceneObject("Child", {0, 0, 0}, {1, 1}, &parent->transform());
    Physics2D& physics = Physics2D::Of();
    ASSERT_EQ(physics.OverlapPoint({0, 0}), child.GetComponent<Collider2D>());  // the tree knows the old place
    c.change(*parent, child);
    // Shape fields are plain fields: queries read them again once a frame
    // (transform changes are seen at once), so an edit is in place a frame on.
    if (std::string_view(c.what) == "box resized" || std::string_view(c.what) == "offset changed") host.Step();
    EXPECT_EQ(physics.OverlapPoint(c.hitAfter), child.GetComponent<Collider2D>());
    EXPECT_EQ(physics.OverlapPoint(c.missAfter), nullptr);
    parent->SetActive(false);  // out of the way of the next case
  }
}

TEST_F(HitTestTest, TreeSearchAgreesWithTestingEveryColliderAsThingsMove) {
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> pos(-5, 5), size(0.2f, 2), angle(0, 360);
  std::vector<GameObject*> objects;
  for (int i = 0; i < 150; ++i) {
    GameObject* go = GameObject::Create("o" + std::to_string(i));
    go->transform().SetPosition({pos(rng), pos(rng), 0});
    go->transform().SetLocalRotation(angle(rng));
    go->SetLayer(i % 3);
    if (i % 3 == 0) go->AddComponent<BoxCollider2D>().m_Size = {size(rng), size(rng)};
    if (i % 3 == 1) go->AddComponent<CircleCollider2D>().m_Radius = size(rng) / 2;
    if (i % 3 == 2) go->AddComponent<PolygonCollider2D>().m_Points = {{0, 0}, {size(rng), 0}, {0, size(rng)}};
    objects.push_back(go);
  }
  Physics2D& physics = Physics2D::Of();
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE(testing::Message() << "round " << round);
    for (int k = 0; k < 200; ++k) {
      const Vec2 p{pos(rng), pos(rng)};
      const int mask = k % 2 ? -1 : 0b101;
      std::vector<Collider2D*> expected;
      for (Collider2D* c : physics.colliders())  // in enable order
        if ((mask & (1 << c->gameObject().layer())) && c->OverlapPoint(p)) expected.push_back(c);
      ASSERT_EQ(physics.OverlapPointAll(p, mask), expected) << p.x << "," << p.y;
      ASSERT_EQ(physics.OverlapPoint(p, mask), expected.empty() ? nullptr : expected.front());
    }
    // Move a third, switch some off and others back on, between rounds.
    for (std::size_t i = 0; i < objects.size(); ++i) {
      if (i % 3 == static_cast<std::size_t>(round % 3)) objects[i]->transform().SetPosition({pos(rng), pos(rng), 0});
      if (i % 7 == static_cast<std::size_t>(round)) objects[i]->SetActive(!objects[i]->activeSelf());
    }
  }
}

class EnterCounter : public Component {
 public:
  std::vector<std::string> entered;
  void OnTriggerEnter2D(Collider2D& other) override { entered.push_back(other.gameObject().name()); }
};

TEST_F(HitTestTest, ATriggerMovedIntoACrowdEntersEachOverlappingColliderOnce) {
  auto make = [&](const char* name, Vec3 p, bool trigger) -> EnterCounter& {
    GameObject& go = MakeSceneObject(name, p);
    go.GetComponent<BoxCollider2D>()->m_IsTrigger = trigger;
    return go.AddComponent<EnterCounter>();
  };
  EnterCounter& mover = make("Mover", {-10, 0, 0}, true);
  EnterCounter& solid = make("Solid", {0, 0, 0}, false);
  EnterCounter& zone = make("Zone", {0.5f, 0, 0}, true);
  make("Far", {3, 0, 0}, false);
  host.Step();
  ASSERT_EQ(zone.entered, (std::vector<std::string>{"Solid"}));  // a trigger meets a solid
  mover.gameObject().transform().SetPosition({0.2f, 0, 0});
  host.Step(2);
  std::sort(mover.entered.begin(), mover.entered.end());
  EXPECT_EQ(mover.entered, (std::vector<std::string>{"Solid", "Zone"}));
  EXPECT_EQ(solid.entered, (std::vector<std::string>{"Zone", "Mover"}));
  EXPECT_EQ(zone.entered, (std::vector<std::string>{"Solid", "Mover"}));  // two triggers meet once
}

// A scene camera with the 2D raycaster and an overlay canvas over it; world
// (0, 0) is screen (320, 568) at 100 pixels per unit.
class PointerPathTest : public EventTest {
 protected:
  PointerPathTest() {
    MakeCamera().gameObject().AddComponent<Physics2DRaycaster>();
    MakeEventSystem();
    canvas = &MakeUiCanvas();
  }
  Canvas* canvas;
};

TEST_F(PointerPathTest, ASceneColliderSendsEachEventToTheNearestObjectAboveThatHandlesIt) {
  // Door (clicks and drops) > Frame (drops) > Knob (the collider, no handlers).
  GameObject* door = GameObject::Create("Door");
  Log<PointerLogger>(*door);
  Log<DropLogger>(*door);
  GameObject* frame = GameObject::Create("Frame", &door->transform());
  Log<DropLogger>(*frame);
  MakeSceneObject("Knob", {0, -2.68f, 0}, {1, 1}, &frame->transform());  // screen (320, 300)

  Tap({320, 300});
  EXPECT_EQ(log, (EventLog{"Door.Enter", "Door.Down", "Door.Up", "Door.Click", "Door.Exit"}));

  log.clear();
  Image& card = MakeImage("Card", canvas->transform(), {320, 700}, {80, 80});
  Log<DragLogger>(card.gameObject());
  host.TouchDown(0, {320, 700});
  host.Step();
  for (float y : {600.0f, 450.0f, 300.0f}) {
    host.TouchMove(0, {320, y});
    host.Step();
  }
  host.TouchUp(0, {320, 300});
  host.Step();
  auto drops = std::count_if(log.begin(), log.end(), [](const std::string& e) { return e.ends_with(".Drop"); });
  EXPECT_EQ(drops, 1);
  EXPECT_NE(std::find(log.begin(), log.end(), "Frame.Drop"), log.end());  // not the door further up
}

class Veto : public Component, public ICanvasRaycastFilter {
 public:
  bool valid = true;
  bool IsRaycastLocationValid(Vec2, const Camera*) override { return valid; }
};

TEST_F(PointerPathTest, RaycastFiltersOverAPanelLetTapsThroughToTheSceneBelow) {
  RectTransform& group = MakeRect("Group", canvas->transform(), {}, {640, 1136});
  auto& veto = group.gameObject().AddComponent<Veto>();
  Image& panel = MakeImage("Panel", group, {320, 568}, {400, 400});
  Log<ClickLogger>(panel.gameObject());
  Log<ClickLogger>(MakeSceneObject("Thing", {0, 0, 0}));

  struct Case {
    const char* what;
    bool filterValid;
    bool filterEnabled;
    bool raycastTarget;
    const char* clicked;
  };
  const Case cases[] = {
      {"filter accepts", true, true, true, "Panel.Click"},
      {"filter on a parent vetoes", false, true, true, "Thing.Click"},
      {"vetoing filter disabled", false, false, true, "Panel.Click"},
      {"panel is no raycast target", true, true, false, "Thing.Click"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    log.clear();
    veto.valid = c.filterValid;
    veto.SetEnabled(c.filterEnabled);
    panel.SetRaycastTarget(c.raycastTarget);
    Tap({320, 568});
    EXPECT_EQ(log, (EventLog{c.clicked}));
  }
}

// A 300 x 300 view on a 300 x 600 column whose top starts at the view's top:
// the content's anchored y runs from 0 (top in view) to 300 (end in view).
class ElasticTest : public EventTest {
 protected:
  ElasticTest() {
    MakeEventSystem();
    Canvas& canvas = MakeUiCanvas();
    Image& view = MakeImage("View", canvas.transform(), {320, 568}, {300, 300});
    content = &CreateUiObject("Content", &view.transform());
    content->SetAnchorMin({0.5f, 1});
    content->SetAnchorMax({0.5f, 1});
    content->SetPivot({0.5f, 1});
    content->SetSizeDelta({300, 600});
    scroll = &view.gameObject().AddComponent<ScrollRect>();
    scroll->SetContent(content);
    scroll->SetHorizontal(false);
    host.Step();
  }
  float y() const { return content->anchoredPosition().y; }
  RectTransform* content;
  ScrollRect* scroll;
};

TEST_F(ElasticTest, ContentDraggedPastEitherEndSpringsBackWithoutOvershoot) {
  struct Case {
    const char* what;
    float startY;  // where the finger goes down (inside the view)
    float dy;      // how far it then moves up
    float bound;   // where the content must come to rest
  };
  const Case cases[] = {
      {"top pulled down into the view", 700, -250, 0},
      {"end pushed up past the view", 450, 500, 300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    content->SetAnchoredPosition({0, c.bound});
    scroll->StopMovement();
    host.Step();
    host.TouchDown(0, {320, c.startY});
    host.Step();
    for (int i = 1; i <= 5; ++i) {
      host.TouchMove(0, {320, c.startY + c.dy * i / 5});
      host.Step();
    }
    const float stretched = y() - c.bound;
    EXPECT_GT(std::fabs(stretched), 20) << "past the end while held";
    EXPECT_LT(std::fabs(stretched), std::fabs(c.dy)) << "rubber: less than the finger moved";
    EXPECT_GT(stretched * c.dy, 0) << "stretched the way the finger went";

    host.TouchUp(0, {320, c.startY + c.dy});
    host.Step();
    float farthestBeyond = 0;  // on the far side of the bound, towards the content
    for (int i = 0; i < 60; ++i) {
      host.Step();
      farthestBeyond = std::max(farthestBeyond, (c.bound - y()) * (c.dy > 0 ? 1.0f : -1.0f));
    }
    EXPECT_NEAR(y(), c.bound, 0.5f);
    EXPECT_LT(farthestBeyond, 0.5f);
    host.Step(120);
    EXPECT_EQ(scroll->velocity().y, 0);
    EXPECT_NEAR(y(), c.bound, 0.01f);
  }
}

// A headless frame buffer the UI draws into.
class BrokenTemplateTest : public UiTest {
 protected:
  BrokenTemplateTest() : UiTest(ui_testing::Screen(160, 120)), m_Frame(host.engine(), 160, 120) {}
  Color32 At(int x, int y) const { return m_Frame.At(x, y); }
  std::size_t Mentions(std::string_view text) {
    std::size_t n = 0;
    for (auto& line : host.log().Lines())
      if (line.text.find(text) != std::string::npos) ++n;
    return n;
  }

  testing_support::HeadlessFrame m_Frame;
};

TEST_F(BrokenTemplateTest, MissingSpriteAndFontShowThePanelPlainAndInTheDefaultFontLoggedOnce) {
  host.WriteAsset("UI/BrokenBadge.tpl.json", R"({"root": {"name": "Badge", "rect": {"sizeDelta": [60, 40]},
      "components": [{"type": "Image", "sprite": "Sprites/NoSuchBadgePicture", "color": [0, 1, 0, 1]}],
      "children": [{"name": "Label", "rect": {"sizeDelta": [60, 40]},
        "components": [{"type": "Text", "text": "汉字", "font": "Fonts/NoSuchBadgeFont", "fontSize": 24,
                        "alignment": "MiddleCenter", "color": [1, 0, 0, 1]}]}]}})");
  Canvas& canvas = MakeCanvas("Canvas");
  GameObject* left = host.engine().Instantiate("UI/BrokenBadge", &canvas.transform());
  GameObject* right = host.engine().Instantiate("UI/BrokenBadge", &canvas.transform());
  ASSERT_NE(left, nullptr);
  ASSERT_NE(right, nullptr);
  dynamic_cast<RectTransform&>(left->transform()).SetAnchoredPosition({-40, 0});
  dynamic_cast<RectTransform&>(right->transform()).SetAnchoredPosition({40, 0});
  host.Step(2);

  EXPECT_EQ(Mentions("Sprites/NoSuchBadgePicture"), 1u);
  EXPECT_EQ(Mentions("Fonts/NoSuchBadgeFont"), 1u);
  auto* label = right->transform().GetChild(0)->gameObject().GetComponent<Text>();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->font(), Font::Default());
  EXPECT_EQ(m_Frame.ui().lastFrameStats().graphics, 4);

  // Each badge: a plain green plate (no picture) with red glyphs on it.
  for (int centreX : {40, 120}) {
    SCOPED_TRACE(centreX);
    int green = 0, red = 0;
    for (int y = 40; y < 80; ++y)
      for (int x = centreX - 30; x < centreX + 30; ++x) {
        Color32 c = At(x, y);
        if (c.g > 200 && c.r < 60) ++green;
        if (c.r > 150 && c.g < 120) ++red;
      }
    EXPECT_GT(green, 60 * 40 / 2);
    EXPECT_GT(red, 20);
  }
  EXPECT_EQ(At(80, 60), (Color32{0, 0, 0, 255}));  // between the two
}

}  // namespace
