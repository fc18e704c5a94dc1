// Pictures that must not be decoded: too large (by the PNG's header or the
// SVG's declared size, refused before any pixel is allocated), sizeless,
// not regular files, or with dashed outlines whose numbers cannot be drawn.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "engine/render/sprite.h"
#include "support/test_host.h"

using namespace engine;
using testing_support::TestHost;

namespace {

// A PNG signature and header chunk claiming a size, with no pixels after it.
std::string PngHeader(std::uint32_t width, std::uint32_t height) {
  std::string s("\x89PNG\r\n\x1a\n", 8);
  auto be32 = [&](std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) s += static_cast<char>((v >> shift) & 0xFF);
  };
  be32(13);
  s += "IHDR";
  be32(width);
  be32(height);
  s += std::string("\x08\x06\x00\x00\x00", 5);
  be32(0);  // checksum: never read, the size is refused first
  return s;
}

// A real PNG of a transparent picture of the given size.
std::string Png(int width, int height) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  auto file = std::filesystem::temp_directory_path() / ("zarn-picture-" + std::to_string(::getpid()) + ".png");
  EXPECT_EQ(IMG_SavePNG(s, file.c_str()), 0);
  SDL_FreeSurface(s);
  std::string bytes = Resources::ReadFile(file);
  std::filesystem::remove(file);
  return bytes;
}

std::string Svg(const std::string& attributes, const std::string& body = "") {
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" " + attributes + ">" + body + "</svg>";
}

std::string DashedPath(const std::string& d) {
  return Svg(R"(width="10" height="10")", "\n<path d=\"" + d + R"(" stroke="red" stroke-dasharray="1 1"/>)");
}

class PictureTest : public ::testing::Test {
 protected:
  void SetUp() override { RegisterRenderResources(host.engine().resources()); }
  TestHost host;
};

struct PictureCase {
  const char* name;
  const char* file;  // below the resource root
  std::function<std::string()> content;
  const char* problem;  // empty: the picture loads
};

void PrintTo(const PictureCase& c, std::ostream* os) { *os << c.name; }

class HostilePictureTest : public PictureTest, public ::testing::WithParamInterface<PictureCase> {};

