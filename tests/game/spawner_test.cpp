// The runner's wave spawner (groups by spawn count, the end of a run, the
// clean-up's draw order and pool recycling), its controller and hit
// sensor, and the barrier spawner's rhythm and draw rule.

#include <map>
#include <string>
#include <vector>

#include "audio/PoolManager.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/physics/physics2d.h"
#include "engine/render/sprite_renderer.h"
#include "game/behaviours/GnSpawners.h"
#include "movement_fixture.h"

using engine::GameObject;
using engine::Vec3;

namespace {

// Runs the spawner, the runner's controller and sensor, and the barrier spawner on small scenes
// built from text, stepping frames and reading back what appeared. A wave run starts through the
// controller or StartRunFunc, takes templates from the group that fits the spawn count, and ends
// with an event on the level bus. Spawned objects hang under the track until the clean-up returns
// them to the pool. The bus and the pool are shared singletons, so the tests also look at what is
// left in them.
class Spawners : public MoverScene {
 protected:
  // One pooled template per name: a body with a renderer at order 3 and a
  // child at order 5.
  void Templates(const std::vector<std::string>& names) {
    for (const auto& n : names)
      host.WriteAsset("Prefabs/Pool/" + n + ".tpl.json", R"({"root": {"name": ")" + n + R"(",
          "components": [{"type": "SpriteRenderer", "sortingOrder": 3}],
          "children": [{"name": "Shade", "components": [{"type": "SpriteRenderer", "sortingOrder": 5}]}]}})");
  }
  // The groups text is pasted in as the last fields of the spawner, so it must be valid fields
  // without a comma at the end. The post stands at height 2, which is the line the clean-up
  // compares with.
  void LoadManager(int max, float interval, const std::string& groups) {
    host.LoadObjects(R"({"objects": [{"name": "Track", "id": "track"}, {"name": "Post", "id": "post", )" + At(0, 2) +
                     R"(}, {"name": "Ctrl", "components": [{"type": "GnLevel22Ctrl", "fsmName": "AllSent"}, )" +
                     Machine({"AllSent"}) + R"(]},
        {"name": "Waves", "components": [{"type": "GnSpawnerManager", "spawnCountMax": )" +
                     std::to_string(max) + R"(, "offsetTime": )" + std::to_string(interval) +
                     R"(, "parentTrans": {"ref": "track"}, "nanzhuTrans": {"ref": "post"}, )" + groups + "}]}]}");
    host.Step();
    waves = GameObject::Find("Waves")->GetComponent<GnSpawnerManager>();
  }
  // Names of the active children of the track, in order.
  static std::vector<std::string> OnTrack() {
    std::vector<std::string> out;
    for (engine::Transform* c : T("Track").children())
      if (c->gameObject().activeSelf()) out.push_back(c->gameObject().name());
    return out;
  }
  GnSpawnerManager* waves = nullptr;
};

TEST_F(Spawners, SpawnsComeFromTheGroupOfTheirCountOncePerIntervalThenTheRunEnds) {
  Templates({"Small", "Mid", "Big"});
  // The group is chosen by the count before the spawn: counts 0 and 1 take the first group, 2 to 8
  // the middle one, and 9 and up the last. Twelve spawns therefore give two, seven and three.
  LoadManager(12, 1, R"("formatCJ": ["Small"], "formatZJ": ["Mid"], "formatGJ": ["Big"])");
  int over = 0;
  Count(Gn::GnEventName::Level22SpawnOver, over);
  host.Step(30);
  EXPECT_TRUE(OnTrack().empty()) << "idle until started";
  GameObject::Find("Ctrl")->GetComponent<GnLevel22Ctrl>()->StartFunc();
  std::vector<std::string> made;
  // Moved off the track's top as they come, so each new one is told apart.
  for (int frame = 0; frame < 60 * 13; ++frame) {
    host.Step();
    for (engine::Transform* c : T("Track").children()) {
      // An object still exactly at the spawn height is new. Moving it to 5 keeps it from being
      // counted twice and leaves it well above the post at 2.
      if (c->position().y == GnSpawner::kSpawnY) {
        made.push_back(c->gameObject().name() + "@" + std::to_string(frame / 60));
        c->SetPosition(Vec3(0, 5, 0));
      }
    }
    if (made.size() == 12) {
      EXPECT_EQ(over, 1) << "raised right after the twelfth";
    }
  }
  const std::vector<std::string> expected = {"Small@0", "Small@1", "Mid@2", "Mid@3", "Mid@4",  "Mid@5",
                                             "Mid@6",   "Mid@7",   "Mid@8", "Big@9", "Big@10", "Big@11"};
  EXPECT_EQ(made, expected) << "the first spawn comes on the first frame, then one a second";
  EXPECT_EQ(over, 1);
  EXPECT_FALSE(waves->isRun);
  EXPECT_EQ(StateOf("Ctrl"), "AllSent");
}

TEST_F(Spawners, AStoppedRunContinuesItsCountWhenStartedAgain) {
  Templates({"Small", "Mid"});
  LoadManager(4, 0.5f, R"("formatCJ": ["Small"], "formatZJ": ["Mid"])");
  waves->StartRunFunc();
  // With half a second between spawns, 35 frames hold the one on the first frame and the one about
  // 30 frames later.
  host.Step(35);
  EXPECT_EQ(waves->spawnerCount, 2);
  Gn::GnEventManager::Instance()->ExecuteEvent(Gn::GnEventName::Level22StopMove);
  // Two seconds would fit four more spawns if the stop event had not ended the run.
  host.Step(120);
  EXPECT_EQ(waves->spawnerCount, 2);
  waves->StartRunFunc();
  host.Step();
  EXPECT_EQ(waves->spawnerCount, 3) << "a start spawns on its next frame and keeps the count";
}

// Past the reference height an object is drawn in front; below the screen
// it gets its orders back and returns to the pool, which hands it out again.
TEST_F(Spawners, TheCleanUpReordersThenRecyclesScrolledObjects) {
  Templates({"Rock"});
  // The interval of 100 seconds keeps a second object from coming by itself. A run of three
  // reaches count 2, so the middle group has to be filled as well.
  LoadManager(3, 100, R"("formatCJ": ["Rock"], "formatZJ": ["Rock"])");
  waves->StartRunFunc();
  host.Step();
  ASSERT_EQ(OnTrack().size(), 1u);
  // The pointer is kept through the recycling, because the pool switches the object off without
  // destroying it.
  GameObject* rock = &T("Track").GetChild(0)->gameObject();
  auto orders = [&] {
    std::vector<engine::SpriteRenderer*> rs;
    // Inactive renderers are included so that the orders can still be read once the object is back
    // in the pool.
    rock->GetComponentsInChildren(rs, true);
    std::vector<int> out;
    for (auto* r : rs) out.push_back(r->sortingOrder());
    return out;
  };
  EXPECT_EQ(orders(), (std::vector<int>{3, 5}));
  rock->transform().SetPosition(Vec3(0, 2.5f, 0));
  // The waits give the clean-up time to pass over the object at its new height.
  host.StepSeconds(0.7f);
  EXPECT_EQ(orders(), (std::vector<int>{3, 5})) << "still above the post";
  rock->transform().SetPosition(Vec3(0, 1.5f, 0));
  host.StepSeconds(0.4f);
  EXPECT_EQ(orders(), (std::vector<int>{20, 20})) << "in front once below the post";
  rock->transform().SetPosition(Vec3(0, -6.5f, 0));
  host.StepSeconds(0.4f);
  EXPECT_EQ(orders(), (std::vector<int>{3, 5})) << "orders given back";
  EXPECT_FALSE(rock->activeSelf()) << "back in the pool";
  EXPECT_TRUE(OnTrack().empty());
  // Makes the long interval look elapsed, so the next step spawns at once.
  waves->timer = waves->offsetTime;
  host.Step();
  ASSERT_EQ(OnTrack().size(), 1u);
  EXPECT_EQ(&T("Track").GetChild(0)->gameObject(), rock) << "the pool hands the same object out again";
  EXPECT_EQ(rock->transform().position().y, GnSpawner::kSpawnY);
}

TEST_F(Spawners, DestroyingTheSpawnerEmptiesThePoolAndTheLevelBus) {
  Templates({"Rock"});
  LoadManager(1, 1, R"("formatCJ": ["Rock"])");
  waves->StartRunFunc();
  host.Step();
  // One template has been used, so there is one pool.
  EXPECT_EQ(PoolManager::Instance()->pools.size(), 1u);
  EXPECT_GT(Gn::GnEventManager::Instance()->CountOf(Gn::GnEventName::Level22StartMove), 0u);
  engine::Destroy(&waves->gameObject());
  host.Step();
  EXPECT_TRUE(PoolManager::Instance()->pools.empty());
  EXPECT_EQ(Gn::GnEventManager::Instance()->CountOf(Gn::GnEventName::Level22SpawnOver), 0u);
}

// A run that must be refused: the name labels the test, max makes the run just long enough to
// reach the empty group, and field is the name the error has to mention.
struct BadGroups {
  const char* name;
  int max;
  const char* groups;
  const char* field;
};
class SpawnerGroups : public Spawners, public testing::WithParamInterface<BadGroups> {};

// A group the run reaches holds no template: one error, and no spawn.
TEST_P(SpawnerGroups, AnEmptyGroupTheRunReachesIsReportedAndNothingSpawns) {
  Templates({"Rock"});
  LoadManager(GetParam().max, 0.1f, GetParam().groups);
  host.log().Clear();
  waves->StartRunFunc();
  // A second holds about ten intervals, yet one error is logged and the count stays 0. In the
  // NoLast case nothing spawns even from the filled groups, so they are checked before the first
  // spawn.
  host.Step(60);
  EXPECT_EQ(host.log().Count(engine::LogLevel::Error), 1u);
  EXPECT_TRUE(host.log().Contains(engine::LogLevel::Error, "'Waves'"));
  EXPECT_TRUE(host.log().Contains(engine::LogLevel::Error, GetParam().field));
  EXPECT_TRUE(OnTrack().empty());
  EXPECT_EQ(waves->spawnerCount, 0);
}
// Each max is the smallest that reaches the missing group: 1 uses count 0, 3 uses count 2, and 10
// uses count 9.
INSTANTIATE_TEST_SUITE_P(Fields, SpawnerGroups,
                         testing::Values(BadGroups{"NoFirst", 1, R"("formatZJ": ["Rock"])", "formatCJ"},
                                         BadGroups{"NoMiddle", 3, R"("formatCJ": ["Rock"])", "formatZJ"},
                                         BadGroups{"NoLast", 10, R"("formatCJ": ["Rock"], "formatZJ": ["Rock"])",
                                                   "formatGJ"}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(Spawners, GroupsTheRunDoesNotReachMayBeEmpty) {
  Templates({"Rock"});
  // A run of two uses counts 0 and 1 only, so the two later groups are never needed.
  LoadManager(2, 0.1f, R"("formatCJ": ["Rock"])");
  waves->StartRunFunc();
  host.Step(30);
  EXPECT_EQ(host.log().Count(engine::LogLevel::Error), 0u);
  EXPECT_EQ(waves->spawnerCount, 2);
}

// What the runner's sensor does with each tag it meets.
TEST_F(Spawners, TheSensorLosesOnBarriersAndHooksUnlessJumpingAndCollectsCoins) {
  struct Case {
    const char* tag;
    bool isJump;
    const char* state;
    bool stops;
  } cases[] = {
      {"Barrier", false, "Lost", true}, {"Barrier", true, "Lost", true},           {"Gou", false, "Lost", true},
      {"Gou", true, "Idle", false},     {"Qianbao", false, "S_GetQianBao", false}, {"Untagged", false, "Idle", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.tag << " jump " << c.isJump);
    // Drops the listener of the previous case, which writes to a counter that has gone out of
    // scope.
    Gn::GnEventManager::Instance()->ClearDic();
    host.LoadObjects(std::string(R"({"objects": [{"name": "Thing", "tag": ")") + c.tag +
                     R"(", "components": [{"type": "BoxCollider2D"}]},
        {"name": "Sensor", "components": [{"type": "GnLevel22Collider", "mFsmName": "Lost", "isJump": )" +
                     (c.isJump ? "true" : "false") + "}, " + Machine({"Lost", "S_GetQianBao"}) + "]}]}");
    host.Step();
    int stops = 0;
    Count(Gn::GnEventName::Level22StopMove, stops);
    auto* other = GameObject::Find("Thing")->GetComponent<engine::Collider2D>();
    // Called directly, so the result does not depend on the physics finding the contact.
    GameObject::Find("Sensor")->GetComponent<GnLevel22Collider>()->OnTriggerEnter2D(*other);
    EXPECT_EQ(StateOf("Sensor"), c.state);
    EXPECT_EQ(stops, c.stops ? 1 : 0);
    // Both objects are looked up by name, so the old ones must be gone before the next case loads
    // its own.
    engine::Destroy(GameObject::Find("Thing"));
    engine::Destroy(GameObject::Find("Sensor"));
    host.Step();
  }
}

// Builds a gate with a row of barriers, where a barrier counts as shown when its state machine
// enters S_ShowSelf.
class Barriers : public MoverScene {
 protected:
  // Barrier number i stands at (i, 3) and is linked to the gate by its id. Any extra text goes in
  // front of the barrier list and so must end with a comma. A count of 0 gives an empty list.
  void Load(int count, const std::string& extra = "") {
    std::string objs, refs;
    for (int i = 0; i < count; ++i) {
      const std::string n = "Bar" + std::to_string(i);
      objs += R"({"name": ")" + n + R"(", "id": ")" + n + R"(", )" + At(static_cast<float>(i), 3) +
              R"(, "components": [)" + Machine({"S_ShowSelf"}) + "]},";
      refs += std::string(i ? "," : "") + R"({"ref": ")" + n + R"("})";
    }
    host.LoadObjects(R"({"objects": [)" + objs + R"({"name": "Gate", "components": [{"type": "GnSpawnBarrier", )" +
                     extra + R"("barrierTrans": [)" + refs + "]}, " + Machine({"S_GameOver"}) + "]}]}");
    host.Step();
    gate = GameObject::Find("Gate")->GetComponent<GnSpawnBarrier>();
  }
  GnSpawnBarrier* gate = nullptr;
};

// A draw equal to the last shown barrier takes the one before it (the last
// barrier for index 0): the same barrier never shows twice in a row.
TEST_F(Barriers, ARepeatedDrawTakesTheBarrierBefore) {
  Load(3);
  const std::uint32_t seed = 99;
  engine::Random::Current().Seed(seed);
  // A second generator with the same seed foretells each draw. The two stay in step only while
  // ShowBarrier takes exactly one draw from the same range per call.
  engine::Random twin(seed);
  std::map<int, int> replaced;
  int last = -1;
  for (int i = 0; i < 200; ++i) {
    const int drawn = twin.Range(0, 3);
    int expected = drawn;
    // With three barriers, drawing 1 after 1 shows 0, and drawing 0 after 0 shows 2.
    if (drawn == last) expected = drawn == 0 ? 2 : drawn - 1;
    if (drawn == last) ++replaced[drawn];
    const int shown = gate->ShowBarrier();
    ASSERT_EQ(shown, expected) << "draw " << i;
    ASSERT_NE(shown, last);
    // Keeps the barrier shown, not the number drawn, because the next draw is compared with what
    // was shown.
    last = shown;
  }
  // The seed is fixed, so these checks prove that both the wrapping and the plain step back were
  // really met in the 200 draws.
  EXPECT_GT(replaced[0], 0) << "index 0 repeated at least once, wrapping to the last";
  EXPECT_GT(replaced[1] + replaced[2], 0);
}

TEST_F(Barriers, SixBarriersFiveSecondsApartThenTheGameIsOver) {
  Load(2);
  // Moves the first barrier away from its loaded place, so the check at the end fails unless a
  // show puts it back.
  T("Bar0").SetLocalPosition(Vec3(7, 7, 0));
  std::vector<int> shownAt;
  gate->StartSpawn();
  engine::StateMachine* b0 = MachineOf("Bar0");
  engine::StateMachine* b1 = MachineOf("Bar1");
  for (int frame = 1; frame <= 60 * 36; ++frame) {
    host.Step();
    for (engine::StateMachine* m : {b0, b1}) {
      if (m->activeStateName() == "S_ShowSelf") {
        shownAt.push_back(frame);
        // Back to Idle, so that a later show of the same barrier is seen as a new entry and one
        // show is not counted on every frame.
        m->SwitchState("Idle");
      }
    }
    // The sixth barrier comes at about 30 seconds and the end one more wait later, at about 35. At
    // 34 seconds the gate must still be idle.
    if (frame == 60 * 34) {
      EXPECT_EQ(StateOf("Gate"), "Idle");
    }
  }
  ASSERT_EQ(shownAt.size(), 6u);
  // The allowed error grows with the waits: the first barrier is due at frame 300 give or take 2,
  // the sixth at 1800 give or take 7.
  for (std::size_t i = 0; i < shownAt.size(); ++i)
    // Each wait ends on the first frame past it: up to a frame late per wait.
    EXPECT_NEAR(shownAt[i], 300 * static_cast<int>(i + 1), static_cast<double>(i) + 2) << "barrier " << i;
  EXPECT_EQ(StateOf("Gate"), "S_GameOver");
  EXPECT_EQ(T("Bar0").localPosition(), Vec3(0, 3, 0)) << "every show puts the barriers back in place";
}

TEST_F(Barriers, WithoutBarriersTheSpawnerReportsAndDoesNothing) {
  Load(0);
  host.log().Clear();
  gate->StartSpawn();
  // Longer than a whole run of about 35 seconds, so a run that started in spite of the error would
  // have reached S_GameOver.
  host.StepSeconds(40);
  EXPECT_EQ(host.log().Count(engine::LogLevel::Error), 1u);
  EXPECT_TRUE(host.log().Contains(engine::LogLevel::Error, "barrierTrans"));
  EXPECT_EQ(StateOf("Gate"), "Idle");
}

}  // namespace
