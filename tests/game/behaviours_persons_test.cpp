// The hidden mark among persons (where it is hidden, how it is traded and
// read), the click-only item's handler, and the action that closes the
// pick-up panel.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/core/type_registry.h"
#include "engine/fsm/state_machine.h"
#include "framework/ZREventManager.h"
#include "game/actions/GameActionTypes.h"
#include "game/behaviours/BehaviourTypes.h"
#include "game/behaviours/DumpManager.h"
#include "game/behaviours/GnEventManager.h"
#include "game/behaviours/GnJcpInit.h"
#include "game/drag/GnDopItemBase.h"
#include "game/drag/SceneDragTypes.h"
#include "support/bus_record.h"
#include "support/test_host.h"

using engine::GameObject;
using engine::StateMachine;

namespace {

// Fixture that builds small scenes from inline JSON on a bare host, steps them, and reads the
// outcome from persons, state machines or the log. The type registry and the Gn event manager are
// process-wide, so SetUp registers the component types before a test loads JSON that names them.
// Tests about the mark go through LoadFamily, then PersonOf; a test that loads the family again
// must call Clear in between, because objects are looked up by name.
class Behaviours : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& r = engine::TypeRegistry::Global();
    RegisterGameActionTypes(r);
    RegisterSceneDragTypes(r);
    RegisterBehaviourTypes(r);
    // The singleton outlives a test, so it is emptied here to keep one test's entries from
    // reaching the next.
    Gn::GnEventManager::Instance()->ClearDic();
  }
  void TearDown() override { Zarn::ZREventManager::SetSP(nullptr); }

  // A person: an exchange target whose machine has the bool "IsDump".
  static std::string Person(const std::string& name) {
    // The name doubles as the id: GameObject::Find uses the first, the "ref" entries of pzArray
    // the second. It goes into the JSON unescaped, so it must hold no quotes or backslashes.
    return R"({"name": ")" + name + R"(", "id": ")" + name + R"(", "components": [{"type": "GnDropItemExchange"},
        {"type": "GnJugdeIsDump"},
        {"type": "StateMachine", "variables": {"IsDump": {"type": "bool", "value": false}}, "states": [{"name": "Idle"}]}]})";
  }
  // Three persons and a manager that lists them in the order A, B, C.
  void LoadFamily(std::uint32_t seed) {
    // Seeded before the objects load, so that a draw made during the load or the first step
    // already depends on the seed.
    engine::Random::Of(host.engine()).Seed(seed);
    host.LoadObjects(R"({"objects": [)" + Person("A") + "," + Person("B") + "," + Person("C") +
                     R"(, {"name": "Family", "components": [{"type": "DumpManager", "pzArray": [{"ref": "A"}, {"ref": "B"}, {"ref": "C"}]}]}]})");
    host.Step();
  }
  // Null when no object bears the name or it has no person yet. An object that exists must carry
  // GnDropItemExchange, since the component is dereferenced unchecked. The pointer does not own
  // the person.
  static FamilyPerson* PersonOf(const std::string& name) {
    GameObject* go = GameObject::Find(name);
    return go ? go->GetComponent<GnDropItemExchange>()->Fp().get() : nullptr;
  }
  // Removes the family by name and steps once, so that the next load's A, B and C are not confused
  // with the old ones. Names that are not found are skipped.
  void Clear() {
    for (const char* n : {"A", "B", "C", "Family"})
      if (GameObject* go = GameObject::Find(n)) engine::Destroy(go);
    host.Step();
  }

  testing_support::TestHost host;
};

// The mark is with exactly one of the first two persons, never a later one,
// and where it is depends on the seed alone.
TEST_F(Behaviours, TheMarkIsHiddenWithOneOfTheFirstTwoPersonsAsTheSeedDecides) {
  // Gathers holders over all seeds, while `first` compares the two runs of one seed.
  std::set<std::string> holders;
  for (std::uint32_t seed = 0; seed < 24; ++seed) {
    SCOPED_TRACE(seed);
    std::string first;
    for (int run = 0; run < 2; ++run) {
      LoadFamily(seed);
      ASSERT_NE(PersonOf("A"), nullptr);
      ASSERT_NE(PersonOf("C"), nullptr) << "every listed target gets a person";
      EXPECT_NE(PersonOf("A")->HasDump(), PersonOf("B")->HasDump());
      EXPECT_FALSE(PersonOf("C")->HasDump());
      const std::string holder = PersonOf("A")->HasDump() ? "A" : "B";
      if (run == 0) first = holder;
      EXPECT_EQ(holder, first) << "the same seed hid the mark elsewhere";
      holders.insert(holder);
      Clear();
    }
  }
  EXPECT_EQ(holders, (std::set<std::string>{"A", "B"})) << "the draw never picks one of the two";
}

TEST_F(Behaviours, AGapInTheListIsReportedAndTheOthersStillGetTheirPersons) {
  // The null takes index 0 and B index 1, so the message must give the place of the gap, and B
  // must be served after it.
  host.LoadObjects(R"({"objects": [)" + Person("B") +
                   R"(, {"name": "Family", "components": [{"type": "DumpManager", "pzArray": [null, {"ref": "B"}]}]}]})");
  host.Step();
  EXPECT_TRUE(host.log().Contains("place 0"));
  EXPECT_NE(PersonOf("B"), nullptr);
}