TEST_P(HostilePictureTest, IsRefusedWithTheFileAndTheProblemOrLoads) {
  const PictureCase& c = GetParam();
  host.WriteAsset(c.file, c.content());
  std::filesystem::path p(c.file);
  auto sprite = host.engine().resources().Load<Sprite>((p.parent_path() / p.stem()).string());
  if (std::string(c.problem).empty()) {
    EXPECT_NE(sprite, nullptr) << host.engine().resources().lastError();
    return;
  }
  EXPECT_EQ(sprite, nullptr);
  const std::string& error = host.engine().resources().lastError();
  EXPECT_NE(error.find((host.assetRoot() / c.file).string() + ": "), std::string::npos) << error;
  EXPECT_NE(error.find(c.problem), std::string::npos) << error;
  EXPECT_TRUE(host.log().Contains(LogLevel::Error, c.problem));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HostilePictureTest,
    ::testing::Values(
        PictureCase{"SvgOf20000Square", "Sprites/big.svg", [] { return Svg(R"(width="20000" height="20000")"); },
                    "the picture is 20000x20000 pixels; pictures may be at most 4096 pixels on a side"},
        PictureCase{"SvgOf100000Square", "Sprites/huge.svg", [] { return Svg(R"(width="100000" height="100000")"); },
                    "the picture is 100000x100000 pixels"},
        PictureCase{"SvgOneSideJustTooLong", "Sprites/strip.svg", [] { return Svg(R"(width="4097" height="8")"); },
                    "the picture is 4097x8 pixels"},
        PictureCase{"SvgAtTheLimitLoads", "Sprites/edge.svg", [] { return Svg(R"(width="4096" height="8")"); }, ""},
        PictureCase{"SvgSizedByItsViewBox", "Sprites/box.svg", [] { return Svg(R"(viewBox="0 0 30000 300")"); },
                    "the picture is 30000x300 pixels"},
        PictureCase{"SvgInInches", "Sprites/inches.svg", [] { return Svg(R"(width="100in" height="1in")"); },
                    "the picture is 9600x96 pixels"},
        PictureCase{"SvgWithALargerInnerSvg", "Sprites/inner.svg",
                    [] { return Svg(R"(width="10" height="10")", R"(<svg width="50000" height="10"/>)"); },
                    "the picture is 50000x10 pixels"},
        PictureCase{"SvgWiderThanADouble", "Sprites/overflow.svg", [] { return Svg(R"(width="1e400" height="10")"); },
                    "the picture is infx10 pixels"},
        PictureCase{"SvgWithoutASize", "Sprites/sizeless.svg",
                    [] { return Svg("", R"(<rect x="0" y="0" width="90000" height="90000"/>)"); },
                    "the SVG gives no size"},
        PictureCase{"SvgDashedThroughNan", "Sprites/nan.svg", [] { return DashedPath("M0 0 L nan 5"); },
                    "line 2: the dashed <path>: the number 'nan' is not finite"},
        PictureCase{"SvgDashedThroughInfinity", "Sprites/inf.svg", [] { return DashedPath("M0 0 L 5 -inf"); },
                    "the number '-inf' is not finite"},
        PictureCase{"SvgDashedThroughANumberPastADouble", "Sprites/e400.svg", [] { return DashedPath("M0 0 L 1e400 5"); },
                    "the number '1e400' is out of range"},
        PictureCase{"SvgDashedFarAway", "Sprites/far.svg", [] { return DashedPath("M0 0 L 1e7 5"); },
                    "the number '1e7' is beyond the largest coordinate"},
        PictureCase{"SvgDashedCarriedAwayByRelativeMoves", "Sprites/drift.svg",
                    [] { return DashedPath("M900000 0 l900000 0"); }, "relative moves carry a point beyond"},
        PictureCase{"SvgDashedCircleOfInfiniteRadius", "Sprites/ring.svg",
                    [] { return Svg(R"(width="10" height="10")", R"(<circle r="inf" stroke="red" stroke-dasharray="2"/>)"); },
                    "the dashed <circle>: r: the number 'inf' is not finite"},
        PictureCase{"PngHeaderOf100000Square", "Sprites/big.png", [] { return PngHeader(100000, 100000); },
                    "the picture is 100000x100000 pixels"},
        PictureCase{"PngHeaderOfTheLargestSize", "Sprites/max.png", [] { return PngHeader(0xFFFFFFFF, 1); },
                    "the picture is 4294967295x1 pixels"},
        PictureCase{"PngOneSideJustTooLong", "Sprites/strip.png", [] { return Png(1, 4097); },
                    "the picture is 1x4097 pixels"},
        PictureCase{"PngAtTheLimitLoads", "Sprites/edge.png", [] { return Png(4096, 1); }, ""}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(PictureTest, OnlyRegularFilesOfAPicturesSizeAreOpened) {
  const auto dir = host.assetRoot();
  std::filesystem::create_directories(dir / "folder.svg");
  ASSERT_EQ(::mkfifo((dir / "pipe.png").c_str(), 0600), 0);  // opening it for reading would wait for a writer
  {
    std::ofstream big(dir / "sparse.svg", std::ios::binary);
    big << Svg(R"(width="8" height="8")");
  }
  std::filesystem::resize_file(dir / "sparse.svg", kMaxPictureFileBytes + 1);
  struct Case {
    const char* file;
    std::string problem;
  };
  const Case cases[] = {
      {"folder.svg", "not a regular file"},
      {"pipe.png", "not a regular file"},
      {"/dev/zero", "not a regular file"},
      {"sparse.svg", "the file is " + std::to_string(kMaxPictureFileBytes + 1) + " bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::filesystem::path file = c.file[0] == '/' ? std::filesystem::path(c.file) : dir / c.file;
    try {
      SpriteImage::Load(file);
      ADD_FAILURE() << "loaded";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.problem), std::string::npos) << e.what();
    }
  }
}

}  // namespace
