#pragma once
// Animator: plays the states of a controller, one per layer, and applies
// their clips to its object and its children. Layers are applied in order,
// so a later layer overrides what an earlier one set. Each engine update
// (and each explicit Update call) advances the layers by dt × speed × the
// state's speed, applies the pose, then fires the clip events passed over:
// every event once per pass through its time, also when one step jumps over
// it or wraps around a loop. A disabled animator is not updated, so its
// object stays frozen in its last pose; Update(0) applies the current pose
// without advancing.

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/animation_clip.h"
#include "engine/core/game_object.h"

namespace engine {

class SpriteRenderer;
class TypeRegistry;

struct AnimatorStateInfo {
  std::string name;
  int shortNameHash = 0;
  bool loop = false;
  // Time in units of the clip's length; keeps growing over loop passes.
  float normalizedTime = 0;
  float length = 0;
  float speed = 1;
  bool IsName(std::string_view n) const { return !name.empty() && name == n; }
};

class Animator : public Component {
 public:
  // Passed as normalizedTime: keep the current time when the state is the
  // one playing (a different state starts from 0). NaN means the same.
  static constexpr float kKeepTime = -std::numeric_limits<float>::infinity();

  const std::shared_ptr<AnimatorController>& controller() const { return m_Controller; }
  // Starts every layer in its default state at time 0.
  void SetController(std::shared_ptr<AnimatorController> controller);
  float speed() const { return m_Speed; }
  void SetSpeed(float speed) { m_Speed = speed; }

  // Plays `state` on `layer` (-1: the first layer that has it). The pose
  // changes at the next update. Unknown states are reported and ignored.
  void Play(std::string_view state, int layer = -1, float normalizedTime = kKeepTime);
  bool HasState(int layer, std::string_view state) const;
  int layerCount() const { return static_cast<int>(m_Layers.size()); }
  // Empty info for a layer without a state.
  AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;
  // The name of the clip playing on a layer, empty when none.
  std::string currentClipName(int layer) const;

  void Update(float dt) override;

 private:
  struct Binding {
    const AnimCurve* curve;
    AnimSetter setter;
    WeakRef<SpriteRenderer> renderer;  // sprite curves
    WeakRef<GameObject> object;        // active curves
  };
  struct Layer {
    const AnimatorStateDef* state = nullptr;
    double time = 0;           // seconds into the state, unwrapped
    bool fireAtStart = true;   // the next pass includes its start time
    std::uint64_t serial = 0;  // bumped on every Play
    std::uint64_t boundSerial = ~0ull;
    std::vector<Binding> bindings;
  };

  void Bind(Layer& layer);
  void Apply(Layer& layer, double time);
  void FireEvents(std::size_t layerIndex, double from, double to, bool includeFrom);
  void Fire(const AnimEvent& e, const AnimationClip& clip);

  std::shared_ptr<AnimatorController> m_Controller;
  std::vector<Layer> m_Layers;
  float m_Speed = 1;
  std::vector<std::string> m_WarnedFunctions;

 public:
  static void RegisterType(TypeRegistry& registry);
  // For calls by name (state machines, animation events).
  void PlayState(std::string state) { Play(state); }
  void PlayStateAt(std::string state, int layer, float normalizedTime) { Play(state, layer, normalizedTime); }
};

// Registers Animator (fields "controller", "speed"; methods "Play",
// "PlayAt", "SetSpeed").
void RegisterAnimTypes(TypeRegistry& registry);

}  // namespace engine
