// The random-input soak: the shipped game, booted as the executable boots
// it, takes random taps, drags, holds, waits and multi-finger touches in
// every shipped scene (the four screens and every level of the level table)
// from a fresh profile and from one with everything unlocked. A run fails on
// a crash or a sanitizer report (the process dies, with the input printed),
// on an error in the log, and on a frame whose update and render take more
// than 50 ms (wall time, or the main thread's own time where the machine
// held it up; loading frames aside).
//
//   ZARN_SOAK_FRAMES=N   frames per scene (default 2400)
//   ZARN_SOAK_SEED=N     the base seed (default 1; "random" draws one)
//   ZARN_SOAK_INPUT=F    play the input file F (written by a failed run)
//                        instead of drawing: the case "SoakInput.PlaysTheFile"
//   ZARN_SOAK_OUT=D      where input files are written (default: the temp folder)
//
// See docs/architecture.md (Testing) for what counts as a failure.

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "data/EXUserDataManager.h"
#include "data/UserData.h"
#include "data/ZRSaveData.h"
#include "engine/core/application.h"
#include "engine/core/json_text.h"
#include "engine/core/random.h"
#include "engine/core/type_registry.h"
#include "engine/core/sanitizer.h"
#include "engine/physics/physics2d.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_interfaces.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scripted_input.h"
#include "framework/ZRDirector.h"
#include "game/flow/Launch.h"
#include "game/flow/LevelManager.h"
#include "soak/soak_input.h"
#include "support/headless_frame.h"
#include "support/test_host.h"

#if ZARN_ADDRESS_SANITIZER
#include <sanitizer/common_interface_defs.h>

// The undefined-behaviour checker ends the process without the death
// callback; aborting instead lets the SIGABRT handler print the soak's note.
extern "C" const char* __ubsan_default_options() { return "print_stacktrace=1:abort_on_error=1"; }
#endif

namespace {

namespace fs = std::filesystem;

constexpr double kFrameBudgetMs = 50.0;
constexpr int kDefaultFrames = 2400;
constexpr std::uint32_t kDefaultSeed = 1;

// ---- what a crash prints --------------------------------------------------
// A crash or a sanitizer report ends the process; the note, kept up to date
// as the run goes, is what it prints last: the seed, the scene, the gesture
// being played and the input file that plays the run again.
char g_CrashNote[8192] = "";

void PrintCrashNote() {
  if (g_CrashNote[0] == '\0') return;
  ssize_t ignored = ::write(STDERR_FILENO, g_CrashNote, std::strlen(g_CrashNote));
  (void)ignored;
}

extern "C" void OnFatalSignal(int sig) {
  PrintCrashNote();
  ::signal(sig, SIG_DFL);
  ::raise(sig);
}

void InstallCrashNote() {
  static const bool installed = [] {
    for (int sig : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL}) ::signal(sig, OnFatalSignal);
#if ZARN_ADDRESS_SANITIZER
    __sanitizer_set_death_callback(PrintCrashNote);
#endif
    return true;
  }();
  (void)installed;
}

// ---- the cases -------------------------------------------------------------

struct SoakCase {
  std::string scene;    // the scene's name
  std::string levelId;  // a level's ID in the level table; empty for the screens
  std::string profile;  // "fresh" or "unlocked"
};

void PrintTo(const SoakCase& c, std::ostream* os) { *os << c.scene << " (" << c.profile << " profile)"; }

struct LevelRow {
  std::string id, scene;
};

nlohmann::json ShippedTable(const char* name) {
  std::ifstream in(fs::path(ZARN_SOURCE_DIR) / "assets/Configs" / name);
  std::stringstream text;
  text << in.rdbuf();
  return engine::ParseJsonText(text.str());
}

std::vector<LevelRow> LevelTable() {
  std::vector<LevelRow> rows;
  for (const auto& row : ShippedTable("LevelCfg.json")) rows.push_back({row.at("ID"), row.at("Path")});
  return rows;
}

std::vector<SoakCase> AllCases() {
  std::vector<SoakCase> cases;
  for (const char* profile : {"fresh", "unlocked"}) {
    for (const char* screen : {"Welcome", "StartAnim", "StageScene", "AchievementScene"})
      cases.push_back({screen, "", profile});
    for (const LevelRow& level : LevelTable()) cases.push_back({level.scene, level.id, profile});
  }
  return cases;
}

