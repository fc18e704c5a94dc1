// Dashed outlines of SVG sprites: drawn where their pattern puts them and
// nowhere else, whatever the heap held when the image was decoded.

#include "engine/render/svg_dashes.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <fstream>
#include <string>
#include <vector>

#include "engine/render/sprite.h"

using namespace engine;

namespace {

class SvgDashesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_Dir = std::filesystem::temp_directory_path() /
            ("zarn-svg-dashes-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::create_directories(m_Dir);
  }
  void TearDown() override { std::filesystem::remove_all(m_Dir); }

  std::shared_ptr<SpriteImage> Decode(const std::string& svg) {
    auto file = m_Dir / "image.svg";
    std::ofstream(file, std::ios::binary) << svg;
    return SpriteImage::Load(file);
  }

  std::filesystem::path m_Dir;
};

// Leaves freed blocks of the sizes a rasteriser's point buffers grow through
// filled with large numbers, as a long-running game's heap may be. Small
// blocks kept between them stop the freed ones merging and going back to the
// system as fresh pages; they are freed by the destructor.
class HeapLitter {
 public:
  HeapLitter() {
    std::vector<float*> junk;
    for (std::size_t bytes = 64; bytes <= (1u << 16); bytes *= 2) {
      for (int k = 0; k < 8; ++k) {
        auto* p = static_cast<float*>(std::malloc(bytes));
        for (std::size_t i = 0; i < bytes / sizeof(float); ++i) p[i] = 2000.0f;
        junk.push_back(p);
        m_Fences.push_back(std::malloc(16));
      }
    }
    for (float* p : junk) std::free(p);
  }
  ~HeapLitter() {
    for (void* p : m_Fences) std::free(p);
  }
  HeapLitter(const HeapLitter&) = delete;
  HeapLitter& operator=(const HeapLitter&) = delete;

 private:
  std::vector<void*> m_Fences;
};

TEST_F(SvgDashesTest, DashedRingStaysOnItsOutlineAfterTheHeapWasLittered) {
  // 125.7 units around with an 18/12 pattern: the outline ends inside an unfinished dash.
  const std::string svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">
  <circle cx="32" cy="32" r="20" fill="none" stroke="#ff0000" stroke-width="4" stroke-dasharray="18 12"/>
</svg>)";
  std::shared_ptr<SpriteImage> img;
  {
    HeapLitter litter;
    img = Decode(svg);
  }
  int strays = 0;
  for (int y = 0; y < img->height(); ++y) {
    for (int x = 0; x < img->width(); ++x) {
      if (img->GetPixel(x, y).a == 0) continue;
      double top = img->height() - 1 - y;
      double r = std::hypot(x + 0.5 - 32, top + 0.5 - 32);
      if (std::abs(r - 20) > 3.5) ++strays;
    }
  }
  EXPECT_EQ(strays, 0) << "pixels drawn away from the ring";
  // The first dash starts at the rightmost point and runs downwards; the first gap follows it.
  EXPECT_EQ(img->GetPixel(51, 63 - 32).a, 255);
  EXPECT_EQ(img->GetPixel(39, 63 - 50).a, 0);
  // The last, unfinished dash (from 120 units on) ends at the start again.
  EXPECT_EQ(img->GetPixel(51, 63 - 30).a, 255);
}

