// Frame order, component lifecycle, deferred destruction and handles.

#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "recorder.h"
#include "support/test_host.h"

using namespace engine;
using testing_support::Journal;
using testing_support::Recorder;
using testing_support::TestHost;

namespace {

class LifecycleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Recorder::Register();
    Journal().clear();
  }
  Recorder& Make(const std::string& label, Transform* parent = nullptr) {
    GameObject* go = GameObject::Create(label, parent);
    return go->AddComponent<Recorder>(label);
  }
  std::vector<std::string> Take() { return std::exchange(Journal(), {}); }
  TestHost host;
};

using Lines = std::vector<std::string>;

// Records the frame step at which each engine phase runs.
class PhaseProbe : public Component {
 public:
  void Update(float) override {
    Journal().push_back("update");
    if (!m_Started) {
      m_Started = true;
      StartRoutine(Frames());
      StartRoutine(EndOfFrame());
    }
  }
  void LateUpdate(float) override { Journal().push_back("late"); }
  void OnDestroy() override { Journal().push_back("destroy"); }
  Routine Frames() {
    for (;;) {
      co_await WaitForFrame{};
      Journal().push_back("routine-frame");
    }
  }
  Routine EndOfFrame() {
    for (;;) {
      co_await WaitForEndOfFrame{};
      Journal().push_back("routine-eof");
    }
  }
  bool m_Started = false;
};

TEST_F(LifecycleTest, FrameRunsItsStepsInTheDocumentedOrder) {
  auto& probe = GameObject::Create("probe")->AddComponent<PhaseProbe>();
  host.engine().AddHook(Engine::Phase::Triggers, [] { Journal().push_back("triggers"); });
  host.engine().AddHook(Engine::Phase::Tweens, [] { Journal().push_back("tweens"); });
  host.engine().AddHook(Engine::Phase::Render, [] { Journal().push_back("render"); });
  host.Step();  // first frame: routines start inside Update
  Take();
  host.Step();
  EXPECT_EQ(Take(), (Lines{"triggers", "update", "routine-frame", "tweens", "late", "render", "routine-eof"}));
  Destroy(&probe.gameObject());
  host.Step();
  EXPECT_EQ(Take(), (Lines{"triggers", "update", "routine-frame", "tweens", "late", "render", "routine-eof", "destroy"}));
}

TEST_F(LifecycleTest, HooksRunOnceEachInLifecycleOrder) {
  Recorder& r = Make("a");
  EXPECT_EQ(Take(), (Lines{"a:create", "a:enable"}));
  host.Step();
  EXPECT_EQ(Take(), (Lines{"a:start", "a:update", "a:late"}));
  r.gameObject().SetActive(false);
  host.Step();
  r.gameObject().SetActive(true);
  host.Step();
  EXPECT_EQ(Take(), (Lines{"a:disable", "a:enable", "a:update", "a:late"}));  // no second start
  Destroy(&r.gameObject());
  EXPECT_TRUE(Take().empty());  // deferred to the end of the frame
  host.Step();
  EXPECT_EQ(Take(), (Lines{"a:update", "a:late", "a:disable", "a:destroy"}));
}

TEST_F(LifecycleTest, ComponentIsEnabledOnlyWhenItsWholeParentChainIsActive) {
  Recorder& parent = Make("p");
  Recorder& child = Make("c", &parent.transform());
  host.Step();
  Take();
  parent.gameObject().SetActive(false);
  EXPECT_FALSE(child.IsActiveAndEnabled());
  EXPECT_EQ(Take(), (Lines{"p:disable", "c:disable"}));
  child.SetEnabled(false);
  parent.gameObject().SetActive(true);
  EXPECT_EQ(Take(), (Lines{"p:enable"}));
  child.SetEnabled(true);
  EXPECT_EQ(Take(), (Lines{"c:enable"}));
}

TEST_F(LifecycleTest, UpdateRunsByExecutionOrderThenHierarchy) {
  Recorder& late = Make("last");
  late.m_Order = 100;
  Recorder& a = Make("a");
  Make("a.child", &a.transform());
  Recorder& early = Make("first");
  early.m_Order = -100;
  host.Step();
  Take();
  host.Step();
  Lines updates;
  for (auto& l : Take())
    if (l.ends_with(":update")) updates.push_back(l);
  EXPECT_EQ(updates, (Lines{"first:update", "a:update", "a.child:update", "last:update"}));
}

TEST_F(LifecycleTest, DestroyedObjectReadsAsGoneThroughItsHandle) {
  Recorder& r = Make("a");
  WeakRef<GameObject> go(&r.gameObject());
  WeakRef<Recorder> comp(&r);
  Destroy(go.Get());
  EXPECT_TRUE(go);  // still alive until the end of the frame
  host.Step();
  EXPECT_FALSE(go);
  EXPECT_FALSE(comp);
  EXPECT_EQ(go.Get(), nullptr);
}

TEST_F(LifecycleTest, DestructionIsDeferredAndOrderedParentsFirst) {
  Recorder& a = Make("a");
  Make("a1", &a.transform());
  Recorder& b = Make("b");
  host.Step();
  Take();
  Destroy(&b.gameObject());
  Destroy(&a.gameObject());
  host.Step();
  Lines got = Take();
  Lines tail(got.end() - 6, got.end());
  EXPECT_EQ(tail, (Lines{"b:disable", "b:destroy", "a:disable", "a1:disable", "a:destroy", "a1:destroy"}));
  EXPECT_EQ(host.engine().objectCount(), 0u);
}