std::string LevelIdOf(const std::string& scene) {
  for (const LevelRow& level : LevelTable())
    if (level.scene == scene) return level.id;
  return "";
}

int FramesPerScene() {
  const char* v = std::getenv("ZARN_SOAK_FRAMES");
  if (!v || !*v) return kDefaultFrames;
  char* end = nullptr;
  long n = std::strtol(v, &end, 10);
  if (*end != '\0' || n < 1 || n > 100'000'000) throw std::runtime_error("ZARN_SOAK_FRAMES must be a whole number from 1");
  return static_cast<int>(n);
}

std::uint32_t BaseSeed() {
  const char* v = std::getenv("ZARN_SOAK_SEED");
  if (!v || !*v) return kDefaultSeed;
  if (std::string_view(v) == "random") return engine::Random::SystemSeed();
  char* end = nullptr;
  unsigned long long n = std::strtoull(v, &end, 10);
  if (*end != '\0' || n > 0xffffffffULL) throw std::runtime_error("ZARN_SOAK_SEED must be a number from 0 to 4294967295 or \"random\"");
  return static_cast<std::uint32_t>(n);
}

// Each case draws its own input, the same on every run of the same base seed.
std::uint32_t CaseSeed(std::uint32_t base, const SoakCase& c) {
  std::uint32_t h = 2166136261u ^ base;
  for (char ch : c.scene + "/" + c.profile) h = (h ^ static_cast<unsigned char>(ch)) * 16777619u;
  return h;
}

fs::path OutputFolder() {
  const char* v = std::getenv("ZARN_SOAK_OUT");
  fs::path dir = v && *v ? fs::path(v) : fs::temp_directory_path() / "zarn-soak";
  fs::create_directories(dir);
  return dir;
}

