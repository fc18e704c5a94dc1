// Replays: a run through taps, waits and expectations in a small scene,
// checks right after a scene change, and the refusal of bad and hostile
// files, each with the file and the step.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/core/type_registry.h"
#include "engine/ui/event_interfaces.h"
#include "game/replay/Replay.h"
#include "support/test_host.h"

using testing_support::TestHost;

namespace {

// Hides its object when tapped.
class HideOnClick : public engine::Component, public engine::IPointerClickHandler {
 public:
  // Makes a tap visible to a replay: the object turns inactive, which an expectation can then
  // check.
  void OnPointerClick(engine::PointerEventData&) override { gameObject().SetActive(false); }
};

// Loads the scene "Next" when tapped.
class LoadNextOnClick : public engine::Component, public engine::IPointerClickHandler {
 public:
  // The name matches the asset Scenes/Next.scene.json that SetUp writes.
  void OnPointerClick(engine::PointerEventData&) override { engine::Engine::Current().LoadScene("Next"); }
};

// Shows its first child when it starts.
class ShowChildOnStart : public engine::Component {
 public:
  // The object must have a child, as the result of GetChild is used directly. The child is off in
  // the scene data, so finding it active proves that OnStart has run.
  void OnStart() override { transform().GetChild(0)->gameObject().SetActive(true); }
};

// What a tap needs to arrive: a main camera with a raycaster, an event system with a pointer
// module, and colliders to hit. The two unit boxes are centred at (1, 1) and (-1, -1) and do not
// overlap, so a tap on one cannot reach the other.
constexpr const char* kScene = R"({"objects": [
  {"name": "cam", "tag": "MainCamera", "transform": {"position": [0, 0, -10]},
   "components": [{"type": "Camera", "orthographicSize": 5.68}, {"type": "Physics2DRaycaster"}]},
  {"name": "Events", "components": [{"type": "EventSystem"}, {"type": "PointerInputModule"}]},
  {"name": "Lamp", "transform": {"position": [1, 1]},
   "components": [{"type": "BoxCollider2D", "size": [1, 1]}, {"type": "HideOnClick"}]},
  {"name": "Exit", "transform": {"position": [-1, -1]},
   "components": [{"type": "BoxCollider2D", "size": [1, 1]}, {"type": "LoadNextOnClick"}]}
]})";

// The scene the exit leads to: what its components do when they start.
constexpr const char* kNextScene = R"({"objects": [
  {"name": "Door", "components": [{"type": "StateMachine", "name": "Lock", "states": [{"name": "Shut"}]}]},
  {"name": "Sign", "components": [{"type": "ShowChildOnStart"}],
   "children": [{"name": "Banner", "active": false}]}
]})";

struct ReplayTest : ::testing::Test {
  // The components are registered before the scene is loaded, because the JSON names them by type.
  // The Next scene is written up front so that it is there when a tap on Exit asks for it.
  void SetUp() override {
    auto& r = engine::TypeRegistry::Global();
    r.Register<HideOnClick, engine::Component>("HideOnClick");
    r.Register<LoadNextOnClick, engine::Component>("LoadNextOnClick");
    r.Register<ShowChildOnStart, engine::Component>("ShowChildOnStart");
    host.WriteAsset("Scenes/Next.scene.json", kNextScene);
    host.LoadObjects(kScene);
    host.Step();
  }
  // Nothing here advances the runner directly: it moves along with the host's frames. If the
  // frames run out first, the status is still Running, so a test expecting Passed or Failed fails
  // instead of hanging. The reference holds until the next call, which replaces the runner.
  replay::ReplayRunner& Run(const char* json, int frames) {
    runner = std::make_unique<replay::ReplayRunner>(host.engine(),
                                                    replay::Replay::Parse(nlohmann::json::parse(json), "test.json"));
    for (int i = 0; i < frames && runner->status() == replay::ReplayRunner::Status::Running; ++i) host.Step();
    return *runner;
  }
  // Declared before the runner, so it is destroyed after it. The runner is built on this host's
  // engine and must not outlive it.
  TestHost host;
  std::unique_ptr<replay::ReplayRunner> runner;
};

TEST_F(ReplayTest, TapsWaitsAndExpectationsPass) {
  // The half-second wait takes about 30 frames, so 200 leave ample room. A wait of 0 frames is
  // valid and must not stall the run.
  auto& r = Run(R"({"steps": [
      {"expect": {"active": "Lamp"}},
      {"tap": "Lamp"},
      {"expect": {"inactive": "Lamp"}},
      {"wait": {"seconds": 0.5}},
      {"wait": {"frames": 0}},
      {"expect": {"scene": ""}}]})",
                200);
  EXPECT_EQ(r.status(), replay::ReplayRunner::Status::Passed) << r.failure();
}

