// Every shipped replay drawn two ways at once: into a frame buffer that keeps
// its pixels, where each frame draws again only the rectangles that changed,
// and whole into a second buffer. After every frame of the replay the two
// buffers hold the same pixels, bit for bit.

#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "engine/core/type_registry.h"
#include "engine/render/renderer.h"
#include "framework/ZRDirector.h"
#include "game/flow/Launch.h"
#include "game/replay/Replay.h"
#include "support/headless_frame.h"
#include "support/test_host.h"
#include "ui/EXUIConfig.h"
#include "ui/ZRUIBaseCtrl.h"
#include "ui/ZRUIEvent.h"

using testing_support::TestHost;

namespace {

namespace fs = std::filesystem;

std::vector<std::string> ShippedReplays() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(fs::path(ZARN_SOURCE_DIR) / "replays"))
    if (entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The number of pixels that differ, and the first of them.
struct Difference {
  int pixels = 0;
  int x = -1, y = -1;
};
Difference Compare(const SDL_Surface* a, const SDL_Surface* b) {
  Difference d;
  const std::size_t row = static_cast<std::size_t>(a->w) * 4;
  for (int y = 0; y < a->h; ++y) {
    const auto* pa = static_cast<const std::uint8_t*>(a->pixels) + static_cast<std::ptrdiff_t>(y) * a->pitch;
    const auto* pb = static_cast<const std::uint8_t*>(b->pixels) + static_cast<std::ptrdiff_t>(y) * b->pitch;
    if (std::memcmp(pa, pb, row) == 0) continue;
    for (int x = 0; x < a->w; ++x) {
      if (std::memcmp(pa + x * 4, pb + x * 4, 4) == 0) continue;
      if (d.pixels++ == 0) d.x = x, d.y = y;
    }
  }
  return d;
}

class RetainedDrawing : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    Zarn::RegisterFrameworkTypes(engine::TypeRegistry::Global());
    RegisterGameTypes(engine::TypeRegistry::Global());
    m_Check = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(m_Check, nullptr);
    m_CheckSdl = SDL_CreateSoftwareRenderer(m_Check);
    ASSERT_NE(m_CheckSdl, nullptr);
    m_Frame.renderer().SetCheckTarget(m_CheckSdl);
    Zarn::ZRDirector::Initialize();
  }
  void TearDown() override {
    m_Frame.renderer().SetCheckTarget(nullptr);
    if (m_CheckSdl) SDL_DestroyRenderer(m_CheckSdl);
    if (m_Check) SDL_FreeSurface(m_Check);
  }

  // The profile and first scene the replay is written for: a solution (and
  // the achievement list) after the solutions before it, played undrawn, on
  // one profile, each from the welcome screen as after a restart; a lost
  // level from its own scene.
  void Prepare(const std::string& name) {
    std::smatch m;
    if (std::regex_match(name, m, std::regex("(Level[0-9]+)-[a-z]+"))) {
      m_Host.engine().LoadScene(m[1].str());
      return;
    }
    int before = 13;
    if (std::regex_match(name, m, std::regex("Level([0-9]+)")))
      before = std::stoi(m[1]) - 1;
    else
      ASSERT_EQ(name, "Achievements") << "a replay this test does not know how to start";
    engine::Renderer& renderer = m_Frame.renderer();
    SDL_Renderer* target = renderer.target();
    renderer.SetTarget(nullptr);
    for (int level = 1; level <= before; ++level) {
      Restart();
      ASSERT_EQ(Play("Level" + std::to_string(level), false), "");
    }
    renderer.SetTarget(target);
    Restart();
  }
  void Restart() {
    Zarn::RaiseUIEvent(Zarn::ZRUIEvent::UIDestory, EXUIConfig::GameWinPanel);
    m_Host.engine().LoadScene("Welcome");
    m_Host.Step();
  }
  // Plays a replay to its end (a minute of game time at most); with `compare`
  // the two buffers are compared after every frame. Empty when it passed.
  std::string Play(const std::string& name, bool compare) {
    replay::ReplayRunner runner(m_Host.engine(),
                                replay::Replay::Load(std::string(ZARN_SOURCE_DIR) + "/replays/" + name + ".json"));
    for (int frame = 0; frame < 60 * 60 && runner.status() == replay::ReplayRunner::Status::Running; ++frame) {
      m_Host.Step();
      if (!compare) continue;
      ++m_Frames;
      const auto& stats = m_Frame.renderer().lastFrameStats();
      if (stats.areas == 0)
        ++m_Unchanged;
      else if (!stats.wholeFrame)
        ++m_Partial;
      Difference d = Compare(m_Frame.surface(), m_Check);
      if (d.pixels != 0)
        return name + ": frame " + std::to_string(frame) + " in scene " + m_Host.engine().activeScene().name() + ": " +
               std::to_string(d.pixels) + " pixels differ, the first at (" + std::to_string(d.x) + ", " +
               std::to_string(d.y) + "); " + std::to_string(stats.areas) + " rectangles drawn";
    }
    if (runner.status() == replay::ReplayRunner::Status::Passed) return "";
    return name + ": " +
           (runner.status() == replay::ReplayRunner::Status::Running ? "did not finish" : runner.failure());
  }

  int m_Frames = 0, m_Partial = 0, m_Unchanged = 0;
  static constexpr int kWidth = 640, kHeight = 1136;
  TestHost m_Host{{.assetRoot = std::string(ZARN_SOURCE_DIR) + "/assets", .width = kWidth, .height = kHeight}};
  testing_support::HeadlessFrame m_Frame{m_Host.engine(), kWidth, kHeight};
  SDL_Surface* m_Check = nullptr;
  SDL_Renderer* m_CheckSdl = nullptr;
};

TEST_P(RetainedDrawing, EveryFrameOfTheReplayEqualsTheWholeFrameDrawnAgain) {
  Prepare(GetParam());
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(Play(GetParam(), true), "");
  // The replay went through frames drawn in part and frames left as they were.
  EXPECT_GT(m_Partial, 0) << m_Frames << " frames";
  EXPECT_GT(m_Unchanged, 0) << m_Frames << " frames";
}

INSTANTIATE_TEST_SUITE_P(ShippedReplays, RetainedDrawing, ::testing::ValuesIn(ShippedReplays()),
                         [](const ::testing::TestParamInfo<std::string>& param) {
                           std::string n = param.param;
                           std::replace(n.begin(), n.end(), '-', '_');
                           return n;
                         });

}  // namespace
