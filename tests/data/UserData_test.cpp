// The saved player record's JSON text: member names, order and compactness,
// and refusal of text that is not a record.

#include <gtest/gtest.h>

#include <memory>

#include <nlohmann/json.hpp>

#include "data/UserData.h"

namespace {

TEST(UserData, FirstStartRecordIsWrittenCompactInItsMemberOrder) {
  UserData d;
  d.Levels["1"] = UserLevelData{"1", 1, false, false};
  EXPECT_EQ(ToJsonText(d),
            R"({"IsFirst":true,"IsGuide":false,"SoundVolume":60,"IsSound":false,"pageNum":0,)"
            R"("Levels":{"1":{"ID":"1","Type":1,"IsTip":false,"IsAnswer":false}},"Achievements":[]})");
}

TEST(UserData, RoundTripKeepsLevelsInTheOrderTheyOpened) {
  UserData d;
  d.IsFirst = false;
  d.SoundVolume = 35;
  d.pageNum = 2;
  for (const char* id : {"10", "2", "7"}) d.Levels[id] = UserLevelData{id, 2, true, false};
  d.Achievements = {3, 1};
  UserData back = UserDataFromJsonText(ToJsonText(d));
  EXPECT_EQ(ToJsonText(back), ToJsonText(d));
  std::vector<std::string> order;
  for (auto& [id, l] : back.Levels) order.push_back(id);
  EXPECT_EQ(order, (std::vector<std::string>{"10", "2", "7"}));
}

TEST(UserData, MissingNullAndUnknownMembersKeepTheFirstStartValues) {
  UserData n = UserDataFromJsonText(
      R"({"Unknown":[{"Levels":{"x":{}}},[[1]]],"IsFirst":false,"IsFirst":null,"pageNum":null,"Levels":null,)"
      R"("More":{"Achievements":[1]}})");
  EXPECT_TRUE(n.IsFirst);
  EXPECT_EQ(n.pageNum, 0);
  EXPECT_TRUE(n.Levels.empty());
  EXPECT_TRUE(n.Achievements.empty());

  UserData d = UserDataFromJsonText("{}");
  EXPECT_TRUE(d.IsFirst);
  EXPECT_EQ(d.SoundVolume, 60);
}

// The text is written by hand; it must stay byte for byte what the ordered
// tree's compact dump of the record gives, as earlier builds wrote it.
TEST(UserData, WrittenTextIsExactlyTheOrderedTreeDump) {
  UserData d;
  d.IsFirst = false;
  d.IsGuide = true;
  d.SoundVolume = 0;
  d.IsSound = true;
  d.pageNum = 5;
  for (const char* id : {"关卡\"2\"", "1", "tab\there", "\x01" "ctl", "z/\\"}) d.Levels[id] = UserLevelData{id, 2, true, true};
  d.Levels["1"].Type = 1;
  d.Levels["1"].ID = "other";
  d.Achievements = {7, -3, 2147483647};

  using ojson = nlohmann::ordered_json;
  ojson levels = ojson::object();
  for (const auto& [id, l] : d.Levels)
    levels[id] = ojson{{"ID", l.ID}, {"Type", l.Type}, {"IsTip", l.IsTip}, {"IsAnswer", l.IsAnswer}};
  ojson tree{{"IsFirst", d.IsFirst}, {"IsGuide", d.IsGuide}, {"SoundVolume", d.SoundVolume}, {"IsSound", d.IsSound},
             {"pageNum", d.pageNum},  {"Levels", levels},     {"Achievements", d.Achievements}};
  EXPECT_EQ(ToJsonText(d), tree.dump());
  EXPECT_EQ(ToJsonText(UserData{}), ojson::parse(ToJsonText(UserData{})).dump());
}

TEST(UserData, LevelsKeepTheFilesOrderAndARepeatedNameGivesOneEntryWithTheLastValue) {
  UserData d = UserDataFromJsonText(
      R"({"Levels":{"9":{"ID":"9","Type":1},"10":{"ID":"10","Type":2},"2":{"Type":1},"9":{"ID":"9","Type":2}}})");
  std::vector<std::string> order;
  for (auto& [id, l] : d.Levels) order.push_back(id + ":" + l.ID + ":" + std::to_string(l.Type));
  EXPECT_EQ(order, (std::vector<std::string>{"9:9:2", "10:10:2", "2:2:1"}));

  // A later "Levels" member replaces an earlier one, as in any JSON reader.
  d = UserDataFromJsonText(R"({"Levels":{"a":{}},"Levels":{"b":{},"c":{}}})");
  order.clear();
  for (auto& [id, l] : d.Levels) order.push_back(id);
  EXPECT_EQ(order, (std::vector<std::string>{"b", "c"}));
  // Keys inside a level or deeper are not levels.
  d = UserDataFromJsonText(R"({"X":{"Levels":{"q":{}}},"Levels":{"r":{"ID":"r","Extra":{"s":1}}}})");
  ASSERT_EQ(d.Levels.size(), 1u);
  EXPECT_TRUE(d.Levels.contains("r"));
}

// A copy owns its entries and its index: finding in it must not reach into
// the record it was copied from, which may be gone.
TEST(UserData, CopiedLevelsAreIndependentOfTheOriginal) {
  UserData copy;
  {
    auto original = std::make_unique<UserData>();
    for (int i = 0; i < 50; ++i) (*original).Levels["level" + std::to_string(i)] = UserLevelData{"x", 1, false, false};
    copy = *original;
    UserData second(*original);
    original->Levels["level3"].Type = 2;
    EXPECT_EQ(second.Levels.find("level3")->second.Type, 1);
  }
  ASSERT_NE(copy.Levels.find("level42"), copy.Levels.end());
  EXPECT_EQ(copy.Levels.find("level42")->first, "level42");
  EXPECT_EQ(copy.Levels.find("level3")->second.Type, 1);
  EXPECT_EQ(copy.Levels.find("nope"), copy.Levels.end());
  UserData moved = std::move(copy);
  EXPECT_EQ(moved.Levels.find("level7")->first, "level7");
}

// The volume and the page have ranges, so a value outside is brought into
// them; converting such a number unchecked is undefined behaviour.
TEST(UserData, VolumeAndPageAreClampedIntoTheirRanges) {
  struct Case {
    const char* number;
    int volume, page;
  };
  const Case cases[] = {
      {"1e300", 100, 5},  {"-1e300", 0, 0}, {"18446744073709551615", 100, 5}, {"-9223372036854775808", 0, 0},
      {"150", 100, 5},    {"-5", 0, 0},     {"55.9", 55, 5},                  {"3", 3, 3},
      {"0.5", 0, 0},      {"99.99", 99, 5}, {"1e-300", 0, 0},                 {"4.0", 4, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    UserData d = UserDataFromJsonText(std::string(R"({"SoundVolume":)") + c.number + R"(,"pageNum":)" + c.number + "}");
    EXPECT_EQ(d.SoundVolume, c.volume);
    EXPECT_EQ(d.pageNum, c.page);
  }
}

TEST(UserData, TextThatIsNotARecordIsRefusedNamingTheMember) {
  struct Case {
    std::string text;
    std::string problem;
  };
  const Case cases[] = {
      {std::string(100000, '[') + std::string(100000, ']'), "nesting deeper than 256 levels"},
      {R"({"Levels":{"a":{"Type":1e20}}})", "member 'Levels.a.Type' is 1e+20, which does not fit a 32-bit integer"},
      {R"({"Levels":{"a":{"Type":2147483648}}})", "member 'Levels.a.Type' is 2147483648, which does not fit"},
      {R"({"Levels":{"a":{"Type":-2147483649}}})", "member 'Levels.a.Type' is -2147483649, which does not fit"},
      {R"({"Levels":{"a":{"Type":1.5}}})", "member 'Levels.a.Type' is 1.5, not a whole number"},
      {R"({"Levels":{"a":{"Type":"2"}}})", "member 'Levels.a.Type' should be an integer but is string"},
      {R"({"Levels":{"a":{"IsTip":1}}})", "member 'Levels.a.IsTip' should be true or false but is 1"},
      {R"({"Levels":{"a":{"ID":7}}})", "member 'Levels.a.ID' should be a string but is 7"},
      {R"({"Levels":{"a":[]}})", "member 'Levels.a' should be an object but is array"},
      {R"({"Levels":[1]})", "member 'Levels' should be an object but is array"},
      {R"({"Achievements":[1,1e300]})", "member 'Achievements[1]' is 1e+300, which does not fit"},
      {R"({"Achievements":{}})", "member 'Achievements' should be an array but is object"},
      {R"({"SoundVolume":"loud"})", "member 'SoundVolume' should be a number but is string"},
      {R"({"pageNum":true})", "member 'pageNum' should be a number but is boolean"},
      {R"({"IsFirst":"yes"})", "member 'IsFirst' should be true or false but is string"},
      {R"({"SoundVolume":1e400})", "number overflow"},
      {R"({"Achievements":[[1]]})", "member 'Achievements[0]' should be an integer but is array"},
      {R"({"Levels":{"a":null}})", "member 'Levels.a' should be an object but is null"},
      {R"({"Levels":{"a":{"Type":[]}}})", "member 'Levels.a.Type' should be an integer but is array"},
      {R"({"IsFirst":{}})", "member 'IsFirst' should be true or false but is object"},
      {R"({"Levels":{}} trailing)", "malformed JSON"},
      {"[1,2]", "not a JSON object but array"},
      {"", "malformed JSON"},
      {"{not json", "malformed JSON"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 60));
    try {
      UserDataFromJsonText(c.text);
      ADD_FAILURE() << "accepted";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.problem), std::string::npos) << e.what();
    }
  }
  // Whole numbers written with a zero fraction are whole numbers.
  EXPECT_EQ(UserDataFromJsonText(R"({"Levels":{"a":{"Type":2.0}}})").Levels.find("a")->second.Type, 2);
}

}  // namespace
