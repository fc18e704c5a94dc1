// Animator: sampling of key frames, loop and clamp, speed, playing at a
// normalised time, zero-step evaluation, freezing when disabled, held sprite
// and active keys, animation events, and refusal of bad clips.

#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "engine/render/sprite_renderer.h"
#include "support/test_host.h"

using namespace engine;
using testing_support::TestHost;

namespace {

class AnimProbe : public Component {
 public:
  std::vector<std::string> calls;
  void Hit(int n) { calls.push_back("Hit " + std::to_string(n)); }
  void End() { calls.push_back("End"); }
};

constexpr const char* kMoveClip = R"({"length": 1, "curves": [
    {"property": "position", "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [10, 20, 0]}]},
    {"path": "Body", "property": "scale.x", "keys": [{"time": 0.5, "value": 1}, {"time": 1, "value": 3}]}],
  "events": [{"time": 0.5, "function": "Hit", "argument": 7}, {"time": 1, "function": "End"}]})";

constexpr const char* kController = R"({"layers": [{"name": "Base", "defaultState": "Move", "states": [
    {"name": "Move", "clip": "Anim/Move"},
    {"name": "MoveLoop", "clip": "Anim/Move", "loop": true},
    {"name": "Fast", "clip": "Anim/Move", "speed": 2}]}]})";

struct AnimatorTest : ::testing::Test {
  TestHost host{{.dt = 0.25f}};
  GameObject* go = nullptr;
  Animator* anim = nullptr;
  AnimProbe* probe = nullptr;

  AnimatorTest() {
    auto& r = TypeRegistry::Global();
    RegisterAnimTypes(r);
    r.Register<AnimProbe, Component>("AnimProbe").Method("Hit", &AnimProbe::Hit).Method("End", &AnimProbe::End);
    RegisterAnimResources(host.engine().resources());
    host.WriteAsset("Anim/Move.anim.json", kMoveClip);
    host.WriteAsset("Anim/Ctrl.controller.json", kController);
    auto objs = host.LoadObjects(R"({"objects": [{"name": "Mover", "components": [
        {"type": "AnimProbe"}, {"type": "Animator", "controller": "Anim/Ctrl"}],
        "children": [{"name": "Body"}]}]})");
    go = objs[0];
    anim = go->GetComponent<Animator>();
    probe = go->GetComponent<AnimProbe>();
  }
  float X() const { return go->transform().localPosition().x; }
  float BodyScale() const { return go->transform().Find("Body")->localScale().x; }
};

TEST_F(AnimatorTest, SamplesKeysAndInterpolatesBetweenThem) {
  const std::pair<int, float> frames[] = {{1, 2.5f}, {2, 5.0f}, {3, 7.5f}, {4, 10.0f}};
  int stepped = 0;
  for (auto [frame, x] : frames) {
    host.Step(frame - stepped);
    stepped = frame;
    EXPECT_NEAR(X(), x, 1e-4) << frame;
    EXPECT_NEAR(go->transform().localPosition().y, 2 * x, 1e-4) << frame;
  }
  // The child's curve holds its first value before its first key.
  anim->Play("Move", 0, 0.25f);
  anim->Update(0);
  EXPECT_NEAR(BodyScale(), 1, 1e-5);
  anim->Play("Move", 0, 0.75f);
  anim->Update(0);
  EXPECT_NEAR(BodyScale(), 2, 1e-5);
}

TEST_F(AnimatorTest, ClampsWithoutLoopAndWrapsWithLoop) {
  host.Step(6);  // 1.5 s
  EXPECT_NEAR(X(), 10, 1e-4);
  EXPECT_NEAR(anim->GetCurrentAnimatorStateInfo(0).normalizedTime, 1.5f, 1e-5);
  anim->Play("MoveLoop", 0, 0);
  host.Step(5);  // 1.25 s
  EXPECT_NEAR(X(), 2.5f, 1e-4);
  AnimatorStateInfo info = anim->GetCurrentAnimatorStateInfo(0);
  EXPECT_TRUE(info.loop);
  EXPECT_TRUE(info.IsName("MoveLoop"));
  EXPECT_EQ(info.shortNameHash, AnimStringToHash("MoveLoop"));
  EXPECT_NEAR(info.normalizedTime, 1.25f, 1e-5);
  EXPECT_FLOAT_EQ(info.length, 1);
  // The end of a pass shows the last pose, not the first.
  anim->Play("MoveLoop", 0, 1);
  anim->Update(0);
  EXPECT_NEAR(X(), 10, 1e-4);
}