TEST_F(LifecycleTest, DestroyWithDelayWaitsForGameTime) {
  Recorder& r = Make("a");
  WeakRef<GameObject> go(&r.gameObject());
  Destroy(go.Get(), 0.5f);
  host.StepSeconds(0.4f);
  EXPECT_TRUE(go);
  host.StepSeconds(0.15f);
  EXPECT_FALSE(go);
}

// A destroy hook that destroys another object: both go in the same frame.
class Chain : public Component {
 public:
  GameObject* m_Next = nullptr;
  void OnDestroy() override {
    Journal().push_back("chain:" + gameObject().name());
    if (m_Next) Destroy(m_Next);
  }
};

TEST_F(LifecycleTest, DestructionsRequestedByDestroyHooksHappenInTheSameFrame) {
  GameObject* second = GameObject::Create("second");
  second->AddComponent<Chain>();
  GameObject* first = GameObject::Create("first");
  first->AddComponent<Chain>().m_Next = second;
  Destroy(first);
  host.Step();
  EXPECT_EQ(Take(), (Lines{"chain:first", "chain:second"}));
  EXPECT_EQ(host.engine().objectCount(), 0u);
}

TEST_F(LifecycleTest, ApplicationNotificationsReachActiveComponents) {
  Make("a");
  Recorder& off = Make("off");
  off.SetEnabled(false);
  Take();
  host.engine().NotifyFocus(false);
  host.engine().NotifyPause(true);
  host.engine().NotifyPause(false);
  host.engine().NotifyFocus(true);
  host.engine().NotifyQuit();
  EXPECT_EQ(Take(), (Lines{"a:blur", "a:pause", "a:resume", "a:focus", "a:quit"}));
}

TEST_F(LifecycleTest, TransformWorldMatricesFollowTheParentChain) {
  GameObject* parent = GameObject::Create("p");
  GameObject* child = GameObject::Create("c", &parent->transform());
  parent->transform().SetLocalPosition({10, 0, 0});
  parent->transform().SetLocalRotation(90);
  parent->transform().SetLocalScale({2, 2, 1});
  child->transform().SetLocalPosition({1, 0, 0});
  Vec3 w = child->transform().position();
  EXPECT_NEAR(w.x, 10, 1e-4);
  EXPECT_NEAR(w.y, 2, 1e-4);
  // Re-parenting to the root keeps the world placement.
  child->transform().SetParent(nullptr);
  EXPECT_NEAR(child->transform().localPosition().x, 10, 1e-4);
  EXPECT_NEAR(child->transform().localPosition().y, 2, 1e-4);
  EXPECT_NEAR(child->transform().localRotation(), 90, 1e-4);
  EXPECT_NEAR(child->transform().localScale().x, 2, 1e-4);
  // And back under the parent restores the local values.
  child->transform().SetParent(&parent->transform());
  EXPECT_NEAR(child->transform().localPosition().x, 1, 1e-4);
  EXPECT_NEAR(child->transform().localPosition().y, 0, 1e-4);
}

TEST_F(LifecycleTest, SiblingIndexOrdersChildrenAndRefusesCycles) {
  GameObject* p = GameObject::Create("p");
  GameObject* a = GameObject::Create("a", &p->transform());
  GameObject* b = GameObject::Create("b", &p->transform());
  GameObject* c = GameObject::Create("c", &p->transform());
  c->transform().SetSiblingIndex(0);
  EXPECT_EQ(p->transform().GetChild(0), &c->transform());
  EXPECT_EQ(a->transform().GetSiblingIndex(), 1);
  a->transform().SetAsLastSibling();
  EXPECT_EQ(b->transform().GetSiblingIndex(), 1);
  EXPECT_EQ(p->transform().Find("a"), &a->transform());
  p->transform().SetParent(&a->transform());
  EXPECT_EQ(p->transform().parent(), nullptr);
  EXPECT_TRUE(host.log().Contains(LogLevel::Error, "own descendant"));
}

TEST_F(LifecycleTest, FindByTagAndNameSkipsInactiveObjects) {
  GameObject* cam = GameObject::Create("Main Camera");
  cam->SetTag("MainCamera");
  GameObject* hidden = GameObject::Create("hidden");
  hidden->SetTag("MainCamera");
  hidden->SetActive(false);
  EXPECT_EQ(GameObject::FindWithTag("MainCamera"), cam);
  EXPECT_EQ(GameObject::FindGameObjectsWithTag("MainCamera").size(), 1u);
  EXPECT_EQ(GameObject::Find("hidden"), nullptr);
  EXPECT_EQ(GameObject::Find("Main Camera"), cam);
}

TEST_F(LifecycleTest, TimeAdvancesByTheFixedDelta) {
  host.Step(3);
  EXPECT_EQ(Time::frameCount(), 3u);
  EXPECT_NEAR(Time::time(), 3 * host.dt(), 1e-6);
  Time::SetTimeScale(0.5f);
  host.Step();
  EXPECT_NEAR(Time::deltaTime(), host.dt() * 0.5f, 1e-6);
  EXPECT_NEAR(Time::unscaledTime(), 4 * host.dt(), 1e-6);
}

}  // namespace
