// Sending events (to one object, up the parents, finding the handler), the
// selection, and the merged raycast of UI and scene raycasters.

#include "engine/ui/event_system.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/scroll_rect.h"
#include "event_fixture.h"

using namespace engine;
using namespace ui_testing;

namespace {

class ThrowingClick : public Component, public IPointerClickHandler {
 public:
  void OnPointerClick(PointerEventData&) override { throw std::runtime_error("boom"); }
};

class ExecuteEventsTest : public EventTest {};

TEST_F(ExecuteEventsTest, ExecuteReachesEveryActiveHandlerOfOneObjectOnly) {
  GameObject* parent = GameObject::Create("Parent");
  GameObject* child = GameObject::Create("Child", &parent->transform());
  Log<ClickLogger>(*parent);
  Log<ClickLogger>(*child);
  Log<ClickLogger>(*child).SetEnabled(false);
  Log<PointerLogger>(*child);
  PointerEventData data;

  EXPECT_TRUE(ExecuteEvents::Execute(child, data, ExecuteEvents::pointerClickHandler));
  EXPECT_EQ(log, (EventLog{"Child.Click", "Child.Click"}));  // the disabled one and the parent get nothing
  log.clear();
  EXPECT_FALSE(ExecuteEvents::Execute(child, data, ExecuteEvents::dropHandler));
  EXPECT_FALSE(ExecuteEvents::Execute(nullptr, data, ExecuteEvents::pointerClickHandler));
  child->SetActive(false);
  EXPECT_FALSE(ExecuteEvents::Execute(child, data, ExecuteEvents::pointerClickHandler));
  EXPECT_TRUE(log.empty());
}

TEST_F(ExecuteEventsTest, HierarchyBubblesToTheNearestHandler) {
  GameObject* root = GameObject::Create("Root");
  GameObject* mid = GameObject::Create("Mid", &root->transform());
  GameObject* leaf = GameObject::Create("Leaf", &mid->transform());
  Log<ClickLogger>(*root);
  Log<ClickLogger>(*mid);
  PointerEventData data;

  EXPECT_EQ(ExecuteEvents::GetEventHandler<IPointerClickHandler>(leaf), mid);
  EXPECT_TRUE(log.empty());  // finding sends nothing
  EXPECT_EQ(ExecuteEvents::ExecuteHierarchy(leaf, data, ExecuteEvents::pointerClickHandler), mid);
  EXPECT_EQ(log, (EventLog{"Mid.Click"}));
  EXPECT_EQ(ExecuteEvents::GetEventHandler<IDropHandler>(leaf), nullptr);
  EXPECT_EQ(ExecuteEvents::ExecuteHierarchy(leaf, data, ExecuteEvents::dropHandler), nullptr);
  EXPECT_TRUE(ExecuteEvents::CanHandleEvent<IPointerClickHandler>(root));
  EXPECT_FALSE(ExecuteEvents::CanHandleEvent<IPointerClickHandler>(leaf));
}

TEST_F(ExecuteEventsTest, AThrowingHandlerIsLoggedAndTheOthersStillRun) {
  GameObject* go = GameObject::Create("Go");
  go->AddComponent<ThrowingClick>();
  Log<ClickLogger>(*go);
  PointerEventData data;
  EXPECT_TRUE(ExecuteEvents::Execute(go, data, ExecuteEvents::pointerClickHandler));
  EXPECT_EQ(log, (EventLog{"Go.Click"}));
  EXPECT_TRUE(host.log().Contains(LogLevel::Error, "boom"));
}

class SelectLogger : public LoggingHandler, public ISelectHandler, public IDeselectHandler {
 public:
  GameObject* stealTo = nullptr;
  void OnSelect(BaseEventData&) override {
    Write("Select");
    // Asking for another selection from inside a selection change is refused.
    if (stealTo) EventSystem::current()->SetSelectedGameObject(stealTo);
  }
  void OnDeselect(BaseEventData&) override { Write("Deselect"); }
};

TEST_F(ExecuteEventsTest, SelectionSendsDeselectThenSelectAndRefusesReentry) {
  EventSystem* es = MakeEventSystem().eventSystem();
  ASSERT_EQ(EventSystem::current(), es);
  GameObject* a = GameObject::Create("A");
  GameObject* b = GameObject::Create("B");
  Log<SelectLogger>(*a);
  Log<SelectLogger>(*b).stealTo = a;

  es->SetSelectedGameObject(a);
  es->SetSelectedGameObject(a);  // no change, no events
  es->SetSelectedGameObject(b);
  EXPECT_EQ(log, (EventLog{"A.Select", "A.Deselect", "B.Select"}));
  EXPECT_EQ(es->currentSelectedGameObject(), b);
  EXPECT_TRUE(host.log().Contains(LogLevel::Error, "cannot select 'A'"));
}

class RaycastTest : public EventTest {
 protected:
  RaycastTest() {
    camera = &MakeCamera({0, 0, -10}, 5.68f);  // 640 x 1136 screen: 100 px per unit
    caster = &camera->gameObject().AddComponent<Physics2DRaycaster>();
    es = MakeEventSystem().eventSystem();
  }
  std::vector<RaycastResult> RaycastAt(Vec2 p) {
    PointerEventData data(es);
    data.position = p;
    std::vector<RaycastResult> out;
    es->RaycastAll(data, out);
    return out;
  }
  Camera* camera;
  Physics2DRaycaster* caster;
  EventSystem* es;
};

TEST_F(RaycastTest, APanelOverASceneColliderComesFirst) {
  GameObject& door = MakeSceneObject("Door", {0, 0, 0});
  Canvas& canvas = MakeUiCanvas();
  Image& panel = MakeImage("Panel", canvas.transform(), {320, 568}, {200, 200});

  auto hits = RaycastAt({320, 568});
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].gameObject.Get(), &panel.gameObject());
  EXPECT_EQ(hits[1].gameObject.Get(), &door);
  EXPECT_EQ(hits[1].module.Get(), caster);
  EXPECT_NEAR(hits[1].worldPosition.x, 0, 1e-3f);

  // Outside the panel but on the collider: the scene object alone.
  hits = RaycastAt({320 + 130, 568});
  ASSERT_EQ(hits.size(), 0u);  // the collider is 100 px wide
  hits = RaycastAt({320 + 40, 568 + 40});
  ASSERT_EQ(hits.size(), 2u);
  panel.SetRaycastTarget(false);
  hits = RaycastAt({320, 568});
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].gameObject.Get(), &door);
}

