// The scene camera's raycaster: hits put to the IZRRaycastFilter components
// of their objects.

#include "framework/ZR2DRaycaster.h"

#include <gtest/gtest.h>

#include "engine/ui/event_fixture.h"
#include "framework/ZRInputModule.h"

using namespace engine;
using namespace ui_testing;

namespace {

class Filter : public Component, public Zarn::IZRRaycastFilter {
 public:
  bool valid = true;
  int calls = 0;
  bool IsRaycastValid() override {
    ++calls;
    return valid;
  }
};

class ZR2DRaycasterTest : public EventTest {
 protected:
  ZR2DRaycasterTest() {
    Camera& cam = MakeCamera({0, 0, -10}, 5.68f);
    caster = &cam.gameObject().AddComponent<Zarn::ZR2DRaycaster>();
    es = MakeEventSystem<Zarn::ZRInputModule>().eventSystem();
  }
  std::vector<RaycastResult> HitsAtCentre() {
    PointerEventData data(es);
    data.position = {320, 568};
    std::vector<RaycastResult> out;
    es->RaycastAll(data, out);
    return out;
  }
  Zarn::ZR2DRaycaster* caster;
  EventSystem* es;
};

TEST_F(ZR2DRaycasterTest, FiltersDecideWhetherAHitCounts) {
  struct Case {
    const char* what;
    std::vector<bool> filters;
    bool hit;
    std::vector<int> calls;  // IsRaycastValid calls per filter
  };
  const Case cases[] = {
      {"no filter", {}, true, {}},
      {"one valid", {true}, true, {1}},
      {"first valid stops the asking", {false, true, true}, true, {1, 1, 0}},
      {"none valid", {false, false}, false, {1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject& target = MakeSceneObject("Target", {0, 0, 0});
    std::vector<Filter*> filters;
    for (bool v : c.filters) {
      filters.push_back(&target.AddComponent<Filter>());
      filters.back()->valid = v;
    }
    auto hits = HitsAtCentre();
    ASSERT_EQ(hits.size(), c.hit ? 1u : 0u);
    if (c.hit) {
      EXPECT_EQ(hits[0].gameObject.Get(), &target);
    }
    for (std::size_t i = 0; i < filters.size(); ++i) EXPECT_EQ(filters[i]->calls, c.calls[i]);
    EXPECT_EQ(caster->m_Count, static_cast<int>(c.filters.size()));
    EXPECT_TRUE(caster->m_RaycastResults.empty());
    EXPECT_TRUE(caster->m_ZRRaycastFilters.empty());
    target.SetActive(false);
  }
}

TEST_F(ZR2DRaycasterTest, AFilteredObjectLetsTheTapThroughToTheOneBelow) {
  GameObject& below = MakeSceneObject("Below", {0, 0, 5});
  GameObject& above = MakeSceneObject("Above", {0, 0, 1});
  above.AddComponent<Filter>().valid = false;
  auto hits = HitsAtCentre();
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].gameObject.Get(), &below);
  EXPECT_GE(caster->m_RaycastResults.capacity(), 64u);
  EXPECT_GE(caster->m_ZRRaycastFilters.capacity(), 64u);
}

}  // namespace
