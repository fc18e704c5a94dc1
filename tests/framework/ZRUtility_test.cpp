#include "framework/ZRUtility.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <set>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace Zarn {
namespace {

using engine::Color;
using engine::Vec2;

void ExpectNear(Vec2 got, Vec2 want) {
  EXPECT_NEAR(got.x, want.x, 1e-5f);
  EXPECT_NEAR(got.y, want.y, 1e-5f);
}

engine::EngineSettings UtilitySettings() {
  engine::EngineSettings s;
  s.assetRoot = std::filesystem::temp_directory_path();
  return s;
}

struct QuietLog {
  QuietLog() { engine::Log::SetConsoleEnabled(false); }
  ~QuietLog() { engine::Log::SetConsoleEnabled(true); }
  engine::LogCapture capture;
};

TEST(ZRUtilityTest, ColourTextBothWays) {
  EXPECT_EQ(ZRUtility::ColorToHex(Color::White()), "FFFFFFFF");
  EXPECT_EQ(ZRUtility::ColorToHex(Color{0, 0.5f, 1, 0}), "0080FF00");
  EXPECT_EQ(ZRUtility::ColorToHex(Color{2, -1, 0.0625f, 1}), "FF0010FF") << "out-of-range channels are clamped";

  auto red = ZRUtility::HexToColor("FF000080");
  ASSERT_TRUE(red.has_value());
  EXPECT_EQ(*red, (Color{1, 0, 0, 128 / 255.0f}));
  auto lower = ZRUtility::HexToColor("0a0B0c0Dextra");
  ASSERT_TRUE(lower.has_value());
  EXPECT_EQ(ZRUtility::ColorToHex(*lower), "0A0B0C0D");

  QuietLog quiet;
  EXPECT_FALSE(ZRUtility::HexToColor("FF0000").has_value());
  EXPECT_FALSE(ZRUtility::HexToColor("FF0000G0").has_value());
  EXPECT_TRUE(quiet.capture.Contains(engine::LogLevel::Error, "FF0000G0"));
}

TEST(ZRUtilityTest, TimeToStringTable) {
  struct Case {
    int time;
    bool isHour;
    const char* want;
  };
  for (const Case& c : {Case{3725, false, "02:05"}, Case{3725, true, "01:02:05"}, Case{25 * 3600, true, "01:00:00"},
                        Case{59, false, "00:59"}, Case{0, true, "00:00:00"}, Case{86399, true, "23:59:59"},
                        Case{7200 + 600, false, "10:00"}})
    EXPECT_EQ(ZRUtility::TimeToString(c.time, c.isHour), c.want) << c.time << " " << c.isHour;
}

TEST(ZRUtilityTest, GeometryTable) {
  Vec2 p;
  ZRUtility::GetProjectivePoint({0, 0}, 1, {2, 0}, p);
  ExpectNear(p, {1, 1});
  ZRUtility::GetProjectivePoint({0, 1}, 0, {5, 7}, p);
  ExpectNear(p, {5, 1});

  struct AngleCase {
    Vec2 to;
    float want;
  };
  for (const AngleCase& c : {AngleCase{{1, 0}, -90}, AngleCase{{-1, 0}, 90}, AngleCase{{0, 1}, 0},
                             AngleCase{{0, -1}, 180}, AngleCase{{1, 1}, -45}})
    EXPECT_NEAR(ZRUtility::GetTargetAngle({0, 0}, c.to), c.want, 1e-3f) << c.to.x << "," << c.to.y;
  EXPECT_NEAR(ZRUtility::GetTargetAngle({3, 3}, {4, 3}), -90, 1e-3f);

  Vec2 v{1, 0};
  ZRUtility::RotateSelf(engine::kPi / 2, v);
  ExpectNear(v, {0, 1});
  ExpectNear(ZRUtility::RotatePos(engine::kPi, {2, 1}, {1, 1}), {0, 1});
  ExpectNear(ZRUtility::RotatePos(engine::kPi / 2, {2, 1}, {1, 1}), {1, 2});

  EXPECT_NEAR(ZRUtility::Angle({1, 1}, {2, 1}, {1, 3}), 90, 1e-3f);
  EXPECT_FALSE(ZRUtility::Contains({0, 0, 10, 10}, {1, 1, 2, 2}));
}

TEST(ZRUtilityTest, IntegersAndColour32) {
  EXPECT_EQ(ZRUtility::Abs(-7), 7);
  EXPECT_EQ(ZRUtility::Abs(7), 7);
  EXPECT_EQ(ZRUtility::Abs(INT32_MIN), INT32_MAX);
  EXPECT_TRUE(ZRUtility::IsOdd(-3));
  EXPECT_FALSE(ZRUtility::IsOdd(-4));
  EXPECT_TRUE(ZRUtility::EqualColor32({1, 2, 3, 4}, {1, 2, 3, 4}));
  EXPECT_FALSE(ZRUtility::EqualColor32({1, 2, 3, 4}, {1, 2, 3, 5}));
}

struct FakeRenderer {
  struct Tf {
    float z;
    engine::Vec3 position() const { return {0, 0, z}; }
  };
  int layer, order;
  Tf tf;
  int sortingLayerID() const { return layer; }
  int sortingOrder() const { return order; }
  const Tf& transform() const { return tf; }
};

TEST(ZRUtilityTest, RendererOrderIsLayerThenOrderThenDepth) {
  FakeRenderer a{1, 5, {0}}, b{2, 0, {0}}, c{1, 6, {0}}, d{1, 5, {-1}};
  EXPECT_EQ(ZRUtility::RenederSorting(a, b), -1);
  EXPECT_EQ(ZRUtility::RenederSorting(b, a), 1);
  EXPECT_EQ(ZRUtility::RenederSorting(a, c), -1);
  EXPECT_EQ(ZRUtility::RenederSorting(a, d), 1);
  EXPECT_EQ(ZRUtility::RenederSorting(&a, &a), 0);
  std::vector<const FakeRenderer*> all{&b, &c, &a, &d};
  std::sort(all.begin(), all.end(), [](auto* x, auto* y) { return ZRUtility::RenederSorting(x, y) < 0; });
  EXPECT_EQ(all, (std::vector<const FakeRenderer*>{&d, &a, &c, &b}));
}

TEST(ZRUtilityTest, RandomItemsAreUniformAndDeleteDrains) {
  EXPECT_EQ(ZRUtility::GetRandomItemFromList(std::vector<int>{}), 0);
  EXPECT_EQ(ZRUtility::GetRandomItemFromList(std::vector<std::string>{}), "");
  const std::vector<int> four{10, 20, 30, 40};
  std::vector<int> counts(4);
  for (int i = 0; i < 4000; ++i) ++counts[static_cast<std::size_t>(ZRUtility::GetRandomItemFromList(four) / 10 - 1)];
  for (int c : counts) EXPECT_GT(c, 800) << "each of four items near 1000 of 4000 draws";

  std::vector<int> bag(20);
  std::iota(bag.begin(), bag.end(), 0);
  std::set<int> drawn;
  while (!bag.empty()) {
    const std::size_t before = bag.size();
    drawn.insert(ZRUtility::GetRandomItemFromListDelete(bag));
    EXPECT_EQ(bag.size(), before - 1);
  }
  EXPECT_EQ(drawn.size(), 20u);
  EXPECT_EQ(ZRUtility::GetRandomItemFromListDelete(bag), 0);
}

TEST(ZRUtilityTest, RandomSeedsDiffer) {
  std::set<std::int32_t> seeds;
  for (int i = 0; i < 8; ++i) seeds.insert(ZRUtility::GetRandomSeed());
  EXPECT_GT(seeds.size(), 1u);
}

TEST(ZRUtilityTest, TimeStampIsLocalWallClockSeconds) {
  const std::time_t utc = std::time(nullptr);
  std::tm local{};
  localtime_r(&utc, &local);
  const std::int64_t want = static_cast<std::int64_t>(utc) + local.tm_gmtoff;
  EXPECT_LE(std::llabs(ZRUtility::GetTimeStamp() - want), 2);
}

class ZRUtilityFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("zrutility_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::filesystem::path dir;
};

TEST_F(ZRUtilityFiles, FileExistsOnlyForFiles) {
  const auto file = dir / "a.txt";
  std::ofstream(file) << "x";
  EXPECT_TRUE(ZRUtility::isFileExists(file.string()));
  EXPECT_FALSE(ZRUtility::isFileExists(dir.string()));
  EXPECT_FALSE(ZRUtility::isFileExists((dir / "missing").string()));
}

TEST_F(ZRUtilityFiles, SaveJPGWritesAndReplacesAJpeg) {
  const int w = 8, h = 4;
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w * h * 4));
  for (std::size_t i = 0; i < pixels.size(); i += 4) {
    pixels[i] = 200;
    pixels[i + 1] = 40;
    pixels[i + 2] = 90;
    pixels[i + 3] = 255;
  }
  const std::string path = (dir / "shot.jpg").string();
  std::ofstream(path) << "old contents";
  ASSERT_TRUE(ZRUtility::SaveJPG(path, pixels, w, h));

  std::ifstream in(path, std::ios::binary);
  unsigned char magic[3] = {};
  in.read(reinterpret_cast<char*>(magic), 3);
  EXPECT_EQ(magic[0], 0xFF);
  EXPECT_EQ(magic[1], 0xD8);
  EXPECT_EQ(magic[2], 0xFF);

  SDL_Surface* back = IMG_Load(path.c_str());
  ASSERT_NE(back, nullptr) << IMG_GetError();
  EXPECT_EQ(back->w, w);
  EXPECT_EQ(back->h, h);
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(back, SDL_PIXELFORMAT_RGBA32, 0);
  const auto* px = static_cast<const std::uint8_t*>(rgba->pixels);
  EXPECT_NEAR(px[0], 200, 4);
  EXPECT_NEAR(px[1], 40, 4);
  EXPECT_NEAR(px[2], 90, 4);
  SDL_FreeSurface(rgba);
  SDL_FreeSurface(back);
}

