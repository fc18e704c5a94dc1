#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

#include "data/AchievementVoCfgMgr.h"
#include "data/AnswerVoCfgMgr.h"
#include "data/BagItemCombineVoCfgMgr.h"
#include "data/BagItemVoCfgMgr.h"
#include "data/CCfg1GroupMgrTemplate.h"
#include "data/CCfg1KeyMgrTemplate.h"
#include "data/CCfg2KeyMgrTemplate.h"
#include "data/CCfgListMgrTemplate.h"
#include "data/GnBagItemCfgMgr.h"
#include "data/GnLevelttCfgCfgMgr.h"
#include "data/GnLvelClothCfgMgr.h"
#include "data/LevelVoCfgMgr.h"
#include "data/TipVoCfgMgr.h"
#include "data/ZRJsonField.h"
#include "engine/core/json_text.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "support/test_host.h"
#include "table_check.h"

namespace {

using engine::LogLevel;

// One record type that fits all four templates: key1 is ID, key2 is Sub.
class Row : public Zarn::ITabItemWith2Key<int, std::string> {
 public:
  int ID = 0;
  std::string Sub;
  std::string Name;
  int GetKey1() const override { return ID; }
  std::string GetKey2() const override { return Sub; }
};

void ListFields(Zarn::ZRFieldList& fields, Row& r) {
  fields("ID", r.ID);
  fields("Sub", r.Sub);
  fields("Name", r.Name);
}

class KeyMgr : public Zarn::CCfg1KeyMgrTemplate<KeyMgr, int, Row> {};
class GroupMgr : public Zarn::CCfg1GroupMgrTemplate<GroupMgr, int, Row> {};
class TwoKeyMgr : public Zarn::CCfg2KeyMgrTemplate<TwoKeyMgr, int, std::string, Row> {};
class ListMgr : public Zarn::CCfgListMgrTemplate<ListMgr, Row> {};

std::size_t RecordCount(const KeyMgr& m) { return m.ItemTable().size(); }
std::size_t RecordCount(const ListMgr& m) { return m.ItemTable().size(); }
std::size_t RecordCount(const GroupMgr& m) {
  std::size_t n = 0;
  for (const auto& [key, group] : m.ItemTable()) n += group.size();
  return n;
}
std::size_t RecordCount(const TwoKeyMgr& m) {
  std::size_t n = 0;
  for (const auto& [key, inner] : m.ItemTable()) n += inner.size();
  return n;
}

const std::string kTwoRows = R"([{"ID":1,"Sub":"a","Name":"one"},{"ID":2,"Sub":"b","Name":"two"}])";
const std::string kThreeRows =
    R"([{"ID":5,"Sub":"x","Name":"five"},{"ID":6,"Sub":"y","Name":"six"},{"ID":7,"Sub":"z","Name":"seven"}])";
constexpr const char* kPath = "Configs/TestCfg";

std::string Message(const std::string& detail) {
  return "[ERROR] Failed to init TabManager:" + std::string(kPath) + ", " + detail;
}

template <class Mgr>
class TableTemplates : public ::testing::Test {
 protected:
  engine::LogCapture log;
  Mgr mgr;
};
using Managers = ::testing::Types<KeyMgr, GroupMgr, TwoKeyMgr, ListMgr>;
TYPED_TEST_SUITE(TableTemplates, Managers);

TYPED_TEST(TableTemplates, AbsentTextIsLoggedAndLeavesTheTableEmpty) {
  EXPECT_FALSE(this->mgr.Init(std::nullopt, kPath));
  EXPECT_TRUE(this->log.Contains(LogLevel::Info, Message("text is null")));
  EXPECT_EQ(this->log.Count(LogLevel::Error), 0u);
  EXPECT_EQ(RecordCount(this->mgr), 0u);
  EXPECT_TRUE(this->mgr.Init(kTwoRows, kPath));
}

TYPED_TEST(TableTemplates, SecondLoadIsRefusedAndKeepsTheFirst) {
  ASSERT_TRUE(this->mgr.Init(kTwoRows, kPath));
  EXPECT_FALSE(this->mgr.Init(kThreeRows, kPath));
  EXPECT_TRUE(this->log.Contains(LogLevel::Info, Message("already inited")));
  EXPECT_EQ(RecordCount(this->mgr), 2u);
}

TYPED_TEST(TableTemplates, EmptyArrayLoadsNothingAndAllowsALaterLoad) {
  EXPECT_TRUE(this->mgr.Init(std::string("[]"), kPath));
  EXPECT_EQ(RecordCount(this->mgr), 0u);
  EXPECT_TRUE(this->mgr.Init(kThreeRows, kPath));
  EXPECT_EQ(RecordCount(this->mgr), 3u);
  EXPECT_TRUE(this->log.Lines().empty());
}

// Bad content must name the table and the problem, store nothing (not even
// the good records before the bad one), and leave the table open for a
// corrected load.
TYPED_TEST(TableTemplates, MalformedTextIsReportedWithPathAndLeavesTheTableEmpty) {
  struct Case {
    std::string text;
    std::string problem;
  };
  const Case cases[] = {
      {R"([{"ID":1,"Sub":"a"})", "malformed JSON"},
      {R"({"ID":1,"Sub":"a"})", "not a JSON array"},
      {R"("text")", "not a JSON array"},
      {R"([{"ID":1,"Sub":"a"},7])", "record 1 is not a JSON object"},
      {R"([{"ID":1,"Sub":"a"},{"ID":"2","Sub":"b"}])", "record 1: member 'ID': expected an integer, found string"},
      {R"([{"ID":1.5,"Sub":"a"}])", "member 'ID': expected an integer, found a number with a fraction"},
      {R"([{"ID":3000000000,"Sub":"a"}])", "member 'ID': 3000000000 does not fit a 32-bit integer"},
      {R"([{"ID":1,"Sub":["a"]}])", "member 'Sub': expected a string, found array"},
      // Numbers far beyond a field's type, and nesting that would exhaust the
      // stack, are refused before anything is converted or built.
      {R"([{"ID":1e300,"Sub":"a"}])", "member 'ID': 1e+300 does not fit a 32-bit integer"},
      {R"([{"ID":-1e300,"Sub":"a"}])", "member 'ID': -1e+300 does not fit a 32-bit integer"},
      {R"([{"ID":1e400,"Sub":"a"}])", "number overflow"},
      {"[" + std::string(100000, '[') + std::string(100000, ']') + "]", "nesting deeper than 256 levels"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    this->log.Clear();
    TypeParam mgr;
    EXPECT_FALSE(mgr.Init(c.text, kPath));
    EXPECT_TRUE(this->log.Contains(LogLevel::Error, kPath)) << "no error naming the table";
    EXPECT_TRUE(this->log.Contains(LogLevel::Error, c.problem)) << "problem not reported";
    EXPECT_EQ(RecordCount(mgr), 0u);
    EXPECT_TRUE(mgr.Init(kTwoRows, kPath));
  }
}

TYPED_TEST(TableTemplates, AbsentAndNullMembersKeepDefaultsAndUnknownOnesAreIgnored) {
  ASSERT_TRUE(this->mgr.Init(std::string(R"([{"ID":4,"Sub":null,"Color":"red"}])"), kPath));
  EXPECT_EQ(RecordCount(this->mgr), 1u);
  EXPECT_TRUE(this->log.Lines().empty());
}

TEST(CCfg1KeyMgrTemplate, FirstRecordOfADuplicateKeyWins) {
  engine::LogCapture log;
  KeyMgr mgr;
  EXPECT_TRUE(
      mgr.Init(std::string(R"([{"ID":7,"Name":"first"},{"ID":3,"Name":"other"},{"ID":7,"Name":"second"}])"), kPath));
  ASSERT_NE(mgr.GetConfig(7), nullptr);
  EXPECT_EQ(mgr.GetConfig(7)->Name, "first");
  EXPECT_EQ(mgr[7], mgr.GetConfig(7));
  EXPECT_TRUE(mgr.Has(3));
  EXPECT_EQ(mgr.ItemTable().size(), 2u);
  EXPECT_TRUE(log.Contains(LogLevel::Info, Message("multi key:7, line:2")));
  EXPECT_EQ(mgr.GetConfig(8), nullptr);
  EXPECT_EQ(mgr[8], nullptr);
  EXPECT_FALSE(mgr.Has(8));
}

// The records are stored as they are read; a bad record after a duplicate
// key must still leave the table empty and report only the bad record.
TEST(CCfg1KeyMgrTemplate, DuplicateBeforeABadRecordIsNotReported) {
  engine::LogCapture log;
  KeyMgr mgr;
  EXPECT_FALSE(mgr.Init(std::string(R"([{"ID":7,"Name":"first"},{"ID":7,"Name":"second"},{"ID":"x"}])"), kPath));
  EXPECT_TRUE(mgr.ItemTable().empty());
  EXPECT_FALSE(log.Contains(LogLevel::Info, "multi key"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, Message("record 2: member 'ID'")));
  EXPECT_TRUE(mgr.Init(kTwoRows, kPath));
}

TEST(CCfg1GroupMgrTemplate, GroupsKeepTextOrderAndKeysIterateAscending) {
  GroupMgr mgr;
  ASSERT_TRUE(mgr.Init(std::string(R"([{"ID":3,"Name":"a"},{"ID":1,"Name":"b"},{"ID":3,"Name":"c"}])"), kPath));
  const auto* group = mgr.GetGroup(3);
  ASSERT_NE(group, nullptr);
  ASSERT_EQ(group->size(), 2u);
  EXPECT_EQ((*group)[0].Name, "a");
  EXPECT_EQ((*group)[1].Name, "c");
  EXPECT_EQ(mgr[3], group);
  EXPECT_EQ(mgr.ItemTable().begin()->first, 1);
  EXPECT_EQ(mgr.GetGroup(2), nullptr);
}

TEST(CCfg2KeyMgrTemplate, RepeatedPairStopsTheLoadButKeepsWhatCameBefore) {
  engine::LogCapture log;
  TwoKeyMgr mgr;
  EXPECT_FALSE(mgr.Init(std::string(R"([{"ID":1,"Sub":"a","Name":"first"},{"ID":1,"Sub":"b","Name":"second"},
                                         {"ID":1,"Sub":"a","Name":"again"},{"ID":2,"Sub":"a","Name":"late"}])"),
                        kPath));
  EXPECT_TRUE(log.Contains(LogLevel::Info, Message("multi key1:1, key2:a, line:2")));
  ASSERT_NE(mgr.GetConfig(1, "a"), nullptr);
  EXPECT_EQ(mgr.GetConfig(1, "a")->Name, "first");
  EXPECT_EQ(mgr(1, "b"), mgr.GetConfig(1, "b"));
  EXPECT_NE(mgr(1, "b"), nullptr);
  EXPECT_EQ(mgr.GetConfig(2, "a"), nullptr);
  EXPECT_FALSE(mgr.Has(2, "a"));
  EXPECT_FALSE(mgr.Has(1, "c"));
  EXPECT_TRUE(mgr.Has(1, "b"));
  ASSERT_NE(mgr[1], nullptr);
  EXPECT_EQ(mgr[1]->size(), 2u);
  EXPECT_EQ(mgr.GetGroup(9), nullptr);

  // The partial table counts as loaded.
  EXPECT_FALSE(mgr.Init(kTwoRows, kPath));
  EXPECT_TRUE(log.Contains(LogLevel::Info, Message("already inited")));
}

TEST(CCfgListMgrTemplate, KeepsTextOrderAndDuplicates) {
  ListMgr mgr;
  ASSERT_TRUE(mgr.Init(std::string(R"([{"ID":2,"Name":"b"},{"ID":1,"Name":"a"},{"ID":2,"Name":"b2"}])"), kPath));
  ASSERT_EQ(mgr.ItemTable().size(), 3u);
  EXPECT_EQ(mgr[0].Name, "b");
  EXPECT_EQ(mgr[1].Name, "a");
  EXPECT_EQ(mgr[2].Name, "b2");
  EXPECT_THROW(mgr[3], std::out_of_range);
}

TEST(ConfigTables, LoadReadsTheTextResourceAndNamesItsPath) {
  testing_support::TestHost host;
  host.WriteAsset("Configs/TestCfg.json", kTwoRows);
  host.WriteAsset("Configs/BadCfg.json", R"([{"ID":"one"}])");

  KeyMgr good;
  EXPECT_TRUE(good.Load("Configs/TestCfg"));
  EXPECT_TRUE(good.Has(2));

  KeyMgr missing;
  EXPECT_FALSE(missing.Load("Configs/NoSuchCfg"));
  EXPECT_TRUE(host.log().Contains(LogLevel::Info, "[ERROR] Failed to init TabManager:Configs/NoSuchCfg, text is null"));

  KeyMgr bad;
  EXPECT_FALSE(bad.Load("Configs/BadCfg"));
  EXPECT_TRUE(host.log().Contains(LogLevel::Error, "Configs/BadCfg, record 0: member 'ID'"));
  EXPECT_TRUE(bad.ItemTable().empty());
}

using Wide = zarn_fuzz::EveryFieldRecord;
using zarn_fuzz::SameListedFields;

class WideMgr : public Zarn::CCfgListMgrTemplate<WideMgr, Wide> {};

// The table reads the parser's events straight into the fields; every text
// here must give what reading the parsed tree gives: the same records, or
// the same one error line and an empty table.
TEST(TableEvents, ReadTheSameAsTheParsedTree) {
  const std::string deep = std::string(300, '[') + std::string(300, ']');
  const std::string deepest = std::string(254, '[') + std::string(254, ']');  // 256 with the array and the record
  const std::string cases[] = {
      "[]",
      "[{}]",
      R"([{"ID":1,"Flag":true,"Ratio":2.5,"Small":0.25,"Name":"one","Rank":3,"Nums":[1,-2],"Steps":[0.5,2],
          "Tags":["a","b"],"Opt":["x"],"Texts":{"en":"hi","zh-cn":"\u4f60\u597d"},"Sorted":{"b":"2","a":"1"}},
         {"ID":2,"Opt":[],"Nums":[],"Texts":{}}])",
      // Members in any order, unknown ones of any shape skipped.
      R"([{"Name":"n","X":{"a":[1,{"b":[]}],"c":null},"ID":3,"Y":[[["z"]]],"Z":"s"}])",
      // A member given twice: the last one counts, good or bad, null included.
      R"([{"ID":"x","ID":2}])",
      R"([{"ID":2,"ID":"x"}])",
      R"([{"Rank":4,"Rank":null},{"Tags":["a"],"Tags":null},{"Opt":["a"],"Opt":null,"Name":"n"}])",
      R"([{"Tags":["a",3],"Tags":["b"]},{"Texts":{"en":5},"Texts":{"en":"e"}}])",
      R"([{"Nums":[1],"Nums":[2,3]}])",
      // Of several bad members the first listed is reported, wherever it stands.
      R"([{"Name":5,"ID":"x"}])",
      R"([{"Sorted":[],"Flag":1,"Tags":"t"}])",
      // Text maps: the bad entry whose key sorts first; a later entry replaces an earlier one.
      R"([{"Texts":{"zh":5,"en":6}}])",
      R"([{"Texts":{"en":5,"en":"x","b":{"c":1},"a":"y"}}])",
      R"([{"Texts":{"zh":5,"en":"e","zh":"z"}}])",
      R"([{"Sorted":{"b":[1],"a":"x"}}])",
      R"([{"Texts":{"en":null}}])",
      R"([{"Texts":["en"]}])",
      // Arrays: the first bad element; nothing after it is read.
      R"([{"Tags":["a",["b",{"c":[]}],3]}])",
      R"([{"Nums":[1,2.5,"x"]}])",
      R"([{"Nums":[1,null]}])",
      R"([{"Nums":{"a":1}}])",
      R"([{"Opt":"x"}])",
      R"([{"Opt":[1]}])",
      R"([{"Steps":[1e300,-1e300,0]}])",
      // Scalars given the wrong form.
      R"([{"ID":[1]}])",
      R"([{"ID":{}}])",
      R"([{"Flag":1}])",
      R"([{"Flag":1.5}])",
      R"([{"Ratio":"x"}])",
      R"([{"Name":false}])",
      R"([{"Small":1e300}])",
      R"([{"Small":-1e39}])",
      R"([{"Ratio":1e300,"Small":3.4e38}])",
      R"([{"ID":2147483647},{"ID":-2147483648}])",
      R"([{"ID":2147483648}])",
      R"([{"ID":-2147483649}])",
      R"([{"ID":18446744073709551615}])",
      R"([{"ID":1.0}])",
      R"([{"ID":-0}])",
      R"([{"ID":1e300}])",
      R"([{"ID":1e400}])",
      R"([{"ID":NaN}])",
      R"([{"ID":Infinity}])",
      R"([{"Name":"\ud83d\ude00 \u00e9 \"q\" \\"}])",
      "[{\"Name\":\"\xff\"}]",
      // Not an array of records.
      "{}",
      "3",
      "null",
      R"("s")",
      "true",
      "[null]",
      "[[]]",
      "[1]",
      R"([{"ID":1},"two"])",
      "[{}, 2.5]",
      // Syntax errors and depth win over a bad record before them.
      R"([{"ID":"x"},{)",
      R"([{"ID":"x"}] [])",
      R"([1, {"ID":)",
      "",
      "[{\"ID\":\"x\"}," + deep + "]",
      "[{\"X\":" + deep + "}]",
      "[{\"X\":" + deepest + "}]",
      "[{\"X\":" + deepest.substr(0, 254) + "}]",
      "{" + deep,
  };
  engine::LogCapture log;
  for (const std::string& text : cases) {
    SCOPED_TRACE(text.size() > 200 ? text.substr(0, 40) + "..." : text);
    log.Clear();
    const zarn_fuzz::TreeTable<Wide> expected = zarn_fuzz::ReadTableThroughTree<Wide>(text);
    WideMgr mgr;
    EXPECT_EQ(mgr.Init(text, kPath), expected.problem.empty());
    if (expected.problem.empty()) {
      EXPECT_EQ(log.Count(LogLevel::Error), 0u);
    } else {
      EXPECT_EQ(log.Count(LogLevel::Error), 1u);
      EXPECT_TRUE(log.Contains(LogLevel::Error, Message(expected.problem))) << "expected: " << expected.problem;
    }
    ASSERT_EQ(mgr.ItemTable().size(), expected.records.size());
    for (std::size_t i = 0; i < expected.records.size(); ++i)
      EXPECT_TRUE(SameListedFields(mgr[i], expected.records[i])) << "record " << i;
  }
}