TEST_F(SvgDashesTest, PatternComesFromAttributesStyleAndEnclosingGroups) {
  // A line across a 100x10 image; each case lists where a dash must be and where a gap must be.
  struct Case {
    const char* what;
    const char* group;  // attributes of the enclosing group
    const char* line;   // attributes of the line
    std::vector<int> on, off;
  };
  const Case cases[] = {
      {"attribute", "", R"(stroke-dasharray="10 10")", {5, 25, 85}, {15, 35, 95}},
      {"odd count doubled", "", R"(stroke-dasharray="10")", {5, 25}, {15, 35}},
      {"commas and offset", "", R"(stroke-dasharray="10,10" stroke-dashoffset="5")", {2, 20}, {10, 30}},
      {"style outranks attribute", "", R"(stroke-dasharray="30 5" style="stroke-dasharray: 10 10")", {5, 25}, {15, 35}},
      {"inherited from the group", R"(stroke-dasharray="10 10")", "", {5, 25}, {15, 35}},
      {"cancelled by the line", R"(stroke-dasharray="10 10")", R"(stroke-dasharray="none")", {5, 15, 35}, {}},
      {"negative length draws solid", "", R"(stroke-dasharray="10 -5")", {5, 15, 35}, {}},
      {"zero total draws solid", "", R"(stroke-dasharray="0 0")", {5, 15, 35}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto img =
        Decode(std::string(R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="10">)") + "<g " + c.group +
               R"(><path d="M0 5 H100" fill="none" stroke="#0000ff" stroke-width="4" )" + c.line + "/></g></svg>");
    for (int x : c.on) EXPECT_EQ(img->GetPixel(x, 4).a, 255) << "dash at x=" << x;
    for (int x : c.off) EXPECT_EQ(img->GetPixel(x, 4).a, 0) << "gap at x=" << x;
  }
}

TEST_F(SvgDashesTest, FillStaysUnderTheDashesOfEveryShape) {
  const char* shapes[] = {
      R"(<rect x="10" y="10" width="44" height="44" rx="6"/>)",
      R"(<ellipse cx="32" cy="32" rx="22" ry="22"/>)",
      R"(<polygon points="10,10 54,10 54,54 10,54"/>)",
      R"(<path d="M10 10 h44 v44 H10 z"/>)",
      R"(<path d="M10 32 A22 22 0 0 1 54 32 A22 22 0 0 1 10 32 Z"/>)",
      R"(<path d="M10 10 C30 10 54 10 54 32 S30 54 10 54 Q10 40 10 10"/>)",
  };
  for (const char* shape : shapes) {
    SCOPED_TRACE(shape);
    auto img =
        Decode(std::string(R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64">)") +
               R"(<g fill="#00ff00" stroke="#ff0000" stroke-width="2" stroke-dasharray="6 4">)" + shape + "</g></svg>");
    EXPECT_EQ(img->GetPixel(32, 32), (Color32{0, 255, 0, 255})) << "fill";
    int stroked = 0;
    for (int x = 0; x < 64; ++x)
      for (int y = 0; y < 64; ++y)
        if (img->GetPixel(x, y) == Color32{255, 0, 0, 255}) ++stroked;
    EXPECT_GT(stroked, 20) << "dashes";
    for (int corner : {0, 63}) EXPECT_EQ(img->GetPixel(corner, corner).a, 0) << "outside";
  }
}

TEST_F(SvgDashesTest, DocumentsWithoutPatternsAreLeftAloneAndBrokenPathDataIsDashedAsFarAsItReads) {
  EXPECT_FALSE(ExpandSvgDashes(R"(<svg><rect width="5" height="5" stroke="red"/></svg>)"));
  auto partial = ExpandSvgDashes(R"(<svg><path d="M0 0 H10 L" stroke-dasharray="2 2"/></svg>)");
  ASSERT_TRUE(partial);
  EXPECT_NE(partial->find("M0.000 0.000 L2.000 0.000"), std::string::npos) << *partial;
}

// The decoder dashed a million-unit line with a 0.01 pattern for minutes:
// wherever it could find a pattern the rewriter does not cut, it must find none.
TEST_F(SvgDashesTest, TheDecoderIsNeverLeftAPatternToDash) {
  const std::string line = R"(<path d="M0 5 H1000000" stroke="#ff0000" stroke-width="4" stroke-dasharray="0.01"/>)";
  const std::string plain = R"(<path d="M0 5 H1000000" stroke="#ff0000" stroke-width="4")";
  struct Case {
    const char* name;
    std::string body;
    bool drawn;  // the decoder draws the outline (solid)
  };
  const Case cases[] = {
      {"more dashes than are cut", line, true},
      {"inherited, more dashes than are cut", R"(<g stroke-dasharray="0.01">)" + plain + "/></g>", true},
      {"in a style declaration", plain + R"( style="stroke-dasharray: 0.01"/>)", true},
      {"a negative length", plain + R"( stroke-dasharray="-0.01 0.02"/>)", true},
      {"a style sheet", "<style>.d { stroke-dasharray: 0.01 }</style>" + plain + R"( class="d"/>)", true},
      {"inside a clip path", "<clipPath id=\"c\">" + line + "</clipPath>", false},
      {"inside a marker", "<marker id=\"m\">" + line + "</marker>", false},
      {"inside a symbol", "<symbol id=\"s\">" + line + "</symbol>", false},
      {"after a comment holding a '>'", "<!-- a > " + line + " -->", false},
      {"after broken markup", "<rect junk/>" + line, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="10">)" + c.body + "</svg>";
    auto rewritten = ExpandSvgDashes(svg);
    ASSERT_TRUE(rewritten);
    for (std::size_t at = rewritten->find("dasharray"); at != std::string::npos; at = rewritten->find("dasharray", at + 1))
      EXPECT_EQ(rewritten->compare(at, 13, "dasharray-cut"), 0) << *rewritten;
    if (HasFailure()) continue;  // decoding it would take minutes
    auto img = Decode(svg);
    ASSERT_NE(img, nullptr);
    if (c.drawn) {
      for (int x : {3, 10, 17}) EXPECT_EQ(img->GetPixel(x, 5), (Color32{255, 0, 0, 255})) << "solid at " << x;
    }
  }
}

TEST_F(SvgDashesTest, GeometryThatCannotBeDashedIsRefusedNamingTheShape) {
  struct Case {
    const char* svg;
    const char* problem;
  };
  const Case cases[] = {
      {R"(<svg><rect width="1e7" height="5" stroke-dasharray="1 1"/></svg>)",
       "line 1: the dashed <rect>: width: the number '1e7' is beyond the largest coordinate"},
      {"<svg>\n\n<polyline points=\"0 0 nan 1\" stroke-dasharray=\"1 1\"/></svg>",
       "line 3: the dashed <polyline>: the number 'nan' is not finite"},
      {R"(<svg><line x2="-inf" stroke-dasharray="1 1"/></svg>)", "the dashed <line>: x2: the number '-inf' is not finite"},
      {R"(<svg><path d="M0 0 H10" stroke-dasharray="1 nan"/></svg>)", "the dashed <path>: the number 'nan'"},
      {R"(<svg><g stroke-dasharray="2"><path d="M0 0 q 1e300 0 5 5"/></g></svg>)", "the number '1e300' is beyond"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.svg);
    try {
      ExpandSvgDashes(c.svg);
      ADD_FAILURE() << "dashed";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.problem), std::string::npos) << e.what();
    }
  }
  // Only what is dashed is read this closely; the rest is the decoder's.
  EXPECT_NO_THROW(ExpandSvgDashes(R"(<svg><path d="M0 0 L nan 1e400" stroke-dasharray="none"/></svg>)"));
  // An offset that is not a number starts the pattern at its beginning.
  EXPECT_TRUE(ExpandSvgDashes(R"(<svg><path d="M0 0 H10" stroke-dasharray="2 2" stroke-dashoffset="nan"/></svg>)"));
}

TEST_F(SvgDashesTest, ArcsTooSmallToSquareAreDashedAlongTheirChord) {
  // A radius whose square vanishes, scaled up to reach the end point, once
  // made a centre of nan, which reached the arc's segment count.
  auto dashed = ExpandSvgDashes(R"(<svg><path d="M0 0 A1e-200 1 0 0 1 10 0" stroke-dasharray="2 2"/></svg>)");
  ASSERT_TRUE(dashed);
  EXPECT_NE(dashed->find("M0.000 0.000 L2.000 0.000 M4.000 0.000 L6.000 0.000"), std::string::npos) << *dashed;
  EXPECT_EQ(dashed->find("nan"), std::string::npos) << *dashed;
}

TEST_F(SvgDashesTest, DeclaredSizeIsTheSizeTheDecoderDrawsAt) {
  struct Case {
    const char* svgAttributes;  // of the <svg> element, or a whole document when it starts with '<'
    double width, height;       // 0: no size declared
  };
  const Case cases[] = {
      {R"(width="100" height="50")", 100, 50},
      {R"(width="100px" height="50px")", 100, 50},
      {R"(width="1e2" height="5e1")", 100, 50},
      {R"(width="100.5" height="50.25")", 100.5, 50.25},
      {R"(width="72pt" height="6pc")", 96, 96},
      {R"(width="1in" height="2.54cm")", 96, 96},
      {R"(width="25.4mm" height="10")", 96, 10},
      {R"(viewBox="0 0 300 200")", 300, 200},
      {R"(viewBox="0,0,30,20")", 30, 20},
      {R"(width="50%" height="50%" viewBox="0 0 300 200")", 300, 200},
      {R"(width="100" viewBox="0 0 300 200")", 100, 200},
      {R"(width="10em" height="10" viewBox="0 0 30 20")", 30, 10},
      {"<?xml version=\"1.0\"?><!-- <svg width=\"9999\" height=\"9999\"> --><svg width=\"7\" height=\"8\"/>", 7, 8},
      {"<svg width=\"20\" height=\"8\"><svg width=\"100\" height=\"100\"/></svg>", 100, 100},
      {"", 0, 0},
      {R"(width="10em" height="10ex")", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.svgAttributes);
    std::string svg = c.svgAttributes[0] == '<' ? std::string(c.svgAttributes)
                                                : "<svg xmlns=\"http://www.w3.org/2000/svg\" " +
                                                      std::string(c.svgAttributes) + "/>";
    std::optional<SvgSize> size = SvgDeclaredSize(svg);
    if (c.width == 0) {
      EXPECT_FALSE(size);
      continue;
    }
    ASSERT_TRUE(size);
    EXPECT_DOUBLE_EQ(size->width, c.width);
    EXPECT_DOUBLE_EQ(size->height, c.height);
    // The decoder left to itself agrees.
    SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
    SDL_Surface* own = IMG_LoadSVG_RW(rw);
    SDL_RWclose(rw);
    ASSERT_NE(own, nullptr) << IMG_GetError();
    EXPECT_EQ(own->w, static_cast<int>(std::ceil(c.width)));
    EXPECT_EQ(own->h, static_cast<int>(std::ceil(c.height)));
    SDL_FreeSurface(own);
  }
}

}  // namespace
