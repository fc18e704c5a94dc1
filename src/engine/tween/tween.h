#pragma once
// Tweens: scale and local-move animations of a transform over a duration,
// after an optional delay, shaped by an easing curve. They advance once per
// frame after the routines and stop by themselves when their target goes.
//
//   engine::Tweens::Of().ScaleTo(panel.transform(), {1, 1, 1}, 0.3f).SetEase(engine::Ease::OutBack);

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/math.h"

namespace engine {

class Engine;

enum class Ease {
  Linear,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InSine, OutSine, InOutSine,
  InBack, OutBack, InOutBack,
  OutBounce,
};

// The eased fraction for t in [0, 1]; 0 maps to 0 and 1 to 1.
float Evaluate(Ease ease, float t);

class Tweens;

// A handle to one tween; all setters return the handle for chaining and do
// nothing once the tween has ended.
class Tween {
 public:
  Tween() = default;
  Tween& SetEase(Ease ease);
  Tween& SetDelay(float seconds);
  // Runs on unscaled time (panels that animate while the game is paused).
  Tween& SetUnscaled(bool unscaled = true);
  Tween& OnComplete(std::function<void()> fn);
  // Ends the tween where it is; with `complete`, jumps to the end value first.
  void Kill(bool complete = false);
  bool IsActive() const;
  std::uint64_t id() const { return m_Id; }

 private:
  friend class Tweens;
  Tween(Tweens* owner, std::uint64_t id) : m_Owner(owner), m_Id(id) {}
  Tweens* m_Owner = nullptr;
  std::uint64_t m_Id = 0;
};

class Tweens {
 public:
  explicit Tweens(Engine& engine);
  ~Tweens();
  Tweens(const Tweens&) = delete;
  Tweens& operator=(const Tweens&) = delete;

  // The current engine's tweens.
  static Tweens& Of();

  enum class Property { LocalPosition, LocalScale };
  // Which components of the vector the tween drives.
  enum Axes : std::uint8_t { X = 1, Y = 2, Z = 4, XYZ = 7 };

  Tween ScaleTo(Transform& target, Vec3 to, float duration) { return Add(target, Property::LocalScale, XYZ, to, duration); }
  Tween ScaleXTo(Transform& target, float to, float duration) { return Add(target, Property::LocalScale, X, {to, 0, 0}, duration); }
  Tween ScaleYTo(Transform& target, float to, float duration) { return Add(target, Property::LocalScale, Y, {0, to, 0}, duration); }
  Tween MoveLocalTo(Transform& target, Vec3 to, float duration) {
    return Add(target, Property::LocalPosition, XYZ, to, duration);
  }
  Tween MoveLocalXTo(Transform& target, float to, float duration) {
    return Add(target, Property::LocalPosition, X, {to, 0, 0}, duration);
  }
  Tween MoveLocalYTo(Transform& target, float to, float duration) {
    return Add(target, Property::LocalPosition, Y, {0, to, 0}, duration);
  }

  // Ends every tween on this target (optionally jumping to their end values).
  int KillTweensOf(const Transform& target, bool complete = false);
  std::size_t activeCount() const;

  void Advance(float dt, float unscaledDt);

 private:
  friend class Tween;
  struct Entry {
    std::uint64_t id;
    WeakRef<Transform> target;
    Property property;
    std::uint8_t axes;
    Vec3 from, to;
    bool started = false;  // `from` is read when the delay is over
    float duration, delay = 0, elapsed = 0;
    Ease ease = Ease::OutQuad;
    bool unscaled = false;
    bool done = false;
    std::function<void()> onComplete;
  };
  Tween Add(Transform& target, Property p, std::uint8_t axes, Vec3 to, float duration);
  Entry* Find(std::uint64_t id);
  void Apply(Entry& e, float fraction);
  void Start(Entry& e);

  Engine& m_Engine;
  int m_Hook;
  std::vector<Entry> m_Entries;
  std::uint64_t m_NextId = 1;
  bool m_Advancing = false;
};

}  // namespace engine