TEST_F(AnimatorTest, AnimatorAndStateSpeedsMultiply) {
  anim->Play("Fast", 0, 0);
  anim->SetSpeed(0.5f);
  host.Step(2);
  EXPECT_NEAR(X(), 5, 1e-4);
  anim->SetSpeed(2);
  host.Step();
  EXPECT_NEAR(X(), 10, 1e-4);
}

TEST_F(AnimatorTest, PlayAtANormalisedTimeOrKeepingTheCurrentOne) {
  host.Step(2);
  anim->Play("Move", 0, Animator::kKeepTime);  // the same state: time kept
  anim->Update(0);
  EXPECT_NEAR(X(), 5, 1e-4);
  anim->Play("Move", -1, 0.2f);
  anim->Update(0);
  EXPECT_NEAR(X(), 2, 1e-4);
  anim->Play("MoveLoop", 0, std::numeric_limits<float>::quiet_NaN());  // another state: from its start
  anim->Update(0);
  EXPECT_NEAR(X(), 0, 1e-4);
  EXPECT_EQ(anim->GetCurrentAnimatorStateInfo(0).name, "MoveLoop");
  anim->Play("Nope");
  EXPECT_TRUE(host.log().Contains(LogLevel::Warning, "no state 'Nope'"));
  EXPECT_EQ(anim->GetCurrentAnimatorStateInfo(0).name, "MoveLoop");
}

TEST_F(AnimatorTest, DisabledAnimatorIsFrozenButZeroStepStillPoses) {
  host.Step();
  anim->SetEnabled(false);
  host.Step(2);
  EXPECT_NEAR(X(), 2.5f, 1e-4);
  // Stop on a pose: play, apply it now, stay disabled.
  anim->Play("Move", 0, 1);
  anim->Update(0);
  host.Step(2);
  EXPECT_NEAR(X(), 10, 1e-4);
  anim->Play("Move", 0, 0);
  anim->Update(0);
  EXPECT_NEAR(X(), 0, 1e-4);
  anim->SetEnabled(true);
  host.Step();
  EXPECT_NEAR(X(), 2.5f, 1e-4);
}

TEST_F(AnimatorTest, EventsFireOncePerPassEvenWhenAStepJumpsOverThem) {
  host.Step(4);  // 0.25 .. 1.0: Hit at 0.5, End at 1.0
  host.Step(4);  // clamped at the end: nothing again
  EXPECT_EQ(probe->calls, (std::vector<std::string>{"Hit 7", "End"}));

  probe->calls.clear();
  anim->Play("Move", 0, 0);
  anim->Update(0.3f);
  anim->Update(0.3f);  // jumps from 0.3 to 0.6, over the event at 0.5
  EXPECT_EQ(probe->calls, (std::vector<std::string>{"Hit 7"}));
  anim->Update(0.3f);
  anim->Update(0.3f);
  EXPECT_EQ(probe->calls, (std::vector<std::string>{"Hit 7", "End"}));
}

TEST_F(AnimatorTest, LoopingEventsFireOnEveryPassIncludingWrapAround) {
  anim->Play("MoveLoop", 0, 0);
  host.Step(12);  // three passes at 0.25 s steps
  EXPECT_EQ(probe->calls, (std::vector<std::string>{"Hit 7", "End", "Hit 7", "End", "Hit 7", "End"}));
  probe->calls.clear();
  anim->Play("MoveLoop", 0, 0.9f);
  anim->Update(0);
  anim->Update(0.2f);  // wraps from 0.9 to 1.1: End of this pass only
  EXPECT_EQ(probe->calls, (std::vector<std::string>{"End"}));
  probe->calls.clear();
  anim->Update(2.0f);  // 1.1 to 3.1: two passes in one step
  EXPECT_EQ(probe->calls, (std::vector<std::string>{"Hit 7", "End", "Hit 7", "End"}));
}

