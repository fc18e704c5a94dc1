// The level behaviours' event bus: order, identity, clearing and dead subscribers.

#include "game/behaviours/GnEventManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "support/test_host.h"

using Gn::GnEventEntry;
using Gn::GnEventManager;
using Gn::GnEventName;

namespace {

// Handlers made by Entry append their label to calls, so one vector shows both the order and the
// number of calls. They hold a pointer to the fixture, while the bus they are registered on is
// shared by the tests and outlives it.
struct LevelBus : ::testing::Test {
  // Entries left by an earlier test still point at its destroyed fixture, so they are dropped
  // before this test raises an event.
  void SetUp() override { GnEventManager::Instance()->ClearDic(); }
  // The entry carries its own event name, separate from the key given to AddEvent, so a test on
  // another event passes the name in both places.
  std::shared_ptr<GnEventEntry> Entry(const std::string& label, const char* name = GnEventName::Level22StopMove,
                                      const engine::Object* owner = nullptr) {
    return std::make_shared<GnEventEntry>(
        name, [this, label](const std::string&, std::span<const std::any>) { calls.push_back(label); }, owner);
  }
  std::vector<std::string> calls;
};

TEST_F(LevelBus, NewestRegistrationIsCalledFirst) {
  auto* bus = GnEventManager::Instance();
  bus->AddEvent(GnEventName::Level22StopMove, Entry("A"));
  bus->AddEvent(GnEventName::Level22StopMove, Entry("B"));
  // Registered last, so it would come first in calls if ExecuteEvent walked more than the list of
  // the event it was given.
  bus->AddEvent(GnEventName::Level22StartMove, Entry("other", GnEventName::Level22StartMove));
  bus->ExecuteEvent(GnEventName::Level22StopMove);
  EXPECT_EQ(calls, (std::vector<std::string>{"B", "A"}));
}

TEST_F(LevelBus, SameEntryOnceButTwoEntriesForOneHandlerTwice) {
  auto* bus = GnEventManager::Instance();
  auto a = Entry("A");
  bus->AddEvent(GnEventName::Level22StopMove, a);
  // Identity is the entry object, not the handler's effect: this repeat of the same pointer adds
  // nothing, while the fresh entry on the next line counts, giving two calls instead of three.
  bus->AddEvent(GnEventName::Level22StopMove, a);
  bus->AddEvent(GnEventName::Level22StopMove, Entry("A"));
  bus->AddEvent(GnEventName::Level22StopMove, nullptr);
  bus->ExecuteEvent(GnEventName::Level22StopMove);
  EXPECT_EQ(calls, (std::vector<std::string>{"A", "A"}));
}

TEST_F(LevelBus, ClearDicDropsEveryRegistrationAndLaterOnesWork) {
  auto* bus = GnEventManager::Instance();
  bus->AddEvent(GnEventName::Level22StopMove, Entry("A"));
  bus->ClearDic();
  bus->ExecuteEvent(GnEventName::Level22StopMove);
  EXPECT_TRUE(calls.empty());
  bus->AddEvent(GnEventName::Level22StopMove, Entry("B"));
  bus->ExecuteEvent(GnEventName::Level22StopMove);
  EXPECT_EQ(calls, (std::vector<std::string>{"B"}));
}

TEST_F(LevelBus, ArgumentsReachTheHandler) {
  // The start value differs from the one sent, so a handler that never ran fails the last check.
  float got = -1;
  GnEventManager::Instance()->AddEvent(
      GnEventName::ChangeUIFillCount,
      std::make_shared<GnEventEntry>(GnEventName::ChangeUIFillCount,
                                     [&](const std::string& name, std::span<const std::any> para) {
                                       EXPECT_EQ(name, GnEventName::ChangeUIFillCount);
                                       // any_cast needs the exact stored type, which is why the
                                       // argument below is written 0.25f: a plain 0.25 would be
                                       // stored as a double and throw here.
                                       got = std::any_cast<float>(para[0]);
                                     }));
  const std::any args[] = {0.25f};
  GnEventManager::Instance()->ExecuteEvent(GnEventName::ChangeUIFillCount, args);
  EXPECT_FLOAT_EQ(got, 0.25f);
}

// A destroyed subscriber stays registered until ClearDic, but is never called.
TEST_F(LevelBus, EntriesOfADestroyedComponentAreSkipped) {
  testing_support::TestHost host;
  auto* keep = engine::GameObject::Create("Keep");
  auto* gone = engine::GameObject::Create("Gone");
  auto* bus = GnEventManager::Instance();
  bus->AddEvent(GnEventName::Level22StopMove, Entry("keep", GnEventName::Level22StopMove, keep));
  bus->AddEvent(GnEventName::Level22StopMove, Entry("gone", GnEventName::Level22StopMove, gone));
  engine::Destroy(gone);
  // A frame passes first, so the event meets a completed destruction.
  host.Step();
  bus->ExecuteEvent(GnEventName::Level22StopMove);
  EXPECT_EQ(calls, (std::vector<std::string>{"keep"}));
  // The count includes the dead subscriber: two entries are registered though one was called.
  EXPECT_EQ(bus->CountOf(GnEventName::Level22StopMove), 2u);
}

TEST_F(LevelBus, AHandlerMayClearTheTableWhileItIsWalked) {
  auto* bus = GnEventManager::Instance();
  bus->AddEvent(GnEventName::Level22SpawnOver, Entry("first", GnEventName::Level22SpawnOver));
  bus->AddEvent(GnEventName::Level22SpawnOver,
                std::make_shared<GnEventEntry>(GnEventName::Level22SpawnOver,
                                               [&](const std::string&, std::span<const std::any>) {
                                                 calls.push_back("clearing");
                                                 // Being the newest, this handler runs first and
                                                 // removes its own entry and the older one. The walk
                                                 // must still reach the older one, so it cannot
                                                 // depend on the table keeping its entries.
                                                 bus->ClearDic();
                                               }));
  bus->ExecuteEvent(GnEventName::Level22SpawnOver);
  EXPECT_EQ(calls, (std::vector<std::string>{"clearing", "first"}));
  EXPECT_EQ(bus->CountOf(GnEventName::Level22SpawnOver), 0u);
}

}  // namespace
