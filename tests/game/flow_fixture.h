#pragma once
// The game booted by its own launch class on a private copy of the shipped
// resources (so that a test may add or replace scenes), with the flow types
// registered, helpers to open scenes, tap by name and record bus raises.

#include <gtest/gtest.h>

#include <any>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/core/type_registry.h"
#include "engine/ui/scripted_input.h"
#include "framework/ZRDirector.h"
#include "framework/ZREventManager.h"
#include "framework/ZRSchedule.h"
#include "game/flow/FlowTypes.h"
#include "game/flow/Launch.h"
#include "support/bus_record.h"
#include "support/test_host.h"

namespace flow_testing {

namespace fs = std::filesystem;

inline fs::path CopyOfShippedAssets() {
  static std::atomic<int> counter{0};
  fs::path root =
      fs::temp_directory_path() / ("zarn-flow-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
  fs::remove_all(root);
  fs::copy(fs::path(ZARN_SOURCE_DIR) / "assets", root, fs::copy_options::recursive);
  return root;
}

inline testing_support::TestHostOptions FlowScreen(int w = 640, int h = 1136) {
  testing_support::TestHostOptions o;
  o.assetRoot = CopyOfShippedAssets();
  o.width = w;
  o.height = h;
  return o;
}

constexpr const char* kCamera =
    R"({"name": "Main Camera", "tag": "MainCamera", "transform": {"position": [0, 1, -10]}, "components": [{"type": "Camera"}]})";

class FlowTest : public ::testing::Test {
 protected:
  explicit FlowTest(testing_support::TestHostOptions o = FlowScreen()) : host(std::move(o)) {
    auto& r = engine::TypeRegistry::Global();
    Zarn::RegisterFrameworkTypes(r);
    RegisterGameTypes(r);
    RegisterFlowTypes(r);
  }
  ~FlowTest() override {
    Zarn::ZREventManager::SetSP(nullptr);
    Zarn::ZRSchedule::SetSP(nullptr);
    std::error_code ec;
    fs::remove_all(host.assetRoot(), ec);
  }
  void Boot() { Zarn::ZRDirector::Initialize(); }

  engine::ScriptedInput& script() { return host.engine().GetSystem<engine::ScriptedInput>(); }
  void Frames(int n) { script().StepFrames(n, host.dt()); }
  void Open(const std::string& scene, int frames = 3) {
    Zarn::ZRDirector::SP()->LoadScene(scene);
    Frames(frames);
  }
  void Tap(const std::string& name, int frames = 4) {
    script().Tap(engine::ScriptedInput::Named(name), engine::ScriptedInput::Device::Mouse);
    Frames(frames);
  }
  std::string ActiveScene() { return host.engine().activeScene().name(); }
  // A level scene of the camera and `objects` (JSON objects, comma-separated).
  void WriteScene(const std::string& name, const std::string& objects) {
    host.WriteAsset("Scenes/" + name + ".scene.json",
                    std::string(R"({"objects": [)") + kCamera + (objects.empty() ? "" : ",") + objects + "]}");
  }

  // Every raise of the tags from now on, as "tag(arg,...)" with integer and
  // bool arguments.
  void Record(const std::vector<std::string>& tags) { testing_support::RecordRaises(tags, events, this); }

  testing_support::TestHost host;
  std::vector<std::string> events;
};

}  // namespace flow_testing
