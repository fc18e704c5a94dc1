#include "audio/EXAtlasManager.h"

#include <gtest/gtest.h>

#include "support/test_host.h"

namespace {

std::string Svg(int width, int height) {
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(width) + "\" height=\"" +
         std::to_string(height) + "\"><rect width=\"100%\" height=\"100%\" fill=\"#c83\"/></svg>";
}

class AtlasTest : public ::testing::Test {
 protected:
  AtlasTest() {
    host.WriteAsset("Sprites/Items/Key.svg", Svg(8, 8));
    host.WriteAsset("Sprites/Items/Rope.svg", Svg(6, 4));
    host.WriteAsset("Sprites/Other/Key.svg", Svg(2, 2));
    host.WriteAsset("SpriteAtlas/ItemAtlas.atlas.json",
                    R"({"sprites": {"Key": "Sprites/Items/Key", "Rope": "Sprites/Items/Rope",
                                    "Ghost": "Sprites/Items/Ghost"}})");
    host.WriteAsset("SpriteAtlas/OtherAtlas.atlas.json",
                    R"({"sprites": {"Key": "Sprites/Other/Key", "Coin": "Sprites/Items/Rope"}})");
  }
  // The manager lives for the process: leave it as it was found.
  void TearDown() override {
    for (const char* a : {"SpriteAtlas/ItemAtlas", "SpriteAtlas/OtherAtlas"}) atlases->RemoveAtlas(a);
  }

  testing_support::TestHost host;
  EXAtlasManager* atlases = EXAtlasManager::SP();
};

TEST_F(AtlasTest, SpritesAreFoundByNameInLoadOrder) {
  atlases->LoadAtlas("SpriteAtlas/ItemAtlas");
  atlases->LoadAtlas("SpriteAtlas/OtherAtlas");
  ASSERT_EQ(atlases->Atlas().size(), 2u);
  EXPECT_EQ(atlases->Atlas()[0].first, "ItemAtlas");

  struct Case {
    const char* sprite;
    const char* atlas;  // nullptr: every atlas
    int width;          // 0: absent
  };
  const Case cases[] = {
      {"Key", nullptr, 8},        // both have it: the one loaded first wins
      {"Coin", nullptr, 6},       // only in the second
      {"Key", "OtherAtlas", 2},   // asked of one atlas
      {"Rope", "OtherAtlas", 0},  // that atlas lacks it
      {"Key", "NoAtlas", 0},      // atlas not loaded
      {"Nothing", nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.sprite) + " in " + (c.atlas ? c.atlas : "any"));
    auto sprite = c.atlas ? atlases->GetSprite(c.sprite, c.atlas) : atlases->GetSprite(c.sprite);
    if (c.width == 0) {
      EXPECT_EQ(sprite, nullptr);
    } else {
      ASSERT_NE(sprite, nullptr);
      EXPECT_FLOAT_EQ(sprite->rect().width, static_cast<float>(c.width));
    }
  }
  EXPECT_EQ(atlases->GetSprite("Key"), atlases->GetSprite("Key"));  // loaded once
}

TEST_F(AtlasTest, MissingPictureIsAbsentAndReportedOnce) {
  atlases->LoadAtlas("SpriteAtlas/ItemAtlas");
  EXPECT_EQ(atlases->GetSprite("Ghost"), nullptr);
  EXPECT_EQ(atlases->GetSprite("Ghost"), nullptr);
  EXPECT_EQ(host.log().Count(engine::LogLevel::Warning), 1u);
  EXPECT_TRUE(host.log().Contains("Sprites/Items/Ghost"));
}

TEST_F(AtlasTest, LoadingTwiceKeepsOneAndRemovingForgetsIt) {
  atlases->LoadAtlas("SpriteAtlas/ItemAtlas");
  atlases->LoadAtlas("SpriteAtlas/ItemAtlas");
  EXPECT_EQ(atlases->Atlas().size(), 1u);
  EXPECT_TRUE(host.log().Contains(engine::LogLevel::Warning, "already loaded"));
  atlases->RemoveAtlas("SpriteAtlas/ItemAtlas");
  EXPECT_TRUE(atlases->Atlas().empty());
  EXPECT_EQ(atlases->GetSprite("Key"), nullptr);
}

TEST_F(AtlasTest, MissingOrMalformedAtlasIsIgnoredWithItsFileNamed) {
  struct Case {
    const char* content;  // nullptr: no file
    const char* problem;
  };
  const Case cases[] = {
      {nullptr, "No sprite atlas 'SpriteAtlas/Bad'"},
      {"{ nope", "malformed JSON"},
      {R"({"frames": {}})", "\"sprites\" object"},
      {R"({"sprites": {"Key": 3}})", "sprite 'Key' must name its picture"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.problem);
    if (c.content) host.WriteAsset("SpriteAtlas/Bad.atlas.json", c.content);
    host.log().Clear();
    atlases->LoadAtlas("SpriteAtlas/Bad");
    atlases->RemoveAtlas("SpriteAtlas/Bad");
    EXPECT_TRUE(atlases->Atlas().empty());
    EXPECT_TRUE(host.log().Contains(c.problem));
    if (c.content) {
      EXPECT_TRUE(host.log().Contains("Bad.atlas.json"));
    }
  }
}

}  // namespace
