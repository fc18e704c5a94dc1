// The shipped tables: every one loads without an error, and they agree with
// each other (levels chain, tips and answers exist in every language, item
// recipes name existing items).

#include <gtest/gtest.h>

#include "data/AchievementVoCfgMgr.h"
#include "data/AnswerVoCfgMgr.h"
#include "data/BagItemCombineVoCfgMgr.h"
#include "data/BagItemVoCfgMgr.h"
#include "data/EXConfig.h"
#include "data/GnBagItemCfgMgr.h"
#include "data/GnLevelttCfgCfgMgr.h"
#include "data/GnLvelClothCfgMgr.h"
#include "data/LevelVoCfgMgr.h"
#include "data/TipVoCfgMgr.h"
#include "support/test_host.h"

using testing_support::TestHost;

namespace {

const char* const kLanguages[] = {"zh-cn", "zh-hk", "jp", "ko", "en"};

struct ShippedTables : ::testing::Test {
  // The managers are process-wide and refuse a second load, so the tables
  // are read once per process.
  void SetUp() override {
    static bool loaded = false;
    if (loaded) return;
    loaded = true;
    ASSERT_TRUE(BagItemVoCfgMgr::SP()->Load(BagItemVoCfgMgr::kResourcePath));
    ASSERT_TRUE(BagItemCombineVoCfgMgr::SP()->Load(BagItemCombineVoCfgMgr::kResourcePath));
    ASSERT_TRUE(LevelVoCfgMgr::SP()->Load(LevelVoCfgMgr::kResourcePath));
    ASSERT_TRUE(TipVoCfgMgr::SP()->Load(TipVoCfgMgr::kResourcePath));
    ASSERT_TRUE(AnswerVoCfgMgr::SP()->Load(AnswerVoCfgMgr::kResourcePath));
    ASSERT_TRUE(GnBagItemCfgMgr::SP()->Load(GnBagItemCfgMgr::kResourcePath));
    ASSERT_TRUE(GnLevelttCfgCfgMgr::SP()->Load(GnLevelttCfgCfgMgr::kResourcePath));
    ASSERT_TRUE(GnLvelClothCfgMgr::SP()->Load(GnLvelClothCfgMgr::kResourcePath));
    ASSERT_TRUE(AchievementVoCfgMgr::SP()->Load(AchievementVoCfgMgr::kResourcePath));
  }
  TestHost host{{.assetRoot = std::string(ZARN_SOURCE_DIR) + "/assets"}};
};

TEST_F(ShippedTables, LoadWithoutErrorsAndTheLevelsFormOneChain) {
  EXPECT_EQ(host.log().Count(engine::LogLevel::Error), 0u);
  const auto& levels = LevelVoCfgMgr::SP()->LevelVoLists;
  ASSERT_GE(levels.size(), 3u);
  for (std::size_t i = 0; i < levels.size(); ++i) {
    std::string expectedNext = i + 1 < levels.size() ? levels[i + 1].ID : "";
    EXPECT_EQ(levels[i].NextID, expectedNext) << "level " << levels[i].ID;
  }
  ASSERT_NE(EXConfig::SP(), nullptr);
}

TEST_F(ShippedTables, EveryLevelHasATipAndAnswerPagesInEveryLanguage) {
  for (const LevelVo& level : LevelVoCfgMgr::SP()->LevelVoLists) {
    const TipVo* tip = TipVoCfgMgr::SP()->GetConfig(level.AnswerID);
    ASSERT_NE(tip, nullptr) << "level " << level.ID;
    const auto* pages = AnswerVoCfgMgr::SP()->GetGroup(level.AnswerID);
    ASSERT_TRUE(pages && !pages->empty()) << "level " << level.ID;
    for (const char* lang : kLanguages) {
      EXPECT_TRUE(tip->LangTxt.contains(lang)) << "tip of level " << level.ID << " lacks " << lang;
      for (const AnswerVo& page : *pages)
        EXPECT_TRUE(page.LangTxt.contains(lang)) << "answer of level " << level.ID << " lacks " << lang;
    }
  }
}

TEST_F(ShippedTables, RecipesNameExistingItems) {
  int recipes = 0;
  for (int id = 1; id < 100; ++id) {
    const BagItemCombineVo* r = BagItemCombineVoCfgMgr::SP()->GetConfig(id);
    if (!r) continue;
    ++recipes;
    EXPECT_NE(BagItemVoCfgMgr::SP()->GetConfig(r->ItemID), nullptr);
    ASSERT_EQ(r->Items.size(), r->ItemNums.size());
    for (int item : r->Items) {
      const BagItemVo* ingredient = BagItemVoCfgMgr::SP()->GetConfig(item);
      ASSERT_NE(ingredient, nullptr) << item;
      EXPECT_TRUE(ingredient->IsCanCombine);
      EXPECT_EQ(ingredient->CombineItemID, id);
    }
  }
  EXPECT_GE(recipes, 1);
}

}  // namespace