TEST_F(ReplayTest, FailedExpectationNamesTheStepAndWhatWasFound) {
  // The tap goes to a point and leaves Lamp on, so the second step waits 0.2 seconds, about 12
  // frames, and then fails. Steps are counted from 1 in messages, and the text also says what was
  // found.
  auto& r = Run(R"({"steps": [{"tap": [5, 5]}, {"expect": {"inactive": "Lamp", "within": 0.2}}]})", 100);
  EXPECT_EQ(r.status(), replay::ReplayRunner::Status::Failed);
  EXPECT_NE(r.failure().find("test.json: step 2"), std::string::npos) << r.failure();
  EXPECT_NE(r.failure().find("it is active"), std::string::npos) << r.failure();
}

// Regression: checks ran before the frame's starts, so right after a scene
// change the new scene's machines had no state and its start-up had not run.
TEST_F(ReplayTest, ChecksRightAfterASceneChangeSeeItsObjectsStarted) {
  // There is no wait after the tap on purpose. Shut is entered and Banner shown only once the new
  // objects have started, so checks made too early in the frame would not find them. Sign/Banner
  // is a path from parent to child.
  auto& r = Run(R"({"steps": [
      {"tap": "Exit"},
      {"expect": {"scene": "Next"}},
      {"expect": {"state": {"object": "Door", "is": "Shut"}}},
      {"expect": {"active": "Sign/Banner"}}]})",
                100);
  EXPECT_EQ(r.status(), replay::ReplayRunner::Status::Passed) << r.failure();
}

// A replay file of `steps` (text) under a name of its own.
std::string WriteReplay(const std::string& name, const std::string& text) {
  // The process id keeps test processes that run side by side from writing to the same file.
  const auto path = std::filesystem::temp_directory_path() / ("zarn-replay-" + std::to_string(::getpid()) + "-" + name);
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // the path is handed to a reader. Binary mode keeps the text byte for byte.
  std::ofstream(path, std::ios::binary) << text;
  return path.string();
}

