#include "framework/ZREventManager.h"

#include <gtest/gtest.h>

#include <any>
#include <cstddef>
#include <new>
#include <string>
#include <vector>

#include "engine/core/object.h"

namespace Zarn {
namespace {

// Listeners that write "<name>:<tag>" into a shared trace; each one is also
// the target of its own registrations.
struct Listener {
  std::string name;
  std::vector<std::string>* trace;
  void On(const std::string& tag, std::span<const std::any>) { trace->push_back(name + ":" + tag); }
  void Other(const std::string& tag, std::span<const std::any>) { trace->push_back(name + "/other:" + tag); }
  ZREventHandler Handler() { return ZREventHandler(this, &Listener::On); }
};

class EventBusTest : public ::testing::Test {
 protected:
  Listener& Make(std::string name) {
    listeners.push_back(std::make_unique<Listener>(Listener{std::move(name), &trace}));
    return *listeners.back();
  }
  void Add(Listener& l, const std::string& tag) { bus.AddEvent(tag, l.Handler(), &l); }
  std::vector<std::string> Raise(const std::string& tag) {
    trace.clear();
    bus.ExecuteEvent(tag);
    return trace;
  }
  std::vector<const void*> TagTargets(const std::string& tag) {
    std::vector<const void*> out;
    if (auto* list = bus.TagList(tag))
      for (auto& e : *list) out.push_back(e->target.address());
    return out;
  }