TEST_F(Behaviours, TradingMarksSwapsThemAndNeverMakesOrLosesOne) {
  struct Case {
    bool a, b;
  };
  // The unequal pairs catch a copy in place of a swap: {true, false} must end as false, true. The
  // equal pairs catch a toggle: {true, true} must stay as it is.
  for (const Case& c : {Case{true, false}, Case{false, true}, Case{false, false}, Case{true, true}}) {
    SCOPED_TRACE(std::to_string(c.a) + std::to_string(c.b));
    FamilyPerson a, b;
    a.SetDump(c.a);
    b.SetDump(c.b);
    a.ExchangeDump(&b);
    EXPECT_EQ(a.HasDump(), c.b);
    EXPECT_EQ(b.HasDump(), c.a);
    EXPECT_EQ(a.GetCopper()->GetCopper(), c.b);
    // Trading with oneself or with nobody must leave the mark where the swap put it.
    a.ExchangeDump(&a);
    a.ExchangeDump(nullptr);
    EXPECT_EQ(a.HasDump(), c.b);
  }
  PersonCopper copper;
  copper.SetCopper(true);
  copper.ResetCopper();
  EXPECT_FALSE(copper.GetCopper());
}

TEST_F(Behaviours, TheJudgeWritesWhetherItsPersonHoldsTheMark) {
  LoadFamily(1);
  for (const char* name : {"A", "B", "C"}) {
    SCOPED_TRACE(name);
    GameObject::Find(name)->GetComponent<GnJugdeIsDump>()->Jugde();
    // The expected value comes from the person, so the check does not depend on which of A and B
    // seed 1 picks. The variable starts false, so the holder's true is what proves a write.
    EXPECT_EQ(StateMachine::Find(*GameObject::Find(name), "")->FindVariable("IsDump")->Get<bool>(),
              PersonOf(name)->HasDump());
  }
  // Without the variable the level's script cannot hear the answer: said so.
  host.LoadObjects(R"({"objects": [{"name": "Mute", "components": [{"type": "GnDropItemExchange"}, {"type": "GnJugdeIsDump"},
      {"type": "StateMachine", "states": [{"name": "Idle"}]}]}]})");
  GameObject::Find("Mute")->GetComponent<GnJugdeIsDump>()->Jugde();
  EXPECT_TRUE(host.log().Contains("'IsDump'"));
}

// A click on a click-only bag item reaches the machine of every live GnJcpInit.
TEST_F(Behaviours, AClickOnAClickOnlyItemShowsWhatItStandsFor) {
  // No transition leads to S_ShowCJP, so the machine gets there only by being switched from
  // outside.
  auto reader = [](const std::string& name) {
    return R"({"name": ")" + name + R"(", "components": [{"type": "GnJcpInit"},
        {"type": "StateMachine", "states": [{"name": "Folded"}, {"name": "S_ShowCJP"}]}]})";
  };
  host.LoadObjects(R"({"objects": [)" + reader("Letter") + "," + reader("Gone") +
                   R"(, {"name": "Bare", "components": [{"type": "GnJcpInit"}]}]})");
  host.Step();
  // Destroyed before the event is raised: an entry left behind for it would be called for a dead
  // object. Bare, which has no machine, must also get through without an error logged.
  engine::Destroy(GameObject::Find("Gone"));
  host.Step();
  EXPECT_EQ(StateMachine::Find(*GameObject::Find("Letter"), "")->activeStateName(), "Folded");
  Gn::GnEventManager::Instance()->ExecuteEvent(Gn::GnEventName::OnClickJCPItem);
  host.Step();
  EXPECT_EQ(StateMachine::Find(*GameObject::Find("Letter"), "")->activeStateName(), "S_ShowCJP");
  EXPECT_EQ(host.log().Count(engine::LogLevel::Error), 0u);
}

TEST_F(Behaviours, HideItemPanelPutsThePresentedItemInTheBagThenHidesThePanel) {
  Zarn::ZREventManager::SetSP(std::make_unique<Zarn::ZREventManager>());
  std::vector<std::string> events;
  testing_support::RecordRaises({"BagAddItem", "ZRUIHide", "ZRUIShow"}, events, this);
  host.LoadObjects(R"({"objects": [{"name": "Script", "components": [{"type": "StateMachine", "states": [
      {"name": "Close", "actions": [{"type": "HideItemPanel"}], "transitions": {"FINISHED": "Done"}}, {"name": "Done"}]}]}]})");
  host.Step(2);
  // Comparing the whole list fixes the order, the item before the hiding, and fails on a ZRUIShow,
  // which is recorded for that purpose.
  EXPECT_EQ(events, (std::vector<std::string>{"BagAddItem()", "ZRUIHide(5)"}));
  EXPECT_EQ(StateMachine::Find(*GameObject::Find("Script"), "")->activeStateName(), "Done");
}

}  // namespace