// Balanced brackets, such as [[]] for 2, so the depth is the one thing wrong with the value.
std::string Deep(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST(ReplayFormat, BadAndHostileFilesAreRefusedNamingTheFileAndTheStep) {
  struct Case {
    const char* what;
    // The whole content of the file, which may be broken JSON, so it is written as text and not
    // built as a tree.
    std::string text;
    const char* where;  // after the file's path
    const char* problem;
  };
  // A valid step with its trailing comma. Put in front of a bad step it moves that one to step 2,
  // or to step 3 when used twice, which shows that steps are really counted.
  const std::string wait = R"({"wait": {"frames": 1}}, )";
  // Number cases sit past different limits. 1e10 is whole but too large for 32 bits,
  // 18446744073709551615 is the largest unsigned 64-bit value and would turn into -1 if cast to
  // signed, and 1e39 fits a double but not a float. They must be refused before any narrowing.
  // Faults outside a step have an empty place, so their message goes from the path straight to the
  // problem.
  const Case cases[] = {
      {"no steps", R"({"steps": 3})", "", "\"steps\" array"},
      {"unknown key", R"({"steps": [], "author": "x"})", "", "unknown key \"author\""},
      {"name not text", R"({"name": 5, "steps": []})", "", "\"name\" must be a text, not 5"},
      {"unknown step", R"({"steps": [{"jump": "x"}]})", ": step 1", "unknown step \"jump\""},
      {"two kinds", "{\"steps\": [" + wait + R"({"tap": "Door", "wait": {"frames": 2}}]})", ": step 2",
       "not both \"tap\" and \"wait\""},
      {"only a device", R"({"steps": [{"device": "mouse"}]})", ": step 1", "a step needs one of"},
      {"device on a wait", R"({"steps": [{"wait": {"frames": 1}, "device": "mouse"}]})", ": step 1",
       "input steps only"},
      {"bad target", R"({"steps": [{"tap": 4}]})", ": step 1", "a target is"},
      {"point out of range", R"({"steps": [{"tap": [1e300, 0]}]})", ": step 1", "out of range"},
      {"release of false", R"({"steps": [{"release": false}]})", ": step 1", "{\"release\": true}"},
      {"wait of minutes", R"({"steps": [{"wait": {"minutes": 1}}]})", ": step 1", "\"wait\" is"},
      {"wait of both", R"({"steps": [{"wait": {"frames": 1, "seconds": 1}}]})", ": step 1", "\"wait\" is"},
      {"negative frames", "{\"steps\": [" + wait + R"({"wait": {"frames": -3}}]})", ": step 2",
       "\"frames\" must be at least 0, not -3"},
      {"fractional frames", R"({"steps": [{"wait": {"frames": 2.5}}]})", ": step 1",
       "\"frames\" must be a whole number, not 2.5"},
      {"frames beyond range", R"({"steps": [{"wait": {"frames": 1e10}}]})", ": step 1", "beyond the range of frames"},
      {"frames beyond 64 bits", R"({"steps": [{"wait": {"frames": 18446744073709551615}}]})", ": step 1",
       "beyond the range of frames"},
      {"frames as text", R"({"steps": [{"wait": {"frames": "10"}}]})", ": step 1", "must be a whole number"},
      {"drag of no frames", R"({"steps": [{"drag": {"from": "a", "to": "b", "frames": 0}}]})", ": step 1",
       "\"frames\" must be at least 1"},
      {"drag without end", R"({"steps": [{"drag": {"from": "a"}}]})", ": step 1", "missing \"to\""},
      {"drag with extra", R"({"steps": [{"drag": {"from": "a", "to": "b", "speed": 2}}]})", ": step 1",
       "unknown key \"speed\""},
      {"negative seconds", R"({"steps": [{"wait": {"seconds": -1}}]})", ": step 1", "must be 0 or more"},
      {"seconds beyond range", R"({"steps": [{"wait": {"seconds": 1e300}}]})", ": step 1",
       "beyond the range of seconds"},
      {"within beyond range", R"({"steps": [{"expect": {"scene": "A", "within": 1e39}}]})", ": step 1",
       "beyond the range of seconds"},
      {"unknown check", "{\"steps\": [" + wait + R"({"expect": {"glows": "x"}}]})", ": step 2",
       "\"expect\" needs"},
      {"two checks", R"({"steps": [{"expect": {"active": "A", "won": "1"}}]})", ": step 1",
       "not both \"active\" and \"won\""},
      {"check of a number", R"({"steps": [{"expect": {"active": 5}}]})", ": step 1",
       "\"active\" must be a non-empty text"},
      {"state with extra", R"({"steps": [{"expect": {"state": {"object": "A", "is": "B", "was": "C"}}}]})",
       ": step 1", "unknown key \"was\""},
      {"step nested deep", "{\"steps\": [" + wait + wait + R"({"tap": )" + Deep(100000) + "}]}", ": step 3",
       "nesting deeper than 256 levels"},
      {"replay nested deep", R"({"name": )" + Deep(100000) + R"(, "steps": []})", "",
       "nesting deeper than 256 levels"},
      {"not JSON", R"({"steps": [{"tap": "A"})", "", "malformed JSON"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = WriteReplay("bad.json", c.text);
    try {
      // Load must throw a std::runtime_error. The JSON library's own exceptions are not of that
      // type, so one that got through unconverted would miss the catch and fail the test.
      replay::Replay::Load(path);
      ADD_FAILURE() << "loaded";
    } catch (const std::runtime_error& e) {
      const std::string m = e.what();
      // Searching backwards from position 0 can match only at the start, so this checks that the
      // message begins with the path and the step.
      EXPECT_EQ(m.rfind(path + c.where + ": ", 0), 0u) << m;
      EXPECT_NE(m.find(c.problem), std::string::npos) << m;
    }
    // Reached whether or not Load threw, so the next case starts without the old file.
    std::filesystem::remove(path);
  }
}

// Trees built in code have not met the file parser's depth check.
TEST(ReplayFormat, ValuesBuiltInCodeTooDeepAreRefusedWithoutRecursing) {
  struct Case {
    // The pointer counts from 0 while messages count from 1, so /steps/1/tap is reported as step
    // 2.
    const char* at;  // JSON pointer of the value made deep
    // The complete message, compared for equality. The deep value is not quoted in it, unlike the
    // 5 in the file case, since printing it would itself mean descending all the levels.
    const char* message;
  };
  const Case cases[] = {
      {"/steps/1/tap", "coded.json: step 2: nested deeper than 256 levels"},
      {"/name", "coded.json: \"name\" must be a text, not (nested too deep to show)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.at);
    // Valid apart from the null tap, which the first case overwrites. In the second case the name
    // is replaced, and it is the name that gets reported.
    nlohmann::json replay = nlohmann::json::parse(R"({"name": "r", "steps": [{"wait": {"frames": 1}}, {"tap": null}]})");
    nlohmann::json* at = &replay[nlohmann::json::json_pointer(c.at)];
    // Each pass replaces the current value with an array holding one null and then steps into that
    // null, so 100000 levels are built with a plain loop and no recursion.
    for (int i = 0; i < 100000; ++i) {
      *at = nlohmann::json::array({nullptr});
      // The pointer stays good because the array just left is not resized afterwards.
      at = &(*at)[0];
    }
    try {
      replay::Replay::Parse(replay, "coded.json");
      ADD_FAILURE() << "parsed";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
}

}  // namespace
