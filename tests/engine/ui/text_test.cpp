// Text layout (wrapping of Latin and CJK text, alignment, truncation), the
// glyph-run cache, and fonts from resources or missing.

#include "engine/ui/text.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "engine/render/sprite.h"
#include "ui_fixture.h"

using namespace engine;

namespace {

class TextTest : public ui_testing::UiTest {
 protected:
  TextTest() : canvas(MakeCanvas("Canvas")) {}

  Text& MakeText(std::string s, Vec2 size, int fontSize = 24) {
    Text& t = MakeRect("Text", canvas.transform(), {}, size).gameObject().AddComponent<Text>();
    t.SetText(std::move(s));
    t.SetFontSize(fontSize);
    return t;
  }
  // Width of a single line at the test's font size.
  float Width(const std::string& s, int fontSize = 24) {
    Text& t = MakeText(s, {1, 1}, fontSize);
    t.SetHorizontalOverflow(HorizontalWrapMode::Overflow);
    return t.preferredSize().x;
  }
  static std::vector<std::string> Lines(const Text& t) {
    std::vector<std::string> out;
    for (auto& l : t.Layout()) out.push_back(l.text);
    return out;
  }

  Canvas& canvas;
};

TEST_F(TextTest, WrapsAtSpacesBetweenCjkCharactersAndNeverBeforeClosingPunctuation) {
  struct Case {
    const char* name;
    std::string text;
    std::string fitting;  // the rect is as wide as this, plus a little
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases = {
      {"latin at spaces", "alpha beta gamma", "alpha beta", {"alpha beta", "gamma"}},
      {"explicit breaks", "one\ntwo three", "two three", {"one", "two three"}},
      {"long word broken between letters", "abcdefghij", "abcde", {"abcde", "fghij"}},
      {"chinese between characters", "你好世界再见", "你好世界", {"你好世界", "再见"}},
      {"comma stays with its character", "你好世界，再见", "你好世界", {"你好世", "界，再见"}},
      {"japanese kana", "こんにちは世界", "こんにち", {"こんにち", "は世界"}},
      {"mixed", "Tap 开始 to play", "Tap 开始", {"Tap 开始", "to play"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Text& t = MakeText(c.text, {Width(c.fitting) + 2, 1000});
    EXPECT_EQ(Lines(t), c.lines);
  }
  Text& overflow = MakeText("alpha beta gamma", {Width("alpha") + 2, 1000});
  overflow.SetHorizontalOverflow(HorizontalWrapMode::Overflow);
  EXPECT_EQ(Lines(overflow), (std::vector<std::string>{"alpha beta gamma"}));
}

TEST_F(TextTest, NineAlignmentsPlaceTheBlockAgainstTheRectEdges) {
  const Rect r{-100, -50, 200, 100};
  for (int a = 0; a < 9; ++a) {
    SCOPED_TRACE(a);
    Text& t = MakeText("Hi", {200, 100});
    t.SetAlignment(static_cast<TextAnchor>(a));
    auto lines = t.Layout();
    ASSERT_EQ(lines.size(), 1u);
    Rect l = lines[0].rect;
    int row = a / 3, col = a % 3;
    // Left, centre or right edge; top, middle or bottom.
    const float xs[3] = {l.x - r.x, l.center().x, l.xMax() - r.xMax()};
    const float ys[3] = {l.yMax() - r.yMax(), l.center().y, l.y - r.y};
    EXPECT_NEAR(xs[col], 0, 0.51f);
    EXPECT_NEAR(ys[row], 0, 0.51f);
  }
}

TEST_F(TextTest, TruncateDropsLinesThatDoNotFitAndLineSpacingSpreadsThem) {
  Text& probe = MakeText("A", {100, 1000});
  float lineHeight = probe.Layout().at(0).rect.height;
  Text& t = MakeText("one\ntwo\nthree", {200, lineHeight * 2.5f});
  EXPECT_EQ(Lines(t).size(), 2u);
  t.SetVerticalOverflow(VerticalWrapMode::Overflow);
  auto lines = t.Layout();
  ASSERT_EQ(lines.size(), 3u);
  float step = lines[0].rect.y - lines[1].rect.y;
  t.SetLineSpacing(2);
  auto spaced = t.Layout();
  EXPECT_NEAR(spaced[0].rect.y - spaced[1].rect.y, step * 2, 1e-3f);
}

// Lines are kept between calls; every input of the layout must lay it out
// again, or a label would show stale text after a change.
TEST_F(TextTest, KeptLayoutFollowsEveryChangeOfItsInputs) {
  struct Case {
    const char* what;
    std::function<void(Text&)> change;
    std::function<bool(const std::vector<Text::LaidOutLine>&)> seen;
  };
  const float wide = Width("alpha beta");
  const Case cases[] = {
      {"text set", [](Text& t) { t.SetText("gamma"); }, [](auto& l) { return l.size() == 1 && l[0].text == "gamma"; }},
      {"text field written", [](Text& t) { t.m_Text = "delta"; },
       [](auto& l) { return l.size() == 1 && l[0].text == "delta"; }},
      {"rect narrowed", [&](Text& t) { t.rectTransform().SetSizeDelta({wide * 0.6f, 200}); },
       [](auto& l) { return l.size() == 2; }},
      {"font size", [](Text& t) { t.SetFontSize(48); }, [](auto& l) { return l.size() >= 2; }},
      {"alignment", [](Text& t) { t.SetAlignment(TextAnchor::UpperRight); },
       [&](auto& l) { return l.size() == 1 && l[0].rect.x > 0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Text& t = MakeText("alpha beta", {wide + 2, 200});
    t.rectTransform().SetPivot({0, 0.5f});
    ASSERT_EQ(Lines(t), (std::vector<std::string>{"alpha beta"}));
    const auto before = t.Layout().front().rect;
    c.change(t);
    EXPECT_TRUE(c.seen(t.Layout())) << "first line was at x " << before.x << "; now " << t.Layout().size() << " lines";
    t.gameObject().SetActive(false);
  }
}

// Records what a text hands to the renderer.
class Recorder : public UiDrawContext {
 public:
  std::vector<std::shared_ptr<const SpriteImage>> textures;
  std::vector<Color32> colours;
  void Draw(Graphic&, const std::shared_ptr<const SpriteImage>& tex, const UiMesh& mesh) override {
    textures.push_back(tex);
    colours.push_back(mesh.vertices.at(0).color);
  }
};

TEST_F(TextTest, GlyphRunsAreCachedPerLineAndTintedByTheColour) {
  TextCache::Global().Clear();
  Text& t = MakeText("缓存 cache\n二行", {400, 400});
  Recorder first, second;
  t.Draw(first);
  ASSERT_EQ(first.textures.size(), 2u);
  ASSERT_NE(first.textures[0], nullptr);
  EXPECT_EQ(TextCache::Global().size(), 2u);
  // White glyphs with coverage in alpha.
  const SpriteImage& img = *first.textures[0];
  bool sawInk = false;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (Color32 p = img.GetPixel(x, y); p.a > 200) {
        sawInk = true;
        EXPECT_EQ(p.r, 255);
      }
  EXPECT_TRUE(sawInk);

  t.SetColor({1, 0, 0, 1});
  t.Draw(second);
  EXPECT_EQ(second.textures, first.textures);
  EXPECT_EQ(TextCache::Global().size(), 2u);
  EXPECT_EQ(second.colours[0], (Color32{255, 0, 0, 255}));
}

TEST_F(TextTest, FontsFromResourcesAndAMissingFontFallsBackOnceLogged) {
  std::ifstream in(Font::kDefaultFontFile, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  host.WriteAsset("Fonts/Copy.ttc", bytes.str());
  auto objs = host.LoadObjects(R"({"objects": [{"name": "C", "rect": {}, "components": [{"type": "Canvas"}],
      "children": [
        {"name": "A", "rect": {"sizeDelta": [300, 60]}, "components": [{"type": "Text", "text": "字体",
          "font": "Fonts/Copy", "fontSize": 30, "alignment": "MiddleCenter", "color": "#FF8000"}]},
        {"name": "B", "rect": {}, "components": [{"type": "Text", "text": "x", "font": "Fonts/NoSuchFontHere"}]},
        {"name": "D", "rect": {}, "components": [{"type": "Text", "text": "y", "font": "Fonts/NoSuchFontHere",
          "horizontalOverflow": "Overflow", "verticalOverflow": "Overflow"}]}]}]})");
  Transform& root = objs.at(0)->transform();
  auto* a = root.GetChild(0)->gameObject().GetComponent<Text>();
  auto* b = root.GetChild(1)->gameObject().GetComponent<Text>();
  auto* d = root.GetChild(2)->gameObject().GetComponent<Text>();
  ASSERT_TRUE(a && b && d);
  EXPECT_NE(a->font()->file().string().find("Copy.ttc"), std::string::npos);
  EXPECT_EQ(a->alignment(), TextAnchor::MiddleCenter);
  EXPECT_EQ(a->fontSize(), 30);
  EXPECT_EQ(Lines(*a), (std::vector<std::string>{"字体"}));
  EXPECT_EQ(b->font(), Font::Default());
  EXPECT_EQ(Lines(*b), (std::vector<std::string>{"x"}));
  EXPECT_EQ(d->verticalOverflow(), VerticalWrapMode::Overflow);
  std::size_t mentions = 0;
  for (auto& line : host.log().Lines())
    if (line.text.find("Fonts/NoSuchFontHere") != std::string::npos) ++mentions;
  EXPECT_EQ(mentions, 1u);
}

}  // namespace