TEST_F(RaycastTest, SceneHitsFollowDrawOrderMaskAndLimit) {
  GameObject& back = MakeSceneObject("Back", {0, 0, 5});
  GameObject& front = MakeSceneObject("Front", {0, 0, 1});
  GameObject& top = MakeSceneObject("Top", {0, 0, 9});
  top.AddComponent<SpriteRenderer>().SetSortingOrder(3);

  auto hits = RaycastAt({320, 568});
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(hits[0].gameObject.Get(), &top);  // sorting order beats distance
  EXPECT_EQ(hits[1].gameObject.Get(), &front);
  EXPECT_EQ(hits[2].gameObject.Get(), &back);
  EXPECT_EQ(hits[0].sortingOrder, 3);

  caster->SetMaxRayIntersections(1);
  EXPECT_EQ(RaycastAt({320, 568}).size(), 1u);
  caster->SetMaxRayIntersections(0);
  back.SetLayer(4);
  caster->SetEventMask(~(1 << 4));
  EXPECT_EQ(RaycastAt({320, 568}).size(), 2u);
}

TEST(RaycastComparerTest, OrdersByLayerThenOrderThenDepthThenDistance) {
  struct Case {
    const char* what;
    RaycastResult above, below;
  };
  auto r = [](int layer, int order, int depth, float distance, int index) {
    RaycastResult x;
    x.sortingLayer = layer;
    x.sortingOrder = order;
    x.depth = depth;
    x.distance = distance;
    x.index = index;
    return x;
  };
  const Case cases[] = {
      {"sorting layer", r(1, 0, 0, 50, 3), r(0, 9, 9, 1, 0)}, {"sorting order", r(0, 2, 0, 50, 3), r(0, 1, 9, 1, 0)},
      {"depth", r(0, 0, 5, 50, 3), r(0, 0, 4, 1, 0)},         {"distance", r(0, 0, 0, 1, 3), r(0, 0, 0, 2, 0)},
      {"index", r(0, 0, 0, 1, 0), r(0, 0, 0, 1, 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_TRUE(EventSystem::RaycastComparer(c.above, c.below));
    EXPECT_FALSE(EventSystem::RaycastComparer(c.below, c.above));
  }
}

TEST_F(RaycastTest, PointerOverObjectFollowsTheModulesRecords) {
  Canvas& canvas = MakeUiCanvas();
  MakeImage("Panel", canvas.transform(), {320, 568}, {200, 200});
  host.TouchDown(0, {320, 568});
  host.Step();
  EXPECT_TRUE(es->IsPointerOverGameObject(0));
  host.TouchMove(0, {20, 20});
  host.Step();
  EXPECT_FALSE(es->IsPointerOverGameObject(0));
  EXPECT_FALSE(es->IsPointerOverGameObject(3));
}

TEST_F(ExecuteEventsTest, SceneFilesCanCarryTheEventSystemAndWidgets) {
  host.LoadObjects(R"({"objects": [
    {"name": "EventSystem", "components": [
      {"type": "EventSystem", "pixelDragThreshold": 25},
      {"type": "PointerInputModule"}]},
    {"name": "List", "rect": {}, "components": [
      {"type": "ScrollRect", "movementType": "Clamped", "elasticity": 0.3, "horizontal": false}]}
  ]})");
  ASSERT_NE(EventSystem::current(), nullptr);
  auto* list = GameObject::Find("List")->GetComponent<ScrollRect>();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->movementType(), ScrollMovementType::Clamped);
  EXPECT_FALSE(list->horizontal());
  EXPECT_EQ(EventSystem::current()->pixelDragThreshold(), 25);
  std::vector<EventSystem*> systems;
  GameObject::Find("EventSystem")->GetComponents(systems);
  EXPECT_EQ(systems.size(), 1u);  // the module did not add a second one

  EXPECT_THROW(host.LoadObjects(R"({"objects": [{"name": "L", "rect": {}, "components": [
      {"type": "ScrollRect", "movementType": "Bouncy"}]}]})"),
               LoadError);
}

}  // namespace
