// 2D colliders: point tests per shape, pointer ordering, and trigger
// enter/exit between overlapping colliders.

#include <gtest/gtest.h>

#include "engine/physics/physics2d.h"
#include "engine/render/camera.h"
#include "engine/render/render_types.h"
#include "engine/render/sprite_renderer.h"
#include "engine/core/type_registry.h"
#include "support/test_host.h"

using namespace engine;
using testing_support::TestHost;

namespace {

struct PhysicsTest : ::testing::Test {
  void SetUp() override {
    RegisterRenderTypes(TypeRegistry::Global());
    RegisterPhysicsTypes(TypeRegistry::Global());
  }
  TestHost host;
};

TEST_F(PhysicsTest, PointTestsFollowShapeAndTransform) {
  auto objects = host.LoadObjects(R"({"objects": [
    {"name": "box", "transform": {"position": [2, 0], "rotation": 45, "scale": [2, 1]},
     "components": [{"type": "BoxCollider2D", "size": [1, 1]}]},
    {"name": "circle", "transform": {"position": [-3, 0]},
     "components": [{"type": "CircleCollider2D", "radius": 0.5, "offset": [0, 1]}]},
    {"name": "ell", "components": [{"type": "PolygonCollider2D",
       "points": [[0, 4], [2, 4], [2, 5], [1, 5], [1, 7], [0, 7]]}]}
  ]})");
  struct Case {
    Vec2 p;
    const char* hit;  // "" for none
  };
  const Case cases[] = {
      {{2, 0}, "box"},       {{2.6f, 0.6f}, "box"},   {{2.9f, 0}, ""},  // rotated 45 and stretched along x
      {{-3, 1.4f}, "circle"}, {{-3, 0.3f}, ""},                       // offset upwards
      {{0.5f, 6}, "ell"},    {{1.5f, 4.5f}, "ell"},  {{1.5f, 6}, ""},  // concave outline
  };
  for (const Case& c : cases) {
    Collider2D* hit = Physics2D::Of().OverlapPoint(c.p);
    EXPECT_EQ(hit ? hit->gameObject().name() : std::string(), c.hit) << c.p.x << "," << c.p.y;
  }
  objects[0]->SetActive(false);
  EXPECT_EQ(Physics2D::Of().OverlapPoint({2, 0}), nullptr);  // disabled colliders are not hit
}

TEST_F(PhysicsTest, ScreenRaycastOrdersHitsByWhatIsDrawnOnTop) {
  host.LoadObjects(R"({"objects": [
    {"name": "cam", "tag": "MainCamera", "transform": {"position": [0, 0, -10]},
     "components": [{"type": "Camera", "orthographicSize": 5.68}]},
    {"name": "under", "components": [{"type": "BoxCollider2D", "size": [4, 4]},
                                     {"type": "SpriteRenderer", "sortingOrder": 1}]},
    {"name": "over", "components": [{"type": "BoxCollider2D", "size": [4, 4]},
                                    {"type": "SpriteRenderer", "sortingOrder": 5}]},
    {"name": "bare", "transform": {"position": [0, 0, -1]}, "components": [{"type": "BoxCollider2D"}]}
  ]})");
  Camera* cam = Camera::main();
  ASSERT_NE(cam, nullptr);
  auto hits = Physics2D::Of().RaycastScreenPoint(*cam, {320, 568});
  std::vector<std::string> names;
  for (auto* h : hits) names.push_back(h->gameObject().name());
  EXPECT_EQ(names, (std::vector<std::string>{"over", "under", "bare"}));
}

class TriggerLog : public Component {
 public:
  std::vector<std::string> events;
  void OnTriggerEnter2D(Collider2D& other) override { events.push_back("enter " + other.gameObject().name()); }
  void OnTriggerExit2D(Collider2D& other) override { events.push_back("exit " + other.gameObject().name()); }
};

TEST_F(PhysicsTest, TriggersReportEnterOnceAndExitWhenTheyPart) {
  GameObject* item = GameObject::Create("item");
  item->AddComponent<CircleCollider2D>().m_IsTrigger = true;
  auto& itemLog = item->AddComponent<TriggerLog>();
  GameObject* slot = GameObject::Create("slot");
  slot->AddComponent<BoxCollider2D>();
  auto& slotLog = slot->AddComponent<TriggerLog>();
  slot->transform().SetPosition({5, 0, 0});
  host.Step();
  EXPECT_TRUE(itemLog.events.empty());
  item->transform().SetPosition({4.8f, 0, 0});
  host.Step(3);
  EXPECT_EQ(itemLog.events, (std::vector<std::string>{"enter slot"}));
  EXPECT_EQ(slotLog.events, (std::vector<std::string>{"enter item"}));
  item->transform().SetPosition({0, 0, 0});
  host.Step();
  EXPECT_EQ(itemLog.events, (std::vector<std::string>{"enter slot", "exit slot"}));
  // Two solid colliders never report.
  item->GetComponent<CircleCollider2D>()->m_IsTrigger = false;
  item->transform().SetPosition({5, 0, 0});
  host.Step();
  EXPECT_EQ(itemLog.events.size(), 2u);
}

}  // namespace