// The read calls this process has made (the kernel's count), or -1 where
// it is not known.
long ReadCalls() {
  int fd = ::open("/proc/self/io", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  char text[1024];
  ssize_t n = ::read(fd, text, sizeof text - 1);
  ::close(fd);
  if (n <= 0) return -1;
  text[n] = '\0';
  const char* at = std::strstr(text, "syscr:");
  return at ? std::strtol(at + 6, nullptr, 10) : -1;
}

// Times the machine, not the game, held the main thread up: it was taken
// off its core for another process (the machine is shared), or had to wait
// for pages of the program or its data to come back from the disk (a major
// page fault). Either makes the wall time of its frame say nothing.
long MachineHolds() {
  rusage u{};
  getrusage(RUSAGE_THREAD, &u);
  return u.ru_nivcsw + u.ru_majflt;
}

double ThreadMillis() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

// ---- one run ---------------------------------------------------------------

// Where the screen offers something to touch: the middle of every active
// object that takes pointer events (buttons, toggles, event triggers, drag
// sources) and of every active 2D collider (the level scripts' tappable and
// droppable objects), on the screen as ScriptedInput aims at named objects.
std::vector<engine::Vec2> TouchablePoints(engine::Engine& e) {
  std::vector<engine::Vec2> out;
  e.ForEachObject([&](engine::GameObject& go) {
    if (!go.activeInHierarchy() || go.IsBeingDestroyed()) return;
    auto* collider = go.GetComponent<engine::Collider2D>();
    bool touchable = collider != nullptr;
    for (const auto& c : go.components()) {
      if (dynamic_cast<engine::IPointerClickHandler*>(c.get()) || dynamic_cast<engine::IPointerDownHandler*>(c.get()) ||
          dynamic_cast<engine::IBeginDragHandler*>(c.get()))
        touchable = true;
    }
    if (!touchable) return;
    if (auto* rect = dynamic_cast<engine::RectTransform*>(&go.transform())) {
      engine::Vec3 corners[4];
      rect->GetWorldCorners(corners);
      const engine::Vec3 centre = (corners[0] + corners[2]) * 0.5f;
      auto* canvas = go.GetComponentInParent<engine::Canvas>();
      const engine::Camera* cam = canvas ? canvas->eventCamera() : nullptr;
      out.push_back(cam ? cam->WorldToScreenPoint(centre).xy() : centre.xy());
    } else if (const engine::Camera* cam = engine::Camera::main()) {
      engine::Vec3 world = go.transform().position();
      if (collider) world = engine::Vec3(collider->bounds().center(), world.z);
      out.push_back(cam->WorldToScreenPoint(world).xy());
    }
  });
  std::erase_if(out, [](engine::Vec2 p) { return !std::isfinite(p.x) || !std::isfinite(p.y); });
  return out;
}

// The profile of a player who has won every level and found every
// collectible, written before the game starts as a returning player's save.
void WriteUnlockedProfile() {
  UserData d;
  d.IsFirst = false;
  d.IsGuide = true;
  for (const LevelRow& level : LevelTable()) d.Levels[level.id] = UserLevelData{level.id, 2, true, true};
  for (const auto& row : ShippedTable("AchievementCfg.json")) d.Achievements.push_back(row.at("ID").get<std::int32_t>());
  Zarn::ZRSaveData& save = Zarn::ZRSaveData::SP();
  save.Init(engine::Application::identifier());
  ASSERT_TRUE(save.WriteData("UserData.zarn", ToJsonText(d)));
}

class SoakRun {
 public:
  // `replay` set: play its gestures and stop after the last; else draw
  // gestures from run.seed for `frames` frames.
  SoakRun(soak::Run run, int frames, bool replay)
      : m_Run(std::move(run)), m_Frames(frames), m_Replay(replay), m_Generator(m_Run.seed, m_Run.screen) {}

  void Play() {
    InstallCrashNote();
    engine::TypeRegistry& registry = engine::TypeRegistry::Global();
    Zarn::RegisterFrameworkTypes(registry);
    RegisterGameTypes(registry);
    testing_support::TestHostOptions options;
    options.assetRoot = fs::path(ZARN_SOURCE_DIR) / "assets";
    options.width = m_Run.screen.width;
    options.height = m_Run.screen.height;
    testing_support::TestHost host(options);
    m_Host = &host;
    // Frames are drawn as the executable draws them headless.
    testing_support::HeadlessFrame frame(host.engine(), m_Run.screen.width, m_Run.screen.height);
    engine::Engine& engine = host.engine();
    // A phone's screen: fingers, several at once. Otherwise the desktop's mouse.
    engine.input().SetTouchSupported(m_Run.screen.touch);
    // A file played again is never overwritten by its own run.
    m_File = OutputFolder() /
             fmt::format("{}-{}-{}{}.json", m_Run.scene, m_Run.profile, m_Run.seed, m_Replay ? "-again" : "");
    if (m_Run.profile == "unlocked") WriteUnlockedProfile();
    if (::testing::Test::HasFatalFailure()) return;
    engine::Random::Of(engine).Seed(m_Run.seed);

    // The executable's boot: the director, then the first scene.
    Zarn::ZRDirector::Initialize();
    Zarn::ZRDirector::SP()->LoadScene("Welcome");
    host.Step(5);
    ASSERT_EQ(host.log().Count(engine::LogLevel::Error), 0u) << "the game did not boot cleanly";
    Enter();
    if (::testing::Test::HasFailure()) return;
    m_LogSeen = host.log().Lines().size();

    // What measuring itself costs in read calls.
    const long r0 = ReadCalls();
    m_ReadCallsPerMeasure = ReadCalls() - r0;
    engine::ScriptedInput& input = engine.GetSystem<engine::ScriptedInput>();
    std::vector<soak::Gesture> toPlay = m_Replay ? m_Run.gestures : std::vector<soak::Gesture>{};
    if (m_Replay) m_Run.gestures.clear();
    std::size_t nextToPlay = 0;
    for (m_Frame = 0; m_Replay || m_Frame < m_Frames; ++m_Frame) {
      if (input.Idle()) {
        if (m_Replay && nextToPlay == toPlay.size()) break;
        m_Run.gestures.push_back(m_Replay ? toPlay[nextToPlay++] : m_Generator.Next(TouchablePoints(engine)));
        soak::Feed(input, m_Run.gestures.back());
        Note();
      }
      // The frame as the host runs it: scripted input, the input's frame, the
      // engine's frame (updates and render). A frame that completes a scene
      // load is not timed: loading is the player waiting for a new screen.
      const bool pending = engine.HasPendingSceneLoad();
      const engine::Scene* before = &engine.activeScene();
      const long reads0 = ReadCalls();
      const long held0 = MachineHolds();
      const double cpu0 = ThreadMillis();
      const auto wall0 = std::chrono::steady_clock::now();
      host.Step();
      const double cpu = ThreadMillis() - cpu0;
      const double wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wall0).count();
      // So is a frame that read files: it built a screen (a panel's first
      // showing) or drew a sprite for the first time from its file.
      const bool readFiles = ReadCalls() - reads0 > m_ReadCallsPerMeasure;
      const bool loadFrame = pending || &engine.activeScene() != before || readFiles;
      if (loadFrame && wall > m_SlowestLoad) m_SlowestLoad = wall;
      // The frame's wall time counts (a blocking write or a sleep is a stall
      // too) unless the machine held the thread up meanwhile; then only the
      // thread's own time does.
      const bool heldUp = MachineHolds() != held0;
      const double spent = heldUp ? cpu : wall;
      if (!loadFrame && spent > m_Slowest) {
        m_Slowest = spent;
        m_SlowestFrame = m_Frame;
      }
      if (!loadFrame && spent > kFrameBudgetMs)
        Fail(fmt::format("frame {} took {:.1f} ms of wall time ({:.1f} ms of the main thread's{}), more than {:.0f} ms{}",
                         m_Frame, wall, cpu, heldUp ? ", which counts: the machine held it up" : "", kFrameBudgetMs,
                         FrameLog()));
      CheckLog();
      if (::testing::Test::HasFailure()) break;
      // The soak stays in its scene: when the input has left it (a won level
      // went on, a button went home), the scene is entered again the same way.
      if (!engine.HasPendingSceneLoad() && engine.activeScene().name() != m_Run.scene) {
        ++m_Reentries;
        Enter();
        if (::testing::Test::HasFailure()) break;
      }
    }
    if (::testing::Test::HasFailure()) {
      WriteInput();
    } else {
      std::error_code ec;
      fs::remove(m_File, ec);
    }
    std::printf("soak: %s (%s profile, seed %u): %d frames, %zu gestures, entered again %d times; slowest frame %d "
                "(%.1f ms), slowest loading frame %.1f ms\n",
                m_Run.scene.c_str(), m_Run.profile.c_str(), m_Run.seed, m_Frame, m_Run.gestures.size(), m_Reentries,
                m_SlowestFrame, m_Slowest, m_SlowestLoad);
    // Warnings do not fail the run (a link opened, an ad not ready); they are
    // listed once each, for a look.
    std::set<std::string> warnings;
    for (const auto& line : host.log().Lines())
      if (line.level == engine::LogLevel::Warning) warnings.insert(line.text);
    for (const std::string& w : warnings) std::printf("soak: warning: %s\n", w.c_str());
    g_CrashNote[0] = '\0';
    m_Host = nullptr;
  }

 private:
  // Enters the scene the way the game does: a level through the level
  // manager (as its card on the stage select does), a screen through the
  // director.
  void Enter() {
    engine::Engine& engine = m_Host->engine();
    const std::string levelId = LevelIdOf(m_Run.scene);
    if (!levelId.empty()) {
      if (!LevelManager::SP()->CreateLevel(levelId)) return Fail("the level manager refused level " + levelId);
    } else {
      Zarn::ZRDirector::SP()->LoadScene(m_Run.scene);
    }
    for (int i = 0; i < 10 && (engine.HasPendingSceneLoad() || engine.activeScene().name() != m_Run.scene); ++i)
      m_Host->Step();
    if (engine.activeScene().name() != m_Run.scene)
      Fail("could not enter " + m_Run.scene + "; the active scene is " + engine.activeScene().name());
  }

  // What the frame wrote on the log, for a slow frame's message.
  std::string FrameLog() const {
    const auto lines = m_Host->log().Lines();
    std::string out;
    for (std::size_t i = m_LogSeen; i < lines.size(); ++i) out += "\n  the frame logged: " + lines[i].text;
    return out;
  }

  // Every error in the log fails the run: none is the answer to a player's
  // input. (Data faults, a failed scene or template load, a method called by
  // name that does not exist, a component's missing field, a failed save.)
  void CheckLog() {
    const auto lines = m_Host->log().Lines();
    for (; m_LogSeen < lines.size(); ++m_LogSeen) {
      if (lines[m_LogSeen].level == engine::LogLevel::Error)
        Fail(fmt::format("frame {}: the game logged an error: {}", m_Frame, lines[m_LogSeen].text));
    }
  }

  void Fail(const std::string& what) {
    const std::string gesture = m_Run.gestures.empty() ? "none yet" : soak::Describe(m_Run.gestures.back());
    ADD_FAILURE() << m_Run.scene << " (" << m_Run.profile << " profile, seed " << m_Run.seed << "): " << what
                  << "\n  while playing gesture " << m_Run.gestures.size() << ": " << gesture
                  << "\n  the input so far is in " << m_File.string() << "; play it again with\n    ZARN_SOAK_INPUT="
                  << m_File.string() << " <soak_tests> --gtest_filter=SoakInput.PlaysTheFile";
  }

  // Keeps the input file and the crash note up to date at each new gesture.
  void Note() {
    WriteInput();
    std::snprintf(g_CrashNote, sizeof g_CrashNote,
                  "\nsoak: the game died in %s (%s profile, seed %u) at about frame %d, playing gesture %zu: %s\n"
                  "soak: the input so far is in %s\n",
                  m_Run.scene.c_str(), m_Run.profile.c_str(), m_Run.seed, m_Frame, m_Run.gestures.size(),
                  soak::Describe(m_Run.gestures.back()).c_str(), m_File.c_str());
  }

  void WriteInput() {
    const fs::path temp = fs::path(m_File).concat(".tmp");
    {
      std::ofstream out(temp, std::ios::binary | std::ios::trunc);
      out << soak::ToJson(m_Run).dump(1) << '\n';
    }
    std::error_code ec;
    fs::rename(temp, m_File, ec);
  }

  soak::Run m_Run;
  int m_Frames;
  bool m_Replay;
  soak::Generator m_Generator;
  testing_support::TestHost* m_Host = nullptr;
  fs::path m_File;
  std::size_t m_LogSeen = 0;
  int m_Frame = 0;
  int m_Reentries = 0;
  double m_Slowest = 0;
  double m_SlowestLoad = 0;
  long m_ReadCallsPerMeasure = 0;
  int m_SlowestFrame = 0;
};