TEST_F(AnimatorTest, EventAtTheStartFiresOnTheFirstEvaluation) {
  host.WriteAsset("Anim/Start.anim.json", R"({"length": 1, "events": [{"time": 0, "function": "End"}]})");
  host.WriteAsset("Anim/Start.controller.json", R"({"layers": [{"states": [{"name": "S", "clip": "Anim/Start"}]}]})");
  anim->SetController(host.engine().resources().Load<AnimatorController>("Anim/Start"));
  anim->Update(0);
  anim->Update(0);
  anim->Update(0.5f);
  EXPECT_EQ(probe->calls, (std::vector<std::string>{"End"}));
}

TEST_F(AnimatorTest, SpriteAndActiveKeysAreHeldUntilTheNextKey) {
  host.WriteAsset("Sprites/A.svg",
                  R"(<svg xmlns="http://www.w3.org/2000/svg" width="2" height="2"><rect width="2" height="2"/></svg>)");
  host.WriteAsset("Sprites/B.svg",
                  R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4"><rect width="4" height="4"/></svg>)");
  host.WriteAsset("Anim/Blink.anim.json", R"({"length": 1, "curves": [
      {"path": "Body", "property": "sprite", "keys": [{"time": 0, "value": "Sprites/A"}, {"time": 0.5, "value": "Sprites/B"}]},
      {"path": "Body", "property": "active", "keys": [{"time": 0, "value": true}, {"time": 0.75, "value": false}]},
      {"path": "Body", "property": "color", "keys": [{"time": 0, "value": [1, 1, 1, 1]}, {"time": 1, "value": [0, 0, 0, 0]}]}]})");
  host.WriteAsset("Anim/Blink.controller.json", R"({"layers": [{"states": [{"name": "S", "clip": "Anim/Blink"}]}]})");
  GameObject& body = go->transform().Find("Body")->gameObject();
  auto& sr = body.AddComponent<SpriteRenderer>();
  anim->SetController(host.engine().resources().Load<AnimatorController>("Anim/Blink"));
  const struct {
    float time;
    const char* sprite;
    bool active;
    float alpha;
  } cases[] = {{0, "Sprites/A", true, 1},
               {0.49f, "Sprites/A", true, 0.51f},
               {0.5f, "Sprites/B", true, 0.5f},
               {0.8f, "Sprites/B", false, 0.2f}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.time);
    anim->Play("S", 0, c.time);
    anim->Update(0);
    ASSERT_NE(sr.sprite(), nullptr);
    EXPECT_EQ(sr.sprite()->image()->width(), std::string(c.sprite) == "Sprites/A" ? 2 : 4);
    EXPECT_EQ(body.activeSelf(), c.active);
    EXPECT_NEAR(sr.color().a, c.alpha, 1e-4);
  }
}

TEST_F(AnimatorTest, BadClipsAreRefusedNamingTheFileAndTheProblem) {
  const std::pair<const char*, const char*> cases[] = {
      {R"({"curves": [{"property": "wobble", "keys": [{"time": 0, "value": 1}]}]})",
       "curve 1 'wobble': unknown property"},
      {R"({"curves": [{"property": "position", "keys": [{"time": 0, "value": 1}]}]})", "value must be 3 numbers"},
      {R"({"curves": [{"property": "rotation", "keys": [{"time": 1, "value": 1}, {"time": 0, "value": 2}]}]})",
       "keys must be in time order"},
      {R"({"events": [{"time": 0.5}]})", "event 1: an event is"},
      {R"({"length": 0.5, "events": [{"time": 1, "function": "F"}]})", "shorter than the last key"},
      {R"({"curves": [{"property": "sprite", "keys": [{"time": 0, "value": "Sprites/Missing"}]}]})",
       "sprite 'Sprites/Missing'"},
      {"{not json", "malformed JSON"},
  };
  for (auto [clip, problem] : cases) {
    SCOPED_TRACE(problem);
    host.WriteAsset("Anim/Bad.anim.json", clip);
    host.WriteAsset("Anim/Bad.controller.json", R"({"layers": [{"states": [{"name": "S", "clip": "Anim/Bad"}]}]})");
    try {
      host.LoadObjects(
          R"({"objects": [{"name": "X", "components": [{"type": "Animator", "controller": "Anim/Bad"}]}]})");
      ADD_FAILURE() << "loaded";
    } catch (const LoadError& e) {
      std::string msg = e.what();
      EXPECT_NE(msg.find("Anim/Bad"), std::string::npos) << msg;
      EXPECT_NE(msg.find(problem), std::string::npos) << msg;
    }
  }
}

}  // namespace