// The same rules spelled out, so that they do not rest on the tree reading
// alone.
TEST(TableEvents, LastOfARepeatedMemberCountsAndTheFirstListedBadOneIsReported) {
  engine::LogCapture log;
  WideMgr mgr;
  ASSERT_TRUE(mgr.Init(std::string(R"([{"ID":"x","ID":2,"Rank":4,"Rank":null,"Opt":["a"],"Opt":null}])"), kPath));
  EXPECT_EQ(mgr[0].ID, 2);
  EXPECT_EQ(mgr[0].Rank, -1);
  EXPECT_FALSE(mgr[0].Opt.has_value());

  WideMgr bad;
  EXPECT_FALSE(bad.Init(std::string(R"([{"Tags":[1],"Name":5,"ID":"x"}])"), kPath));
  EXPECT_TRUE(log.Contains(LogLevel::Error, Message("record 0: member 'ID': expected an integer, found string")));
  EXPECT_FALSE(bad.Init(std::string(R"([{"Texts":{"zh":5,"en":[]}}])"), kPath));
  EXPECT_TRUE(log.Contains(LogLevel::Error, Message("record 0: member 'Texts.en': expected a string, found array")));
}

// A bad record is reported only once the whole text has parsed: a syntax
// error or deep nesting after it is what the log names.
TEST(TableEvents, SyntaxAndDepthAfterABadRecordWin) {
  engine::LogCapture log;
  WideMgr mgr;
  EXPECT_FALSE(mgr.Init(std::string(R"([{"ID":"x"},{"ID":)"), kPath));
  EXPECT_TRUE(log.Contains(LogLevel::Error, Message("malformed JSON")));
  EXPECT_FALSE(log.Contains(LogLevel::Error, "member 'ID'"));
  log.Clear();
  EXPECT_FALSE(mgr.Init("[{\"ID\":\"x\"},{\"X\":" + std::string(100000, '[') + "]", kPath));
  EXPECT_TRUE(log.Contains(LogLevel::Error, Message("nesting deeper than 256 levels")));
  EXPECT_FALSE(log.Contains(LogLevel::Error, "member 'ID'"));
  EXPECT_TRUE(mgr.ItemTable().empty());
}

