#pragma once
// Scripted input for tests and replays: taps, presses, moves, drags and
// releases at screen points or at named objects, as a finger or as the
// mouse, spread over frames. BeforeFrame() feeds the engine's Input with the
// current frame's part of the script; call it before Input::BeginFrame of
// every frame (StepFrames does the three steps of a frame).
//
//   ScriptedInput script(engine);
//   script.Tap(ScriptedInput::Named("Canvas/Panel/OkButton"))
//         .Drag(ScriptedInput::At({100, 200}), ScriptedInput::Named("Door"), 10);
//   script.StepFrames(20, 1 / 60.0f);
//
// A named object is found by name, or by a path "Parent/Child" (matched from
// the end, so it need not start at a root), among active objects. A UI
// element is aimed at the centre of its rect through its canvas's camera; a
// scene object at the centre of its collider (or its position) through the
// main camera. A name that cannot be resolved when its step runs is logged
// and that step is skipped.

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/math.h"

namespace engine {

class Engine;
class GameObject;

class ScriptedInput {
 public:
  enum class Device { Finger, Mouse };

  struct Target {
    std::optional<Vec2> point;
    std::string object;
  };
  static Target At(Vec2 screenPoint) { return Target{screenPoint, {}}; }
  static Target Named(std::string nameOrPath) { return Target{std::nullopt, std::move(nameOrPath)}; }

  explicit ScriptedInput(Engine& engine) : m_Engine(engine) {}

  // Down in one frame, up in the next.
  ScriptedInput& Tap(const Target& at, Device device = Device::Finger, int finger = 0);
  // Down; the pointer stays down until a Release.
  ScriptedInput& Press(const Target& at, Device device = Device::Finger, int finger = 0);
  // Up where the pointer is.
  ScriptedInput& Release(Device device = Device::Finger, int finger = 0);
  // The pointer (held or, for the mouse, hovering) moves from where it is to
  // `to` in `frames` equal steps, one per frame.
  ScriptedInput& MoveTo(const Target& to, int frames, Device device = Device::Finger, int finger = 0);
  // Press at `from`, move to `to` over `frames` frames, release there.
  ScriptedInput& Drag(const Target& from, const Target& to, int frames, Device device = Device::Finger, int finger = 0);
  // Frames in which the script feeds nothing.
  ScriptedInput& Wait(int frames);

  // Feeds this frame's part of the script.
  void BeforeFrame();
  // BeforeFrame, Input::BeginFrame and Engine::Step for each frame.
  void StepFrames(int frames, float dt);
  // Nothing is left to feed.
  bool Idle() const { return m_Ops.empty(); }
  void Clear() { m_Ops.clear(); }

  // Where a named object is on the screen; none (and a logged error) when it
  // is not found or cannot be projected.
  static std::optional<Vec2> ScreenPointOf(std::string_view nameOrPath);
  static GameObject* FindObject(std::string_view nameOrPath);

 private:
  enum class Kind { Press, Release, Move, Wait };
  struct Op {
    Kind kind;
    Device device = Device::Finger;
    int finger = 0;
    Target target;
    int frames = 1;
    int done = 0;
    Vec2 from;  // for moves: where the pointer was when the move started
  };
  using PointerKey = std::pair<int, int>;  // device, finger

  static PointerKey Key(Device d, int finger) { return {static_cast<int>(d), d == Device::Mouse ? 0 : finger}; }
  std::optional<Vec2> Resolve(const Target& t) const;
  void FeedDown(Device d, int finger, Vec2 p);
  void FeedMove(Device d, int finger, Vec2 p);
  void FeedUp(Device d, int finger, Vec2 p);

  Engine& m_Engine;
  std::deque<Op> m_Ops;
  std::map<PointerKey, Vec2> m_Positions;
};

}  // namespace engine
