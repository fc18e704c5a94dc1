#pragma once
// Level-script sounds: clips played through the object's EXAudioCtrl (which
// stops its loops when the object is disabled), and sounds by resource path
// on the audio manager. Each finishes as soon as it has entered.
//
// `audioClip` is an object value holding an audio clip: a path ("Sounds/win"),
// {"resource": "Sounds/win", "kind": "audio"}, or an object variable; unset,
// or holding anything but a clip, it plays and stops nothing.

#include <memory>
#include <string>

#include "engine/core/object.h"
#include "engine/fsm/state_machine.h"

namespace engine {
class AudioClip;
}
class EXAudioCtrl;

// Plays `audioClip` after `delayTime` seconds, looping with `isLoop`; a loop
// started here stops when the state is left if `stopOnExit` is set.
class EXAudioPlay : public engine::FsmAction {
 public:
  engine::FsmResource<engine::AudioClip> audioClip;
  engine::FsmBool isLoop;
  engine::FsmFloat delayTime;
  engine::FsmBool stopOnExit;
  void OnEnter() override;
  void OnExit() override;

 private:
  engine::WeakRef<EXAudioCtrl> m_EXAudioCtrl;
  // The clip started on entering: leaving stops that one, whatever the
  // variable holds by then.
  std::shared_ptr<engine::AudioClip> m_Played;
};

// Stops the loop of `audioClip`.
class EXAudioStop : public engine::FsmAction {
 public:
  engine::FsmResource<engine::AudioClip> audioClip;
  void OnEnter() override;
};

// Plays the sound at `clipName` (a path below "Sounds/").
class ExPlaySound : public engine::FsmAction {
 public:
  engine::FsmString clipName;
  engine::FsmBool isLoop;
  void OnEnter() override;
};

// Stops the loop named by `clipName`.
class ExStopSound : public engine::FsmAction {
 public:
  engine::FsmString clipName;
  void OnEnter() override;
};
