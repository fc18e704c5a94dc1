// Replays: the file format's checks and a run through taps, waits and
// expectations in a small scene.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/type_registry.h"
#include "engine/ui/event_interfaces.h"
#include "game/replay/Replay.h"
#include "support/test_host.h"

using testing_support::TestHost;

namespace {

// Hides its object when tapped.
class HideOnClick : public engine::Component, public engine::IPointerClickHandler {
 public:
  void OnPointerClick(engine::PointerEventData&) override { gameObject().SetActive(false); }
};

constexpr const char* kScene = R"({"objects": [
  {"name": "cam", "tag": "MainCamera", "transform": {"position": [0, 0, -10]},
   "components": [{"type": "Camera", "orthographicSize": 5.68}, {"type": "Physics2DRaycaster"}]},
  {"name": "Events", "components": [{"type": "EventSystem"}, {"type": "PointerInputModule"}]},
  {"name": "Lamp", "transform": {"position": [1, 1]},
   "components": [{"type": "BoxCollider2D", "size": [1, 1]}, {"type": "HideOnClick"}]}
]})";

struct ReplayTest : ::testing::Test {
  void SetUp() override {
    engine::TypeRegistry::Global().Register<HideOnClick, engine::Component>("HideOnClick");
    host.LoadObjects(kScene);
    host.Step();
  }
  replay::ReplayRunner& Run(const char* json, int frames) {
    runner = std::make_unique<replay::ReplayRunner>(host.engine(),
                                                    replay::Replay::Parse(nlohmann::json::parse(json), "test.json"));
    for (int i = 0; i < frames && runner->status() == replay::ReplayRunner::Status::Running; ++i) host.Step();
    return *runner;
  }
  TestHost host;
  std::unique_ptr<replay::ReplayRunner> runner;
};

TEST_F(ReplayTest, TapsWaitsAndExpectationsPass) {
  auto& r = Run(R"({"steps": [
      {"expect": {"active": "Lamp"}},
      {"tap": "Lamp"},
      {"expect": {"inactive": "Lamp"}},
      {"wait": {"seconds": 0.5}},
      {"expect": {"scene": ""}}]})",
                200);
  EXPECT_EQ(r.status(), replay::ReplayRunner::Status::Passed) << r.failure();
}

TEST_F(ReplayTest, FailedExpectationNamesTheStepAndWhatWasFound) {
  auto& r = Run(R"({"steps": [{"tap": [5, 5]}, {"expect": {"inactive": "Lamp", "within": 0.2}}]})", 100);
  EXPECT_EQ(r.status(), replay::ReplayRunner::Status::Failed);
  EXPECT_NE(r.failure().find("test.json: step 2"), std::string::npos) << r.failure();
  EXPECT_NE(r.failure().find("it is active"), std::string::npos) << r.failure();
}

TEST(ReplayFormat, BadFilesAreRefusedWithTheStep) {
  struct Case {
    const char* json;
    const char* problem;
  };
  const Case cases[] = {
      {R"({"steps": 3})", "\"steps\" array"},
      {R"({"steps": [{"jump": "x"}]})", "step 1: unknown step \"jump\""},
      {R"({"steps": [{"tap": 4}]})", "step 1: a target is"},
      {R"({"steps": [{"wait": {"minutes": 1}}]})", "step 1: \"wait\" is"},
      {R"({"steps": [{"wait": {"frames": 1}}, {"expect": {"glows": "x"}}]})", "step 2: \"expect\" needs"},
      {R"({"steps": [{"drag": {"from": "a"}}]})", "step 1: missing \"to\""},
  };
  for (const Case& c : cases) {
    try {
      replay::Replay::Parse(nlohmann::json::parse(c.json), "r.json");
      ADD_FAILURE() << c.json;
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.problem), std::string::npos) << e.what();
      EXPECT_EQ(std::string(e.what()).rfind("r.json", 0), 0u) << e.what();
    }
  }
}

}  // namespace
