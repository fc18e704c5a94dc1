// Text laid out in rects whose size is not a usable number of pixels: a
// safe area or a scale gone to infinity or nan must not reach an integer.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/ui/text.h"
#include "ui_fixture.h"

using namespace engine;

namespace {

class TextBoundsTest : public ui_testing::UiTest {
 protected:
  TextBoundsTest() : canvas(MakeCanvas("Canvas")) {}
  Canvas& canvas;
};

TEST_F(TextBoundsTest, WidthsBeyondAnyPixelCountLayOutLikeTheWidestOrNarrowestRect) {
  constexpr float kInf = std::numeric_limits<float>::infinity();
  auto lines = [&](const char* name, float width) {
    Text& t = MakeRect(name, canvas.transform(), {}, {width, 4000}).gameObject().AddComponent<Text>();
    t.SetText("one two three");
    t.SetFontSize(24);
    std::vector<std::string> out;
    for (auto& l : t.Layout()) out.push_back(l.text);
    return out;
  };
  const auto wide = lines("wide", 10000), none = lines("none", 0);
  ASSERT_EQ(wide.size(), 1u);
  ASSERT_GT(none.size(), 3u);
  struct Case {
    const char* name;
    float width;
    const std::vector<std::string>& like;
  };
  const Case cases[] = {
      {"infinite", kInf, wide},
      {"past int range", 1e30f, wide},
      {"not a number", std::nanf(""), none},
      {"minus infinity", -kInf, none},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(lines(c.name, c.width), c.like);
  }
}

}  // namespace
