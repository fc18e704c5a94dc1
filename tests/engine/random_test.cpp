// The engine's one random source: a seed repeats every draw (on any machine:
// the first outputs are the standard generator's), the ranges keep to their
// bounds and reach every value, and the engine's state machines and the
// framework's helpers draw from it.

#include "engine/core/random.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/type_registry.h"
#include "engine/fsm/state_machine.h"
#include "framework/ZRUtility.h"
#include "support/test_host.h"

using engine::Random;

namespace {

// Every kind of draw, in turn, as text.
std::vector<std::string> Draws(Random& r, int n) {
  std::vector<std::string> out;
  for (int i = 0; i < n; ++i) {
    out.push_back(std::to_string(r.Range(0, 2)) + "," + std::to_string(r.Between(-5, 5)) + "," +
                  std::to_string(r.Index(7)) + "," + std::to_string(r.Value()) + "," + std::to_string(r.NextUInt()));
  }
  return out;
}

TEST(RandomSource, TheSameSeedRepeatsEveryDrawAndAnotherSeedDoesNot) {
  Random a(12345), b(1);
  const auto first = Draws(a, 40);
  b.Seed(12345);
  EXPECT_EQ(Draws(b, 40), first);
  EXPECT_EQ(b.draws(), a.draws());
  b.Seed(12346);
  EXPECT_NE(Draws(b, 40), first);
  // Seeding again restarts the sequence.
  a.Seed(12345);
  EXPECT_EQ(Draws(a, 40), first);
}

// The generator is the standard's: its outputs for the standard's default
// seed are fixed by the language, so stored replays draw the same everywhere.
TEST(RandomSource, TheGeneratorsOutputIsTheStandardOne) {
  Random r(5489);
  EXPECT_EQ(r.NextUInt(), 3499211612u);
  EXPECT_EQ(r.NextUInt(), 581869302u);
  EXPECT_EQ(r.NextUInt(), 3890346734u);
}

TEST(RandomSource, RangesKeepToTheirBoundsAndReachEveryValue) {
  struct Case {
    const char* name;
    std::function<long long(Random&)> draw;
    std::set<long long> all;  // every value the draw may give
  };
  const Case cases[] = {
      {"Range(0, 2)", [](Random& r) { return r.Range(0, 2); }, {0, 1}},
      {"Range(-3, 2)", [](Random& r) { return r.Range(-3, 2); }, {-3, -2, -1, 0, 1}},
      {"Between(1, 3)", [](Random& r) { return r.Between(1, 3); }, {1, 2, 3}},
      {"Between(INT_MAX - 1, INT_MAX)", [](Random& r) { return r.Between(INT_MAX - 1, INT_MAX); }, {INT_MAX - 1, INT_MAX}},
      {"Index(3)", [](Random& r) { return static_cast<long long>(r.Index(3)); }, {0, 1, 2}},
      // Empty ranges give their lower end.
      {"Range(4, 4)", [](Random& r) { return r.Range(4, 4); }, {4}},
      {"Between(4, 3)", [](Random& r) { return r.Between(4, 3); }, {4}},
      {"Index(0)", [](Random& r) { return static_cast<long long>(r.Index(0)); }, {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Random r(7);
    std::set<long long> seen;
    for (int i = 0; i < 400; ++i) seen.insert(c.draw(r));
    EXPECT_EQ(seen, c.all);
  }
  Random r(9);
  bool wide = false;
  for (int i = 0; i < 400; ++i) {
    const int v = r.Between(INT_MIN, INT_MAX);
    wide = wide || v < -1000000 || v > 1000000;
    const float f = r.Value();
    EXPECT_GE(f, 0.0f);
    EXPECT_LE(f, 1.0f);
    const float g = r.Range(-2.0f, 3.0f);
    EXPECT_GE(g, -2.0f);
    EXPECT_LE(g, 3.0f);
  }
  EXPECT_TRUE(wide) << "the whole int range collapsed";
}

TEST(RandomSource, OnlyAGivenSeedMakesARunRepeatable) {
  Random fromSystem;
  EXPECT_FALSE(fromSystem.seeded());
  fromSystem.Seed(3);
  EXPECT_TRUE(fromSystem.seeded());
  EXPECT_EQ(fromSystem.seed(), 3u);
  EXPECT_TRUE(Random(0).seeded());
}

// The engine owns the source; the state machines' random action and the
// framework's random helpers all draw from it, so one seed repeats them all.
TEST(RandomSource, TheEnginesStateMachinesAndHelpersDrawFromTheOneSource) {
  testing_support::TestHost host;
  EXPECT_EQ(&Random::Current(), &Random::Of(host.engine()));
  EXPECT_EQ(&engine::FsmGlobals::Of().random(), &Random::Of(host.engine()));

  engine::RegisterFsmTypes(engine::TypeRegistry::Global());
  auto objs = host.LoadObjects(R"({"objects": [{"name": "Dice", "components": [{"type": "StateMachine",
      "variables": {"r": {"type": "int"}},
      "states": [{"name": "Roll", "actions": [{"type": "RandomInt", "min": 0, "max": 1000, "store": {"var": "r"}}],
                  "transitions": {"AGAIN": "Roll"}}]}]}]})");
  engine::StateMachine& dice = *objs[0]->GetComponent<engine::StateMachine>();
  host.Step();
  auto run = [&] {
    std::vector<long long> out;
    for (int i = 0; i < 12; ++i) {
      dice.SendEvent("AGAIN");
      out.push_back(dice.FindVariable("r")->Get<int>());
      out.push_back(Zarn::ZRUtility::GetRandomItemFromList(std::vector<int>{10, 20, 30, 40}));
      out.push_back(Zarn::ZRUtility::GetRandomSeed());
    }
    return out;
  };
  Random::Of(host.engine()).Seed(77);
  const auto first = run();
  Random::Of(host.engine()).Seed(77);
  EXPECT_EQ(run(), first);
  Random::Of(host.engine()).Seed(78);
  EXPECT_NE(run(), first);
}

}  // namespace
