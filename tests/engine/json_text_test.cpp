#include "engine/core/json_text.h"

#include <gtest/gtest.h>

#include "engine/core/box.h"
#include "engine/core/math.h"

#include <string>

namespace {

std::string Nested(int depth, char open = '[', char close = ']') {
  return std::string(static_cast<std::size_t>(depth), open) + std::string(static_cast<std::size_t>(depth), close);
}

TEST(JsonText, DepthCountsOnlyOutsideStrings) {
  struct Case {
    const char* text;
    int depth;
  };
  const Case cases[] = {
      {"1", 0},
      {"[1,[2,{\"a\":[3]}]]", 4},
      {"[\"[[[[\"]", 1},
      {"[\"\\\"[[[\"]", 1},     // an escaped quote does not end the string
      {"{\"a\\\\\":[[]]}", 3},  // an escaped backslash does not escape the quote after it
  };
  for (const Case& c : cases) EXPECT_EQ(engine::JsonNestingDepth(c.text), c.depth) << c.text;
}

TEST(JsonText, AcceptsTheDeepestAllowedNesting) {
  nlohmann::json j = engine::ParseJsonText(Nested(engine::kMaxJsonDepth));
  EXPECT_TRUE(j.is_array());
}

// A save or scene nested 100,000 deep used to crash the parser's callers
// (recursive copies and destruction of the tree).
TEST(JsonText, RefusesDeepNestingBeforeBuildingATree) {
  for (std::string text : {Nested(engine::kMaxJsonDepth + 1), Nested(100000), Nested(100000, '{', '}')}) {
    try {
      (void)engine::ParseOrderedJsonText(text);
      FAIL() << "accepted a text nested " << text.size() / 2 << " deep";
    } catch (const engine::JsonTextError& e) {
      EXPECT_STREQ(e.what(), "nesting deeper than 256 levels");
    }
  }
}

// Depth is counted as the parse opens and closes arrays and objects: many
// siblings at one level are no deeper than one of them.
TEST(JsonText, ManySiblingsAreNotNesting) {
  std::string wide = "[";
  for (int i = 0; i < 2 * engine::kMaxJsonDepth; ++i) wide += i % 2 ? "{\"a\":[]}," : "[[]],";
  wide += "[]]";
  nlohmann::json j = engine::ParseJsonText(wide);
  EXPECT_EQ(j.size(), static_cast<std::size_t>(2 * engine::kMaxJsonDepth + 1));
  EXPECT_TRUE(engine::ParseOrderedJsonText(wide).is_array());
}

TEST(JsonText, MalformedTextNamesTheProblem) {
  // A number beyond a double's range is the parser's out-of-range error, not a syntax error.
  for (const char* text : {"[1,", "{\"a\":}", "[1e400]"}) {
    try {
      (void)engine::ParseJsonText(text);
      FAIL() << text;
    } catch (const engine::JsonTextError& e) {
      EXPECT_EQ(std::string(e.what()).rfind("malformed JSON: ", 0), 0u) << e.what();
    }
  }
}

}  // namespace

namespace {

// Narrowing used to be undefined for values beyond the target type (a
// vector of 1e300 in an animation clip, a method argument of 1e20).
TEST(JsonNumbers, NarrowingIsCheckedEverywhereNumbersAreRead) {
  using nlohmann::json;
  EXPECT_FLOAT_EQ(engine::JsonToFloat(json(2.5)), 2.5f);
  EXPECT_EQ(engine::JsonToInt(json(-7)), -7);
  EXPECT_EQ(engine::JsonToInt(json(3.0)), 3);
  for (const json& bad : {json(1e300), json(-1e300)}) EXPECT_THROW(engine::JsonToFloat(bad), json::out_of_range);
  for (const json& bad : {json(1e20), json(2.5), json(4294967296u), json(-2147483649LL)})
    EXPECT_THROW(engine::JsonToInt(bad), json::out_of_range) << bad.dump();
  EXPECT_THROW(engine::JsonToInt(json("3")), json::type_error);

  engine::Vec2 v;
  EXPECT_THROW(json::parse("[1, 1e300]").get_to(v), json::out_of_range);
  EXPECT_THROW(json::parse(R"({"x": -1e300})").get_to(v), json::out_of_range);
  EXPECT_THROW(engine::BoxFromJson(json(10000000000LL)), engine::BoxError);
  EXPECT_THROW(engine::BoxFromJson(json(1e300)), engine::BoxError);
  EXPECT_EQ(std::any_cast<int>(engine::BoxFromJson(json(12))), 12);
}

}  // namespace