class Soak : public ::testing::TestWithParam<SoakCase> {};

TEST_P(Soak, RandomInputNeverCrashesLogsAnErrorOrStallsAFrame) {
  const SoakCase& c = GetParam();
  soak::Run run;
  run.scene = c.scene;
  run.profile = c.profile;
  run.seed = CaseSeed(BaseSeed(), c);
  // A fresh player on the desktop's mouse, a returning one on a phone's
  // touch screen with several fingers. The screen is a small phone's: the
  // test host draws in software, per pixel, which at the design size of
  // 640x1136 takes half of a sanitizer build's frame and would hide the
  // game's own time in the frame budget.
  run.screen = {320, 568, c.profile == "unlocked"};
  SoakRun(std::move(run), FramesPerScene(), /*replay=*/false).Play();
}

INSTANTIATE_TEST_SUITE_P(EveryScene, Soak, ::testing::ValuesIn(AllCases()), [](const auto& c) {
  return c.param.scene + "_" + c.param.profile;
});

// Plays an input file that a failed run wrote (ZARN_SOAK_INPUT).
TEST(SoakInput, PlaysTheFile) {
  const char* file = std::getenv("ZARN_SOAK_INPUT");
  if (!file || !*file) GTEST_SKIP() << "set ZARN_SOAK_INPUT to a soak input file";
  std::ifstream in(file, std::ios::binary);
  ASSERT_TRUE(in) << file << ": cannot be read";
  std::stringstream text;
  text << in.rdbuf();
  soak::Run run = soak::FromJson(engine::ParseJsonText(text.str()), file);
  SoakRun(std::move(run), 0, /*replay=*/true).Play();
}

}  // namespace
