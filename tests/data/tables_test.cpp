#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

#include "data/CCfg1GroupMgrTemplate.h"
#include "data/CCfg1KeyMgrTemplate.h"
#include "data/CCfg2KeyMgrTemplate.h"
#include "data/CCfgListMgrTemplate.h"
#include "data/ZRJsonField.h"
#include "engine/core/log.h"
#include "support/test_host.h"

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

}  // namespace