TEST_F(ZRUtilityFiles, SaveJPGReportsBadInput) {
  QuietLog quiet;
  std::vector<std::uint8_t> pixels(10);
  EXPECT_FALSE(ZRUtility::SaveJPG((dir / "a.jpg").string(), pixels, 2, 2));
  EXPECT_TRUE(quiet.capture.Contains(engine::LogLevel::Error, "a.jpg"));
  std::vector<std::uint8_t> ok(16);
  EXPECT_FALSE(ZRUtility::SaveJPG((dir / "no" / "such" / "b.jpg").string(), ok, 2, 2));
  EXPECT_TRUE(quiet.capture.Contains(engine::LogLevel::Error, "b.jpg"));
}

// Records the order in which children go.
struct DestroyProbe : engine::Component {
  std::vector<std::string>* order = nullptr;
  void OnDestroy() override { order->push_back(name()); }
};

TEST(ZRUtilitySceneTest, SceneHelpers) {
  EXPECT_EQ(ZRUtility::GetTopObject("X"), nullptr) << "no engine";
  EXPECT_EQ(ZRUtility::InputDown(), -1);

  engine::Engine eng(UtilitySettings());
  engine::GameObject* parent = engine::GameObject::Create("Parent");
  engine::GameObject::Create("Other");
  std::vector<std::string> order;
  for (const char* n : {"c0", "c1", "c2"}) {
    engine::GameObject* child = engine::GameObject::Create(n, &parent->transform());
    child->AddComponent<DestroyProbe>().order = &order;
  }
  EXPECT_EQ(ZRUtility::GetTopObject("Parent"), parent);
  EXPECT_EQ(ZRUtility::GetTopObject("c1"), nullptr) << "only root objects";

  ZRUtility::DestroyChildren(&parent->transform());
  eng.Step(0.25f);
  EXPECT_EQ(order, (std::vector<std::string>{"c2", "c1", "c0"}));
  EXPECT_EQ(parent->transform().childCount(), 0);

  engine::Transform& t = parent->transform();
  t.SetLocalPosition({1, 2, 3});
  t.SetLocalRotation(30);
  t.SetLocalScale({2, 2, 2});
  ZRUtility::ResetLocalTransform(&t);
  EXPECT_EQ(t.localPosition(), (engine::Vec3{0, 0, 0}));
  EXPECT_EQ(t.localRotation(), 0);
  EXPECT_EQ(t.localScale(), engine::Vec3::One());
}