  ZREventManager bus;
  std::vector<std::string> trace;
  std::vector<std::unique_ptr<Listener>> listeners;
};

TEST_F(EventBusTest, NewestRegistrationRunsFirstAndGetsTagAndArguments) {
  Listener& a = Make("A");
  Listener& b = Make("B");
  Add(a, "T");
  Add(b, "T");
  EXPECT_EQ(Raise("T"), (std::vector<std::string>{"B:T", "A:T"}));

  std::vector<std::any> seen;
  Listener& c = Make("C");
  bus.AddEvent("Args", ZREventHandler::FromCallable([&](const std::string& tag, std::span<const std::any> args) {
                 EXPECT_EQ(tag, "Args");
                 seen.assign(args.begin(), args.end());
               }),
               &c);
  const std::any args[] = {7, true, std::string("x")};
  bus.ExecuteEvent("Args", args);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(std::any_cast<int>(seen[0]), 7);
  EXPECT_TRUE(std::any_cast<bool>(seen[1]));
  EXPECT_EQ(std::any_cast<std::string>(seen[2]), "x");
}

TEST_F(EventBusTest, UnknownTagsAndTargetsDoNothing) {
  Listener& a = Make("A");
  EXPECT_TRUE(Raise("Nobody").empty());
  bus.RemoveEvent("T", &a);
  bus.RemoveAllEvent(&a);
  bus.Update();
  EXPECT_FALSE(bus.HasTarget(&a));
  Add(a, "T");
  bus.RemoveEvent("Other", &a);
  bus.Update();
  EXPECT_EQ(Raise("T"), (std::vector<std::string>{"A:T"}));
}

TEST_F(EventBusTest, SecondAddOfLivePairKeepsFirstHandler) {
  Listener& a = Make("A");
  Add(a, "T");
  bus.AddEvent("T", ZREventHandler(&a, &Listener::Other), &a);
  EXPECT_EQ(Raise("T"), (std::vector<std::string>{"A:T"}));
}

TEST_F(EventBusTest, RevivalBeforePurgeKeepsOriginalHandler) {
  Listener& a = Make("A");
  Add(a, "T");
  bus.RemoveEvent("T", &a);
  EXPECT_TRUE(Raise("T").empty()) << "a marked registration is skipped";
  bus.AddEvent("T", ZREventHandler(&a, &Listener::Other), &a);
  bus.Update();
  EXPECT_TRUE(bus.HasTarget(&a));
  EXPECT_EQ(Raise("T"), (std::vector<std::string>{"A:T"}));
}

TEST_F(EventBusTest, RemoveAllTwiceThenReviveLeavesEntryRegistered) {
  // Would the second RemoveAllEvent list the entry again, the revival would
  // take out one copy and the purge would still delete it.
  Listener& a = Make("A");
  Add(a, "T");
  Add(a, "U");
  bus.RemoveAllEvent(&a);
  bus.RemoveAllEvent(&a);
  bus.RemoveEvent("T", &a);
  Add(a, "T");
  bus.Update();
  EXPECT_EQ(Raise("T"), (std::vector<std::string>{"A:T"}));
  EXPECT_TRUE(Raise("U").empty());
}

TEST_F(EventBusTest, PurgeSwapsLastIntoPlaceAndChangesCallOrder) {
  Listener& a = Make("A");
  Listener& b = Make("B");
  Listener& c = Make("C");
  Add(a, "T");
  Add(b, "T");
  Add(c, "T");
  EXPECT_EQ(Raise("T"), (std::vector<std::string>{"C:T", "B:T", "A:T"}));
  bus.RemoveEvent("T", &a);
  bus.Update();
  EXPECT_EQ(TagTargets("T"), (std::vector<const void*>{&c, &b}));
  EXPECT_EQ(Raise("T"), (std::vector<std::string>{"B:T", "C:T"}));
}

TEST_F(EventBusTest, TargetDroppedAfterLastEntryPurgedTagListKept) {
  Listener& a = Make("A");
  Add(a, "T");
  Add(a, "U");
  bus.RemoveEvent("T", &a);
  bus.Update();
  EXPECT_TRUE(bus.HasTarget(&a));
  bus.RemoveEvent("U", &a);
  EXPECT_TRUE(bus.HasTarget(&a)) << "removal waits for the purge";
  bus.Update();
  EXPECT_FALSE(bus.HasTarget(&a));
  ASSERT_NE(bus.TagList("T"), nullptr);
  EXPECT_TRUE(bus.TagList("T")->empty());
  // A fresh registration after the purge works as a new one.
  bus.AddEvent("U", ZREventHandler(&a, &Listener::Other), &a);
  EXPECT_EQ(Raise("U"), (std::vector<std::string>{"A/other:U"}));
}

TEST_F(EventBusTest, HandlerRemovingItselfIsNotCalledAgainAndIsPurged) {
  Listener& a = Make("A");
  Listener& b = Make("B");
  Add(a, "T");
  int selfCalls = 0;
  bus.AddEvent("T", ZREventHandler::FromCallable([&](const std::string& tag, std::span<const std::any>) {
                 ++selfCalls;
                 bus.RemoveEvent(tag, &b);
               }),
               &b);
  Raise("T");
  Raise("T");
  EXPECT_EQ(selfCalls, 1);
  EXPECT_TRUE(bus.HasTarget(&b));
  bus.Update();
  EXPECT_FALSE(bus.HasTarget(&b));
  EXPECT_EQ(Raise("T"), (std::vector<std::string>{"A:T"}));
}

TEST_F(EventBusTest, HandlerRemovingOneNotYetReachedSkipsIt) {
  Listener& a = Make("A");
  Listener& b = Make("B");
  Add(a, "T");
  bus.AddEvent("T", ZREventHandler::FromCallable([&](const std::string& tag, std::span<const std::any>) {
                 trace.push_back("B:" + tag);
                 bus.RemoveEvent(tag, &a);
               }),
               &b);
  EXPECT_EQ(Raise("T"), (std::vector<std::string>{"B:T"}));
}

TEST_F(EventBusTest, HandlerAddedDuringRaiseRunsFromNextRaise) {
  Listener& a = Make("A");
  Listener& b = Make("B");
  Listener& late = Make("Late");
  Add(a, "T");
  bus.AddEvent("T", ZREventHandler::FromCallable([&](const std::string& tag, std::span<const std::any>) {
                 trace.push_back("B:" + tag);
                 Add(late, tag);
                 // A brand-new tag too: the map may rehash under the walk.
                 for (int i = 0; i < 64; ++i) bus.AddEvent("N" + std::to_string(i), late.Handler(), &late);
               }),
               &b);
  EXPECT_EQ(Raise("T"), (std::vector<std::string>{"B:T", "A:T"}));
  EXPECT_EQ(Raise("T"), (std::vector<std::string>{"Late:T", "B:T", "A:T"}));
}

TEST_F(EventBusTest, NestedRaiseRunsInsideHandler) {
  Listener& a = Make("A");
  Listener& b = Make("B");
  Add(a, "Inner");
  bus.AddEvent("Outer", ZREventHandler::FromCallable([&](const std::string&, std::span<const std::any>) {
                 trace.push_back("B:Outer");
                 bus.ExecuteEvent("Inner");
                 trace.push_back("B:after");
               }),
               &b);
  Add(a, "Outer");
  EXPECT_EQ(Raise("Outer"), (std::vector<std::string>{"A:Outer", "B:Outer", "A:Inner", "B:after"}));
}

TEST_F(EventBusTest, PurgeRequestedInsideRaiseWaitsForNextUpdate) {
  // Guards against the tag list shrinking under the walk that is running.
  Listener& a = Make("A");
  Listener& b = Make("B");
  Add(a, "T");
  bus.AddEvent("T", ZREventHandler::FromCallable([&](const std::string& tag, std::span<const std::any>) {
                 bus.RemoveEvent(tag, &a);
                 bus.RemoveEvent(tag, &b);
                 bus.Update();
               }),
               &b);
  Raise("T");
  EXPECT_TRUE(bus.HasTarget(&a));
  bus.Update();
  EXPECT_FALSE(bus.HasTarget(&a));
  EXPECT_FALSE(bus.HasTarget(&b));
}

// Engine objects as targets, two kinds with one layout, so that a handler of
// the one kind called on the other (the fault guarded against) only writes a
// wrong line instead of crashing.
struct Tenant : engine::Object {
  std::string name;
  std::vector<std::string>* trace = nullptr;
};
struct FormerTenant : Tenant {
  void On(const std::string& tag, std::span<const std::any>) { trace->push_back("former " + name + ":" + tag); }
};
struct NewTenant : Tenant {
  void On(const std::string& tag, std::span<const std::any>) { trace->push_back("new " + name + ":" + tag); }
};

// Storage in which objects are built and destroyed in place, so that the
// second object lives exactly where the first one did.
static_assert(sizeof(FormerTenant) == sizeof(Tenant) && sizeof(NewTenant) == sizeof(Tenant));
struct Lodging {
  alignas(Tenant) std::byte bytes[sizeof(Tenant)];
  template <class T>
  T* Build(std::string name, std::vector<std::string>* trace) {
    T* t = new (bytes) T();
    t->name = std::move(name);
    t->trace = trace;
    return t;
  }
};

// Regression: targets were told apart by address alone, so an object made
// where a destroyed one lived, before the purge, revived the destroyed one's
// entry and had the destroyed one's handler called on it.
TEST_F(EventBusTest, AnObjectBuiltWhereARemovedOneLivedIsANewTarget) {
  Lodging room;
  auto* former = room.Build<FormerTenant>("A", &trace);
  bus.AddEvent("T", ZREventHandler(former, &FormerTenant::On), former);
  bus.AddEvent("Gone", ZREventHandler(former, &FormerTenant::On), former);
  EXPECT_EQ(Raise("T"), (std::vector<std::string>{"former A:T"}));
  // Destroyed the way components go: removing everything, the purge still to come.
  bus.RemoveAllEvent(former);
  former->~FormerTenant();

  auto* next = room.Build<NewTenant>("B", &trace);
  ASSERT_EQ(static_cast<const void*>(next), static_cast<const void*>(former));
  bus.AddEvent("T", ZREventHandler(next, &NewTenant::On), next);
  EXPECT_TRUE(bus.HasTarget(next));
  EXPECT_EQ(Raise("T"), (std::vector<std::string>{"new B:T"}));
  // Removing in the new object's name leaves the old marks as they were, and
  // the purge takes only the destroyed object's entries.
  bus.RemoveEvent("Gone", next);
  bus.Update();
  EXPECT_TRUE(bus.HasTarget(next));
  EXPECT_EQ(TagTargets("T"), (std::vector<const void*>{next}));
  EXPECT_TRUE(bus.TagList("Gone")->empty());
  EXPECT_EQ(Raise("T"), (std::vector<std::string>{"new B:T"}));
  EXPECT_TRUE(Raise("Gone").empty());

  bus.RemoveAllEvent(next);
  bus.Update();
  EXPECT_FALSE(bus.HasTarget(next));
  next->~NewTenant();
}

TEST(EventBusInstance, DirectorInstallsTheInstance) {
  EXPECT_EQ(ZREventManager::SP(), nullptr);
  auto owned = std::make_unique<ZREventManager>();
  ZREventManager* raw = owned.get();
  ZREventManager::SetSP(std::move(owned));
  EXPECT_EQ(ZREventManager::SP(), raw);
  ZREventManager::SetSP(nullptr);
  EXPECT_EQ(ZREventManager::SP(), nullptr);
}

}  // namespace
}  // namespace Zarn
