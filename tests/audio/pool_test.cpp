#include "audio/PoolManager.h"

#include <gtest/gtest.h>

#include "support/test_host.h"

namespace {

class PoolTest : public ::testing::Test {
 protected:
  PoolTest() {
    host.WriteAsset("Prefabs/Pool/Rock.tpl.json", R"({"root": {"name": "Rock"}})");
    host.WriteAsset("Prefabs/Pool/Leaf.tpl.json", R"({"root": {"name": "Leaf"}})");
    // The manager lives for the process: start from no pools.
    pools->DesAll();
  }
  void TearDown() override { pools->DesAll(); }

  testing_support::TestHost host;
  PoolManager* pools = PoolManager::Instance();
};

TEST_F(PoolTest, AGivenBackObjectComesBackFirstAndNothingNewIsMade) {
  engine::GameObject* a = pools->ExtractGo("Rock");
  engine::GameObject* b = pools->ExtractGo("Rock");
  engine::GameObject* c = pools->ExtractGo("Rock");
  ASSERT_TRUE(a && b && c);
  EXPECT_NE(a, b);
  EXPECT_EQ(a->name(), "Rock");
  EXPECT_EQ(host.engine().objectCount(), 3u);

  pools->RecyleGo(b);
  EXPECT_FALSE(b->activeSelf());
  EXPECT_TRUE(pools->pools.at("Rock").list[1].IsCanUse());

  EXPECT_EQ(pools->ExtractGo("Rock"), b);
  EXPECT_TRUE(b->activeSelf());
  EXPECT_EQ(host.engine().objectCount(), 3u);
  EXPECT_EQ(pools->pools.at("Rock").list.size(), 3u);

  // Free objects are handed out in creation order.
  pools->RecyleGo(c);
  pools->RecyleGo(a);
  EXPECT_EQ(pools->ExtractGo("Rock"), a);
  EXPECT_EQ(pools->ExtractGo("Rock"), c);
  EXPECT_EQ(pools->ExtractGo("Rock")->name(), "Rock");
  EXPECT_EQ(host.engine().objectCount(), 4u);
}

TEST_F(PoolTest, ObjectsGoBackToTheirOwnPool) {
  engine::GameObject* rock = pools->ExtractGo("Rock");
  engine::GameObject* leaf = pools->ExtractGo("Leaf");
  pools->RecyleGo(leaf);
  EXPECT_TRUE(rock->activeSelf());
  EXPECT_FALSE(leaf->activeSelf());
  EXPECT_EQ(pools->ExtractGo("Leaf"), leaf);
  EXPECT_NE(pools->ExtractGo("Rock"), leaf);
}

TEST_F(PoolTest, ForeignObjectsAreIgnored) {
  engine::GameObject* rock = pools->ExtractGo("Rock");
  engine::GameObject* stranger = engine::GameObject::Create("Stranger");
  pools->RecyleGo(stranger);
  pools->RecyleGo(nullptr);
  EXPECT_TRUE(stranger->activeSelf());
  EXPECT_TRUE(rock->activeSelf());
  EXPECT_FALSE(pools->pools.at("Rock").list[0].IsCanUse());
}

TEST_F(PoolTest, AfterDesAllTheTemplateIsLoadedAgainAndAFreshObjectMade) {
  engine::GameObject* old = pools->ExtractGo("Rock");
  pools->RecyleGo(old);
  pools->DesAll();
  EXPECT_TRUE(pools->pools.empty());
  EXPECT_FALSE(old->activeSelf());  // forgotten, not destroyed
  host.WriteAsset("Prefabs/Pool/Rock.tpl.json", R"({"root": {"name": "Rock2"}})");
  engine::GameObject* fresh = pools->ExtractGo("Rock");
  ASSERT_TRUE(fresh);
  EXPECT_NE(fresh, old);
  EXPECT_EQ(fresh->name(), "Rock2");
  EXPECT_EQ(host.engine().objectCount(), 2u);
}

TEST_F(PoolTest, ObjectsDestroyedElsewhereAreNeverHandedOutAgain) {
  engine::GameObject* a = pools->ExtractGo("Rock");
  engine::GameObject* b = pools->ExtractGo("Rock");
  pools->RecyleGo(a);
  engine::Destroy(a);
  host.Step();
  engine::GameObject* c = pools->ExtractGo("Rock");
  ASSERT_TRUE(c);
  EXPECT_NE(c, b);
  EXPECT_TRUE(c->activeSelf());
  EXPECT_EQ(pools->pools.at("Rock").list.size(), 2u);  // the dead entry is dropped
  EXPECT_EQ(host.engine().objectCount(), 2u);
}

TEST_F(PoolTest, MissingOrBrokenTemplateGivesNothingAndNoPool) {
  EXPECT_EQ(pools->ExtractGo("Nothing"), nullptr);
  EXPECT_TRUE(host.log().Contains(engine::LogLevel::Error, "Prefabs/Pool/Nothing"));
  host.WriteAsset("Prefabs/Pool/Broken.tpl.json", R"({"root": {"name": "B", "components": [{"type": "NoSuchType"}]}})");
  EXPECT_EQ(pools->ExtractGo("Broken"), nullptr);
  EXPECT_TRUE(host.log().Contains(engine::LogLevel::Error, "NoSuchType"));
  EXPECT_TRUE(pools->pools.empty());
  EXPECT_EQ(host.engine().objectCount(), 0u);
}

}  // namespace
