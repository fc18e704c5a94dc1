// The director's per-frame loop as the rest of the framework meets it: the
// bus forgets removed registrations every frame, before the scheduler runs,
// and finished sounds are collected without anyone asking.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/ZRAudioManager.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/test_wav.h"
#include "engine/render/render_types.h"
#include "framework/ZRDirector.h"
#include "framework/ZREventManager.h"
#include "framework/ZRLaunchApp.h"
#include "framework/ZRSchedule.h"
#include "support/test_host.h"

using namespace engine;
using namespace Zarn;
using testing_support::TestHost;

namespace {

class IdleFrameLaunch : public ZRLaunchApp {
 public:
  void StartUp() override {}
};

// A plain owner of bus registrations, as screen controllers are.
struct Owner {};

constexpr const char* kTag = "FrameTest_Tag";

// A handler that notes `name` in `out` when it runs.
ZREventHandler Handler(std::vector<std::string>& out, std::string name) {
  return ZREventHandler::FromCallable(
      [&out, name](const std::string&, std::span<const std::any>) { out.push_back(name); });
}

class DirectorFrameTest : public ::testing::Test {
 protected:
  DirectorFrameTest() {
    auto& r = TypeRegistry::Global();
    RegisterRenderTypes(r);
    RegisterFrameworkTypes(r);
    r.Register<IdleFrameLaunch>("IdleFrameLaunch", "FrameTests");
    host.WriteAsset("ZREngineConfig.json", R"({"m_AssemblyName": "FrameTests", "m_LaunchClassName": "IdleFrameLaunch"})");
    ZRDirector::Initialize();
  }
  ~DirectorFrameTest() override {
    ZREventManager::SetSP(nullptr);
    ZRSchedule::SetSP(nullptr);
  }
  TestHost host;
};

TEST_F(DirectorFrameTest, RemovedRegistrationsAreForgottenEveryFrameWithoutAnyoneAsking) {
  Owner owner;
  std::vector<std::string> heard;
  ZREventManager& bus = *ZREventManager::SP();
  // Twice: the purge is no one-off of the first frame.
  for (const char* round : {"first", "second"}) {
    SCOPED_TRACE(round);
    bus.AddEvent(kTag, Handler(heard, "old"), &owner);
    host.Step();
    bus.RemoveEvent(kTag, &owner);
    EXPECT_TRUE(bus.HasTarget(&owner)) << "removal is only marked until the frame's end";
    host.Step();
    EXPECT_FALSE(bus.HasTarget(&owner));
    ASSERT_NE(bus.TagList(kTag), nullptr);
    EXPECT_TRUE(bus.TagList(kTag)->empty());
    // Registered again after the purge: the new handler is the one that runs.
    heard.clear();
    bus.AddEvent(kTag, Handler(heard, "new"), &owner);
    bus.ExecuteEvent(kTag);
    EXPECT_EQ(heard, std::vector<std::string>{"new"});
    bus.RemoveEvent(kTag, &owner);
    host.Step();
  }
}

// Removes the owner's registration in the frame's ordinary update.
class Unsubscriber : public Component {
 public:
  void Update(float) override {
    if (armed) ZREventManager::SP()->RemoveEvent(kTag, owner);
    armed = false;
  }
  const Owner* owner = nullptr;
  bool armed = false;
};

// A scheduler entry that subscribes the owner again, as a screen re-opened
// by a scheduled step would, and raises the event at once.
struct Resubscriber {
  std::vector<std::string>* heard = nullptr;
  const Owner* owner = nullptr;
  bool armed = false;
  bool ownerStillKnown = true;  // when the entry ran
  void OnTick(float) {
    if (!armed) return;
    armed = false;
    ownerStillKnown = ZREventManager::SP()->HasTarget(owner);
    ZREventManager::SP()->AddEvent(kTag, Handler(*heard, "new"), owner);
    ZREventManager::SP()->ExecuteEvent(kTag);
  }
};

TEST_F(DirectorFrameTest, TheScheduledStepsOfAFrameSeeTheRemovalsOfItsUpdatesAlreadyPurged) {
  Owner owner;
  std::vector<std::string> heard;
  ZREventManager::SP()->AddEvent(kTag, Handler(heard, "old"), &owner);
  auto& unsub = GameObject::Create("Unsubscriber")->AddComponent<Unsubscriber>();
  unsub.owner = &owner;
  Resubscriber resub{&heard, &owner};
  ZRSchedule::SP()->AddScheduleEntry(ZRLoopHandler(&resub, &Resubscriber::OnTick), &resub, false);
  host.Step();
  ASSERT_TRUE(heard.empty());

  // One frame: the update removes, the scheduler subscribes anew and raises.
  unsub.armed = true;
  resub.armed = true;
  host.Step();
  EXPECT_FALSE(resub.ownerStillKnown) << "the scheduler ran before the purge";
  // Had the purge not run first, the new subscription would have revived the
  // old, removed handler instead.
  EXPECT_EQ(heard, std::vector<std::string>{"new"});
  heard.clear();
  ZREventManager::SP()->ExecuteEvent(kTag);
  EXPECT_EQ(heard, std::vector<std::string>{"new"});
  ZRSchedule::SP()->RemoveSchedule(ZRLoopHandler(&resub, &Resubscriber::OnTick), &resub);
  ZREventManager::SP()->RemoveAllEvent(&owner);
  host.Step();
}

TEST_F(DirectorFrameTest, FinishedSoundsLeaveTheRootObjectByThemselves) {
  host.WriteAsset("Sounds/blip.wav", testing_support::MakeWav({.seconds = 0.1f}));
  host.WriteAsset("Sounds/hum.wav", testing_support::MakeWav({.seconds = 0.1f}));
  GameObject* root = GameObject::Find("ZRDirectorGo");
  ASSERT_NE(root, nullptr);
  auto sources = [root] {
    std::vector<AudioSource*> out;
    root->GetComponents(out);
    return out.size();
  };
  const std::size_t before = sources();
  ZRAudioManager::SP()->PlaySound("blip", false);
  ZRAudioManager::SP()->PlaySound("hum", true);
  EXPECT_EQ(sources(), before + 2);
  host.StepSeconds(0.5f);
  // The one-shot has played out and gone; the loop plays on.
  EXPECT_EQ(sources(), before + 1);
  ASSERT_NE(ZRAudioManager::SP()->Lists(), nullptr);
  EXPECT_FALSE(ZRAudioManager::SP()->Lists()->Next) << "only the loop is left";
  ZRAudioManager::SP()->StopSound("hum");
  host.Step(2);
  EXPECT_EQ(sources(), before);
  EXPECT_EQ(ZRAudioManager::SP()->Lists(), nullptr);
}

}  // namespace
