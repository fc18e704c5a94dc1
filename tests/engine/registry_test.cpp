// The type registry, boxed calls, delegates and events.

#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/delegate.h"
#include "recorder.h"
#include "support/test_host.h"

using namespace engine;
using testing_support::Recorder;
using testing_support::TestHost;

namespace {

TEST(TypeRegistry, CallsMethodsByNameWithConvertedArguments) {
  TestHost host;
  Recorder::Register();
  Component* c = GameObject::Create("x")->AddComponent("Recorder");
  ASSERT_NE(c, nullptr);
  std::vector<std::any> args{std::any(2), std::any(3.9f)};
  EXPECT_EQ(std::any_cast<int>(TypeRegistry::Global().Invoke(*c, "Add", args)), 5);
  std::vector<std::any> text{std::any(std::string("named"))};
  TypeRegistry::Global().Invoke(*c, "SetLabel", text);
  EXPECT_EQ(static_cast<Recorder*>(c)->m_Label, "named");
}

TEST(TypeRegistry, ReportsUnknownMethodsAndBadArguments) {
  TestHost host;
  Recorder::Register();
  Component* c = GameObject::Create("x")->AddComponent("Recorder");
  std::vector<std::any> one{std::any(1)};
  EXPECT_THROW(TypeRegistry::Global().Invoke(*c, "Nope", {}), BoxError);
  EXPECT_THROW(TypeRegistry::Global().Invoke(*c, "Add", one), BoxError);  // arity
  std::vector<std::any> wrong{std::any(std::string("a")), std::any(1)};
  EXPECT_THROW(TypeRegistry::Global().Invoke(*c, "Add", wrong), BoxError);
  EXPECT_EQ(GameObject::Create("y")->AddComponent("NoSuchType"), nullptr);
  EXPECT_TRUE(host.log().Contains(LogLevel::Error, "unknown component type 'NoSuchType'"));
}

struct Counter {
  int hits = 0;
  void Hit() { ++hits; }
  void Other() {}
};

TEST(Delegate, EqualityIsByObjectAndMember) {
  Counter a, b;
  Delegate<void()> d1(&a, &Counter::Hit), d2(&a, &Counter::Hit);
  EXPECT_EQ(d1, d2);
  EXPECT_FALSE(d1 == Delegate<void()>(&b, &Counter::Hit));
  EXPECT_FALSE(d1 == Delegate<void()>(&a, &Counter::Other));
  auto l = Delegate<void()>::FromCallable([] {});
  auto copy = l;
  EXPECT_EQ(l, copy);
  EXPECT_FALSE(l == Delegate<void()>::FromCallable([] {}));
}

TEST(Event, RemovesTheMostRecentEqualHandlerEvenDuringInvoke) {
  Counter a;
  Event<> e;
  Delegate<void()> hit(&a, &Counter::Hit);
  e.Add(hit);
  e.Add(hit);
  std::vector<int> seen;
  // A handler that removes a later handler: the removed one is not called.
  e.Add(Delegate<void()>::FromCallable([&] {
    seen.push_back(1);
    e.Remove(hit);
  }));
  e.Add(hit);
  e.Invoke();
  EXPECT_EQ(a.hits, 2);  // the last `hit` was removed before its turn
  EXPECT_EQ(e.Count(), 3u);
  // Next time both remaining copies run, then the lambda removes one more.
  a.hits = 0;
  e.Invoke();
  EXPECT_EQ(a.hits, 2);
  EXPECT_EQ(e.Count(), 2u);
}

struct PathCase {
  const char* path;
  bool ok;
};

TEST(Resources, RefusesUnsafePaths) {
  const PathCase cases[] = {{"Configs/LevelCfg", true}, {"a/b.c/d", true},       {"/etc/passwd", false},
                            {"..", false},              {"a/../b", false},       {"a\\..\\b", false},
                            {"C:/x", false},            {"", false},             {"..hidden/x", true}};
  for (const auto& c : cases) EXPECT_EQ(Resources::CheckPath(c.path).empty(), c.ok) << c.path;
}

TEST(Resources, RefusesLinksThatLeaveTheRoot) {
  TestHost host;
  auto outside = host.dataDir() / "secret.json";
  std::ofstream(outside) << "{}";
  std::filesystem::create_symlink(outside, host.assetRoot() / "link.json");
  EXPECT_FALSE(host.engine().resources().LoadText("link").has_value());
  EXPECT_TRUE(host.log().Contains(LogLevel::Error, "leaves the resource root"));
}

TEST(Resources, MissingIsNullAndMalformedIsReported) {
  TestHost host;
  EXPECT_EQ(host.engine().resources().LoadText("nothing"), std::nullopt);
  EXPECT_EQ(host.log().Count(LogLevel::Error), 0u);
  host.WriteAsset("bad.json", "{ nope");
  EXPECT_EQ(host.engine().resources().LoadJson("bad"), std::nullopt);
  EXPECT_TRUE(host.log().Contains(LogLevel::Error, "bad.json: malformed JSON"));
}

}  // namespace
