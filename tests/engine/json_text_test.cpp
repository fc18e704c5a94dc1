#include "engine/core/json_text.h"

#include <gtest/gtest.h>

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
      {"[\"\\\"[[[\"]", 1},  // an escaped quote does not end the string
      {"{\"a\\\\\":[[]]}", 3},   // an escaped backslash does not escape the quote after it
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