// The nesting is counted inside records as well, unknown members included:
// the array, the record and 254 more levels load, one more is refused.
TEST(TableEvents, NestingInsideARecordIsLimitedToTheLevel) {
  engine::LogCapture log;
  auto nested = [](int levels) {
    return "[{\"ID\":1,\"X\":" + std::string(levels, '[') + std::string(levels, ']') + "}]";
  };
  WideMgr fits;
  EXPECT_TRUE(fits.Init(nested(engine::kMaxJsonDepth - 2), kPath));
  EXPECT_EQ(fits.ItemTable().size(), 1u);
  WideMgr tooDeep;
  EXPECT_FALSE(tooDeep.Init(nested(engine::kMaxJsonDepth - 1), kPath));
  EXPECT_TRUE(log.Contains(LogLevel::Error, Message("nesting deeper than 256 levels")));
  EXPECT_TRUE(tooDeep.ItemTable().empty());
}

template <class Manager>
void ExpectTheShippedTableReadsAsItsTree(std::string_view path) {
  SCOPED_TRACE(std::string(path));
  const std::string text =
      engine::Resources::ReadFile(std::filesystem::path(ZARN_SOURCE_DIR) / "assets" / (std::string(path) + ".json"));
  Manager mgr;
  ASSERT_TRUE(mgr.Init(text, path));
  const nlohmann::json doc = engine::ParseJsonText(text);
  using Stored = typename Manager::TableType::mapped_type;
  constexpr bool grouped = requires(const Stored& group) { group.front(); };
  std::size_t count = 0;
  for (const auto& entry : mgr.ItemTable()) {
    if constexpr (grouped) {
      count += entry.second.size();
    } else {
      ++count;
    }
  }
  ASSERT_EQ(count, doc.size());
  // Every element of the text, read out of the tree, is the record stored
  // (the first of its key, or its place in its group).
  std::map<typename Manager::TableType::key_type, std::size_t> placeInGroup;
  for (const nlohmann::json& element : doc) {
    Stored probe{};
    if constexpr (grouped) {
      typename Stored::value_type record;
      Zarn::ReadJsonFields(element, record);
      const auto* group = mgr.GetGroup(record.GetKey1());
      ASSERT_NE(group, nullptr);
      std::size_t& place = placeInGroup[record.GetKey1()];
      ASSERT_LT(place, group->size());
      EXPECT_TRUE(SameListedFields((*group)[place++], record));
    } else {
      Zarn::ReadJsonFields(element, probe);
      ASSERT_NE(mgr.GetConfig(probe.GetKey1()), nullptr);
      EXPECT_TRUE(SameListedFields(*mgr.GetConfig(probe.GetKey1()), probe));
    }
  }
}

