#pragma once
// A wrapper around the animator of its object: plays clips by name, freezes
// and resumes them, poses the object at a clip's first or last frame, and
// reports the end of a clip (an animation event "onZRAnimateComplete" placed
// at its end) and other animation events ("onZREvent") through callbacks.

#include <string>

#include "engine/anim/animator.h"
#include "engine/core/delegate.h"
#include "engine/core/game_object.h"

namespace Zarn {

class ZRAnimatorCtrl : public engine::Component {
 public:
  using ClipHandler = engine::Delegate<void(const std::string&)>;
  using EventHandler = engine::Delegate<void(const std::string&, const std::string&)>;

  void Play(const std::string& name) { Play(name, 0, 0); }
  void Play(const std::string& name, int layer, float normalizedTime);
  void Stop();
  void Pasue();
  void Resume();
  // Shows the first (StopBegain) or last (StopEnd) frame of `name`, frozen.
  void StopBegain(const std::string& name);
  void StopEnd(const std::string& name);

  // Animation event receivers.
  void onZRAnimateComplete();
  void onZREvent(const std::string& eventName);

  void OnStart() override;

  bool m_IsAutoPlay = false;
  ClipHandler onComplete;
  ClipHandler onLoopComplete;
  EventHandler onEvent;
  engine::WeakRef<engine::Animator> m_animator;
  std::string m_clipName;
  engine::AnimatorStateInfo m_curAnimationState;

 private:
  engine::Animator* animator();
  void PoseAt(const std::string& name, float normalizedTime);

  // A Play before the first start is not undone by the start's switch.
  bool m_PlayedBeforeStart = false;
};

}  // namespace Zarn
