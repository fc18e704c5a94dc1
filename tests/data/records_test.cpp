/*
 * Feeds short JSON tables, written inline as strings, to the config managers' Init and then reads
 * the records back through GetConfig, GetGroup or the sorted list members. Failed loads are
 * checked twice: by the return value and by the error text caught from the log, which has to name
 * the source, the record or the member at fault. Each table test builds its own manager, so those
 * tests share no records. EXConfig differs: SP() reads a resource written through the test host
 * and keeps the first good record, so the order of writes and calls matters within those tests,
 * and each test that calls SP() must start with no record loaded.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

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

namespace {

using engine::LogLevel;

TEST(LevelVoCfgMgr, ListIsSortedByOrderAndLookupsUseTheTextId) {
  LevelVoCfgMgr mgr;
  EXPECT_TRUE(mgr.LevelVoLists.empty());
  ASSERT_TRUE(mgr.Init(std::string(R"([
    {"ID":"L30","Path":"Level30","Order":30,"AnswerID":3,"NextID":"","LockType":0,"Img":"i30"},
    {"ID":"L10","Path":"Level10","Order":10,"AnswerID":1,"NextID":"L20","LockType":0,"Img":"i10"},
    {"ID":"L20","Path":"Level20","Order":20,"AnswerID":1,"NextID":"L30","LockType":2}])")));

  // The records were given in the order 30, 10, 20, so ascending values here can only come from
  // sorting by Order, not from keeping the input order.
  std::vector<int> orders;
  for (const LevelVo& vo : mgr.LevelVoLists) orders.push_back(vo.Order);
  EXPECT_EQ(orders, (std::vector<int>{10, 20, 30}));
  // Text keys iterate in text order, which is not the level order.
  EXPECT_EQ(mgr.ItemTable().begin()->first, "L10");

  const LevelVo* l20 = mgr.GetConfig("L20");
  ASSERT_NE(l20, nullptr);
  EXPECT_EQ(l20->Path, "Level20");
  EXPECT_EQ(l20->AnswerID, 1);
  EXPECT_EQ(l20->NextID, "L30");
  EXPECT_EQ(l20->LockType, 2);
  // L20 has no Img member in the table: a missing text member reads as empty and doesn't fail the
  // load.
  EXPECT_EQ(l20->Img, "");
  EXPECT_EQ(mgr.GetConfig("L40"), nullptr);

  // A refused second load leaves the list as the first load built it.
  EXPECT_FALSE(mgr.Init(std::string(R"([{"ID":"X","Order":1}])")));
  // Had the refused table replaced the list, the size would be 1; had it been appended, 4.
  EXPECT_EQ(mgr.LevelVoLists.size(), 3u);
}

TEST(LevelVoCfgMgr, BadTableLeavesTheListEmpty) {
  engine::LogCapture log;
  LevelVoCfgMgr mgr;
  // The second argument is the name the log gives the table. The record number in the message
  // counts from 0, so the first record is "record 0".
  EXPECT_FALSE(mgr.Init(std::string(R"([{"ID":"L1","Order":"first"}])"), "Configs/LevelCfg"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Configs/LevelCfg, record 0: member 'Order'"));
  EXPECT_TRUE(mgr.LevelVoLists.empty());
}

// Each field gets a non-empty or non-zero value, so a field that Clone forgets shows up as a
// difference. A field added to LevelVo needs a line in both halves of this test.
TEST(LevelVo, CloneCopiesEveryField) {
  LevelVo vo;
  vo.ID = "L1";
  vo.Path = "Scene1";
  vo.Order = 4;
  vo.AnswerID = 9;
  vo.NextID = "L2";
  vo.LockType = 1;
  vo.Img = "img";
  LevelVo copy = vo.Clone();
  EXPECT_EQ(copy.ID, "L1");
  EXPECT_EQ(copy.Path, "Scene1");
  EXPECT_EQ(copy.Order, 4);
  EXPECT_EQ(copy.AnswerID, 9);
  EXPECT_EQ(copy.NextID, "L2");
  EXPECT_EQ(copy.LockType, 1);
  EXPECT_EQ(copy.Img, "img");
  // Changing the copy must not reach the source, so the two can't share their text.
  copy.ID = "changed";
  EXPECT_EQ(vo.ID, "L1");
}

TEST(TipVo, GetLangFallsBackToEnglishForEveryLanguageCode) {
  TipVoCfgMgr mgr;
  ASSERT_TRUE(mgr.Init(std::string(R"([
    {"LevelID":1,"LangTxt":{"en":"Look up","zh-cn":"向上看"}},
    {"LevelID":2,"LangTxt":{"en":"E","zh-cn":"简","zh-hk":"繁","jp":"日","ko":"한"}}])")));
  // Record 1 has only "en" and "zh-cn", record 2 has all five languages. So "zh-hk" on record 1
  // must give "Look up": it falls back to English, not to the other Chinese text, while on record
  // 2 it gives its own.
  struct Case {
    int id;
    std::string lang, text;
  };
  const Case cases[] = {
      {1, "zh-cn", "向上看"}, {1, "zh-hk", "Look up"}, {1, "jp", "Look up"}, {1, "ko", "Look up"}, {1, "en", "Look up"},
      {2, "zh-cn", "简"},     {2, "zh-hk", "繁"},      {2, "jp", "日"},      {2, "ko", "한"},      {2, "en", "E"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lang);
    // Stops the test before the next line would dereference a null record.
    ASSERT_NE(mgr.GetConfig(c.id), nullptr);
    EXPECT_EQ(mgr.GetConfig(c.id)->GetLang(c.lang), c.text);
  }
  // A record without "en" is a data error; it reads as empty, not a crash.
  TipVo broken;
  // "ko" is missing, and so is the "en" it falls back to. The result is empty, and the one text
  // that is there isn't used in its place.
  broken.LangTxt = {{"zh-cn", "只有中文"}};
  EXPECT_EQ(broken.GetLang("ko"), "");
}

// Two records share LevelID 5 with one of LevelID 6 between them. The group must still hold both,
// in table order, which is the order the pages are read in.
TEST(AnswerVoCfgMgr, PagesGroupInTextOrderAndPickTheirPicture) {
  AnswerVoCfgMgr mgr;
  ASSERT_TRUE(mgr.Init(std::string(R"([
    {"LevelID":5,"TipImg":"Answer/5a_cn,Answer/5a","LangTxt":{"en":"first","jp":"最初"}},
    {"LevelID":6,"TipImg":"Answer/6","LangTxt":{"en":"other"}},
    {"LevelID":5,"TipImg":"Answer/5b","LangTxt":{"en":"second"}}])")));
  const auto* pages = mgr.GetGroup(5);
  ASSERT_NE(pages, nullptr);
  ASSERT_EQ(pages->size(), 2u);
  const AnswerVo& first = (*pages)[0];
  EXPECT_EQ(first.GetLang("en"), "first");
  EXPECT_EQ(first.GetLang("jp"), "最初");
  // The fallback stays within a page: the first page has no "zh-hk" text, so it gives its own
  // English one.
  EXPECT_EQ(first.GetLang("zh-hk"), "first");
  EXPECT_EQ((*pages)[1].GetLang("ko"), "second");

  struct Case {
    std::string lang, twoPaths, onePath;
  };
  // TipImg may hold two paths split by a comma. "zh-cn" takes the part before it and the other
  // languages the part after, so "Answer/5a_cn,Answer/5a" gives "Answer/5a" for "jp". With a
  // single path, as on the second page, each language gets that path.
  const Case cases[] = {{"zh-cn", "Answer/5a_cn", "Answer/5b"},
                        {"zh-hk", "Answer/5a", "Answer/5b"},
                        {"jp", "Answer/5a", "Answer/5b"},
                        {"ko", "Answer/5a", "Answer/5b"},
                        {"en", "Answer/5a", "Answer/5b"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lang);
    EXPECT_EQ(first.GetTipImg(c.lang), c.twoPaths);
    EXPECT_EQ((*pages)[1].GetTipImg(c.lang), c.onePath);
  }
  // An unknown level gives null and not an empty group, so callers have to test the pointer before
  // they walk the pages.
  EXPECT_EQ(mgr.GetGroup(7), nullptr);
}

// Record 1 sets each flag, number and text so that a member lost by Clone is seen; record 2 leaves
// nearly all of them out to show the defaults.
TEST(BagItemVo, CloneIsDeepAndKeepsAbsentTriggersAbsent) {
  BagItemVoCfgMgr mgr;
  ASSERT_TRUE(mgr.Init(std::string(R"([
    {"ID":1,"IconUrl":"key","IsUse":true,"UseTarget":["Door","Box"],"IsShow":true,"ShowUrl":"s",
     "IsCanCombine":true,"CombineItemID":3,"IsCanDecompose":true,"DecomposeItemID":4,"IsPile":true,"NumPile":5,
     "Sound":"ding","CustomPrefab":"BigDrag","Triggers":["Lock"],"IsOnlyClick":true},
    {"ID":2,"IconUrl":"coin","UseTarget":[]}])")));

  const BagItemVo* full = mgr.GetConfig(1);
  ASSERT_NE(full, nullptr);
  BagItemVo clone = full->Clone();
  EXPECT_EQ(clone.IconUrl, "key");
  EXPECT_TRUE(clone.IsUse && clone.IsShow && clone.IsCanCombine && clone.IsCanDecompose && clone.IsPile &&
              clone.IsOnlyClick);
  EXPECT_EQ(clone.ShowUrl, "s");
  EXPECT_EQ(clone.CombineItemID, 3);
  EXPECT_EQ(clone.DecomposeItemID, 4);
  EXPECT_EQ(clone.NumPile, 5);
  EXPECT_EQ(clone.Sound, "ding");
  EXPECT_EQ(clone.CustomPrefab, "BigDrag");
  EXPECT_EQ(clone.UseTarget, (std::vector<std::string>{"Door", "Box"}));
  ASSERT_TRUE(clone.Triggers.has_value());
  EXPECT_EQ(*clone.Triggers, std::vector<std::string>{"Lock"});

  // Replaces, appends and clears in the clone. The record held by the manager must keep "Door",
  // "Box" and its one trigger, which fails if the two share an array.
  clone.UseTarget[0] = "Window";
  clone.UseTarget.push_back("Wall");
  clone.Triggers->clear();
  EXPECT_EQ(full->UseTarget, (std::vector<std::string>{"Door", "Box"}));
  EXPECT_EQ(full->Triggers->size(), 1u);

  // An absent Triggers member is kept apart from an empty array: Triggers has no value here, while
  // UseTarget, given as [], is present and empty.
  BagItemVo plain = mgr.GetConfig(2)->Clone();
  EXPECT_FALSE(plain.Triggers.has_value());
  EXPECT_TRUE(plain.UseTarget.empty());
  EXPECT_FALSE(plain.IsCanCombine);
}

// A record read out of someone else's tree (from_json) copies its texts
// and arrays and leaves the tree whole.
TEST(GameRecords, ReadingATreeCopiesAndLeavesItWhole) {
  // The icon name is long enough to need its own allocation, so if reading moved the text out of
  // the tree, the source would be left with an empty string and the check below would fail.
  const nlohmann::json source = nlohmann::json::parse(
      R"({"ID":1,"IconUrl":"a long icon name past the short-string size","UseTarget":["Door","Box"],
          "Triggers":["Lock"]})");
  BagItemVo copied;
  source.get_to(copied);
  EXPECT_EQ(source.at("IconUrl"), "a long icon name past the short-string size");
  EXPECT_EQ(source.at("UseTarget").size(), 2u);
  EXPECT_EQ(copied.ID, 1);
  EXPECT_EQ(copied.IconUrl, "a long icon name past the short-string size");
  EXPECT_EQ(copied.UseTarget, (std::vector<std::string>{"Door", "Box"}));
  ASSERT_TRUE(copied.Triggers.has_value());
  EXPECT_EQ(*copied.Triggers, std::vector<std::string>{"Lock"});
}

TEST(GameRecords, RemainingTablesReadTheirFields) {
  BagItemCombineVoCfgMgr combine;
  ASSERT_TRUE(combine.Init(std::string(R"([{"ID":3,"ItemID":9,"Items":[1,2],"ItemNums":[2,1]}])")));
  EXPECT_EQ(combine.GetConfig(3)->ItemID, 9);
  EXPECT_EQ(combine.GetConfig(3)->Items, (std::vector<std::int32_t>{1, 2}));
  EXPECT_EQ(combine.GetConfig(3)->ItemNums, (std::vector<std::int32_t>{2, 1}));

  GnBagItemCfgMgr gnItems;
  ASSERT_TRUE(gnItems.Init(std::string(R"([{"ID":11,"IconUrl":"null","UseTarget":["Hole"],"PrefabName":"p"}])")));
  // The text "null" in quotes is an ordinary string and must not be taken for a JSON null or an
  // empty value.
  EXPECT_EQ(gnItems.GetConfig(11)->IconUrl, "null");
  EXPECT_EQ(gnItems.GetConfig(11)->UseTarget, std::vector<std::string>{"Hole"});

  GnLevelttCfgCfgMgr lanes;
  ASSERT_TRUE(lanes.Init(
      std::string(R"([{"ID":104001,"Speed":2.5,"OffsetX":0.75,"HorizontalX":[-2,0,2.5],"BgMoveSpeed":1}])")));
  const GnLevelttCfg* tt = lanes.GetConfig(104001);
  ASSERT_NE(tt, nullptr);
  EXPECT_DOUBLE_EQ(tt->Speed, 2.5);
  EXPECT_DOUBLE_EQ(tt->OffsetX, 0.75);
  // Whole numbers and fractions may be mixed in one array; -2 and 0 are read as doubles beside
  // 2.5.
  EXPECT_EQ(tt->HorizontalX, (std::vector<double>{-2, 0, 2.5}));
  EXPECT_DOUBLE_EQ(tt->BgMoveSpeed, 1);

  GnLvelClothCfgMgr cloth;
  ASSERT_TRUE(cloth.Init(std::string(R"([{"ID":104001,"WinCloth":["hat_red","coat_blue"]}])")));
  EXPECT_EQ(cloth.GetConfig(104001)->WinCloth, (std::vector<std::string>{"hat_red", "coat_blue"}));

  AchievementVoCfgMgr achievements;
  EXPECT_TRUE(achievements.AchievementVoLists.empty());
  ASSERT_TRUE(achievements.Init(std::string(R"([{"ID":30,"Path":"c"},{"ID":10,"Path":"a"},{"ID":20,"Path":"b"}])")));
  std::vector<std::string> paths;
  for (const AchievementVo& vo : achievements.AchievementVoLists) paths.push_back(vo.Path);
  // The paths follow the IDs 10, 20, 30, although the table gives 30 first, so this list is sorted
  // by ID.
  EXPECT_EQ(paths, (std::vector<std::string>{"a", "b", "c"}));
}

TEST(GameRecords, WronglyTypedArraysAndMapsAreReported) {
  engine::LogCapture log;
  struct Case {
    std::string text, problem;
  };
  // The log is shared by the three cases, which works because no expected text occurs in another
  // case's message. An element fault names its index from 0, as in UseTarget[1] for the 3 after
  // "Door".
  const Case cases[] = {
      {R"([{"ID":1,"UseTarget":"Door"}])", "member 'UseTarget': expected an array, found string"},
      {R"([{"ID":1,"UseTarget":["Door",3]}])", "member 'UseTarget[1]': expected a string, found number"},
      {R"([{"ID":1,"Triggers":{"a":1}}])", "member 'Triggers': expected an array, found object"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    BagItemVoCfgMgr mgr;
    EXPECT_FALSE(mgr.Init(c.text, "Configs/BagItemCfg"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, c.problem));
  }
  // One manager serves both attempts: a failed Init doesn't block a later one, and the second
  // table is read far enough to report its own fault. Map entries are named with a dot, as in
  // LangTxt.en.
  TipVoCfgMgr tips;
  EXPECT_FALSE(tips.Init(std::string(R"([{"LevelID":1,"LangTxt":{"en":5}}])"), "Configs/TipCfg"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "member 'LangTxt.en': expected a string"));
  EXPECT_FALSE(tips.Init(std::string(R"([{"LevelID":1,"LangTxt":["en"]}])"), "Configs/TipCfg"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "member 'LangTxt': expected an object of strings"));
}

// One test, because the record is kept process-wide once it is loaded.
TEST(EXConfig, LoadsOnceFromTheResourceAndReportsABadOne) {
  testing_support::TestHost host;
  EXPECT_EQ(EXConfig::SP(), nullptr);  // no resource yet

  // 2.5 isn't a whole number, so the record is refused rather than rounded. The failure isn't
  // remembered either: the next SP() call after a good write loads.
  host.WriteAsset("EXConfig.json", R"({"m_OpenLevelNum":2.5})");
  EXPECT_EQ(EXConfig::SP(), nullptr);
  EXPECT_TRUE(host.log().Contains(LogLevel::Error, "EXConfig.json"));
  EXPECT_TRUE(host.log().Contains(LogLevel::Error, "m_OpenLevelNum"));

  host.WriteAsset("EXConfig.json", R"({"m_Type":1})");
  const EXConfig* cfg = EXConfig::SP();
  ASSERT_NE(cfg, nullptr);
  EXPECT_EQ(cfg->Type(), EXLevelAddType::FixedNum);
  // The resource names only m_Type, so the other two members keep their defaults, 3 and 8.55.
  EXPECT_EQ(cfg->OpenLevelNum(), 3);
  EXPECT_FLOAT_EQ(cfg->EXStageTransitionInterval(), 8.55f);

  // Once loaded, the resource isn't read again: the new m_Type of 0 has no effect and SP() returns
  // the same pointer.
  host.WriteAsset("EXConfig.json", R"({"m_Type":0})");
  EXPECT_EQ(EXConfig::SP(), cfg);
  EXPECT_EQ(EXConfig::SP()->Type(), EXLevelAddType::FixedNum);
}

// Converts straight from JSON without SP(), so no process-wide record is made and many inputs can
// be tried in one test.
TEST(EXConfig, ReadsEveryMemberAndRejectsBadOnes) {
  struct Case {
    std::string json;
    bool ok;
    EXLevelAddType type;
    int open;
    float interval;
  };
  // m_Type may be a number or an enumerator's name. In the rows marked false the last three values
  // are placeholders that are never compared.
  const Case cases[] = {
      {R"({})", true, EXLevelAddType::NextLevel, 3, 8.55f},
      {R"({"m_Type":1,"m_OpenLevelNum":5,"m_EXStageTransitionInterval":10})", true, EXLevelAddType::FixedNum, 5, 10},
      {R"({"m_Type":"FixedNum"})", true, EXLevelAddType::FixedNum, 3, 8.55f},
      {R"({"m_Type":7})", false, {}, 0, 0},
      {R"({"m_Type":"Sometimes"})", false, {}, 0, 0},
      {R"({"m_OpenLevelNum":"three"})", false, {}, 0, 0},
      {R"([1])", false, {}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    EXConfig cfg;
    if (!c.ok) {
      EXPECT_THROW(nlohmann::json::parse(c.json).get_to(cfg), std::exception);
      continue;
    }
    nlohmann::json::parse(c.json).get_to(cfg);
    EXPECT_EQ(cfg.Type(), c.type);
    EXPECT_EQ(cfg.OpenLevelNum(), c.open);
    EXPECT_FLOAT_EQ(cfg.EXStageTransitionInterval(), c.interval);
  }
}

// A hostile record is refused with its file and the problem, and the game
// runs on its defaults; a number beyond a field's type is never converted.
TEST(EXConfig, HostileRecordIsRefusedNamingTheFileAndTheProblem) {
  testing_support::TestHost host;
  struct Case {
    std::string text, problem;
  };
  // The limits are hit at different stages. 1e300 fits a double, so it parses and is refused when
  // it meets the 32-bit field; 1e400 doesn't fit even a double, so the parser stops first. -1e39
  // lies below the lowest float, about -3.4e38.
  const Case cases[] = {
      {std::string(100000, '[') + std::string(100000, ']'), "nesting deeper than 256 levels"},
      {R"({"m_OpenLevelNum":1e300})", "member 'm_OpenLevelNum': 1e+300 does not fit a 32-bit integer"},
      {R"({"m_Type":1e20})", "member 'm_Type': 1e+20 does not fit a 32-bit integer"},
      {R"({"m_EXStageTransitionInterval":1e300})",
       "member 'm_EXStageTransitionInterval': 1e+300 does not fit a 32-bit floating-point number"},
      {R"({"m_EXStageTransitionInterval":-1e39})", "does not fit a 32-bit floating-point number"},
      {R"({"m_OpenLevelNum":1e400})", "number overflow"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.problem);
    // The file name is the same in each case, so without clearing, an earlier message could
    // satisfy this case's check.
    host.log().Clear();
    host.WriteAsset("EXConfig.json", c.text);
    EXPECT_EQ(EXConfig::SP(), nullptr);
    EXPECT_TRUE(host.log().Contains(LogLevel::Error, "EXConfig.json"));
    EXPECT_TRUE(host.log().Contains(LogLevel::Error, c.problem));
  }
  // Values just inside the limits are accepted: 2147483647 is the largest 32-bit integer, and
  // 3.4e38 is slightly under the largest float. This has to come last, because a loaded record
  // would be returned for each later write.
  host.WriteAsset("EXConfig.json", R"({"m_EXStageTransitionInterval":3.4e38,"m_OpenLevelNum":2147483647})");
  ASSERT_NE(EXConfig::SP(), nullptr);
  EXPECT_EQ(EXConfig::SP()->OpenLevelNum(), 2147483647);
}

}  // namespace