TEST(ZRUtilitySceneTest, InputDownOnlyInTheFrameTheFirstTouchBegins) {
  engine::Engine eng(UtilitySettings());
  EXPECT_EQ(ZRUtility::InputDown(), -1);
  eng.input().FeedTouchDown(3, {10, 10});
  eng.input().BeginFrame(0.1f);
  EXPECT_EQ(ZRUtility::InputDown(), 3);
  eng.input().BeginFrame(0.2f);
  EXPECT_EQ(ZRUtility::InputDown(), -1) << "held, not begun";
}

TEST(ZRUtilitySceneTest, ChineseMeansSimplifiedOrPlainChinese) {
  engine::Engine eng(UtilitySettings());
  struct Case {
    const char* lang;
    bool chinese;
  };
  for (const Case& c :
       {Case{"zh", true}, Case{"zh-CN", true}, Case{"zh_Hans_CN", true}, Case{"zh-SG", true}, Case{"zh-TW", false},
        Case{"zh-HK", false}, Case{"zh-Hant", false}, Case{"en", false}, Case{"ja", false}}) {
    eng.settings().systemLanguage = c.lang;
    EXPECT_EQ(ZRUtility::IsChinese(), c.chinese) << c.lang;
  }
}

TEST(ZRUtilityTest, FieldAnnotationsKeepTheirValues) {
  EXPECT_EQ(ZRFieldLabelAttribute("速度").label, "速度");
  EXPECT_EQ(Attribute::ZRMinAttribute(0.5f).min, 0.5f);
}

}  // namespace
}  // namespace Zarn
