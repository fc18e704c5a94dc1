// The saved player record's JSON text: member names, order and compactness,
// and refusal of text that is not a record.

#include <gtest/gtest.h>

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

TEST(UserData, TextThatIsNotARecordIsRefused) {
  for (const char* bad : {"[1,2]", "{\"SoundVolume\":\"loud\"}", "{\"Levels\":[1]}", "{\"Levels\":{\"1\":{\"Type\":\"x\"}}}",
                          "{not json"}) {
    EXPECT_ANY_THROW(UserDataFromJsonText(bad)) << bad;
  }
  // Missing members keep their first-start values.
  UserData d = UserDataFromJsonText("{}");
  EXPECT_TRUE(d.IsFirst);
  EXPECT_EQ(d.SoundVolume, 60);
}

}  // namespace