TEST(TableEvents, ShippedTablesReadAsTheirParsedTrees) {
  ExpectTheShippedTableReadsAsItsTree<BagItemVoCfgMgr>(BagItemVoCfgMgr::kResourcePath);
  ExpectTheShippedTableReadsAsItsTree<BagItemCombineVoCfgMgr>(BagItemCombineVoCfgMgr::kResourcePath);
  ExpectTheShippedTableReadsAsItsTree<LevelVoCfgMgr>(LevelVoCfgMgr::kResourcePath);
  ExpectTheShippedTableReadsAsItsTree<TipVoCfgMgr>(TipVoCfgMgr::kResourcePath);
  ExpectTheShippedTableReadsAsItsTree<AnswerVoCfgMgr>(AnswerVoCfgMgr::kResourcePath);
  ExpectTheShippedTableReadsAsItsTree<GnBagItemCfgMgr>(GnBagItemCfgMgr::kResourcePath);
  ExpectTheShippedTableReadsAsItsTree<GnLevelttCfgCfgMgr>(GnLevelttCfgCfgMgr::kResourcePath);
  ExpectTheShippedTableReadsAsItsTree<GnLvelClothCfgMgr>(GnLvelClothCfgMgr::kResourcePath);
  ExpectTheShippedTableReadsAsItsTree<AchievementVoCfgMgr>(AchievementVoCfgMgr::kResourcePath);
}

}  // namespace
