#pragma once
// The general actions that level makers place in states. Field names are the
// JSON keys (see docs/state-machines.md for each action's fields).

#include <memory>
#include <string>
#include <vector>

#include "engine/fsm/state_machine.h"
#include "engine/tween/tween.h"

namespace engine {

class Sprite;

// Waits `time` seconds of game time, then finishes and sends `finishEvent`
// (if any) to its machine.
class FsmWait : public FsmAction {
 public:
  FsmFloat time = 1.0f;
  std::string finishEvent;
  void OnEnter() override;
  void OnUpdate() override;

 private:
  float m_Elapsed = 0;
  void Done();
};

// Sends `event` to `target` (itself by default), now or after `delay`.
class FsmSendEvent : public FsmAction {
 public:
  FsmEventTarget target;
  FsmString event;
  FsmFloat delay = 0.0f;
  void OnEnter() override;
};

// Stores `value` into `variable`, on entry (and every frame with everyFrame).
template <class T>
class FsmSetValue : public FsmAction {
 public:
  FsmVarRef<T> variable;
  FsmValue<T> value;
  bool everyFrame = false;
  void OnEnter() override {
    Apply();
    if (!everyFrame) Finish();
  }
  void OnUpdate() override { Apply(); }

 private:
  void Apply() {
    if (value.IsNone())
      variable.SetNone();
    else
      variable.Set(value.Value());
  }
};
using FsmSetBool = FsmSetValue<bool>;
using FsmSetInt = FsmSetValue<int>;
using FsmSetFloat = FsmSetValue<float>;
using FsmSetString = FsmSetValue<std::string>;

// Adds `add` to `variable`; with perSecond (floats), scaled by the frame time.
class FsmAddInt : public FsmAction {
 public:
  FsmVarRef<int> variable;
  FsmInt add = 1;
  bool everyFrame = false;
  void OnEnter() override;
  void OnUpdate() override;
};
class FsmAddFloat : public FsmAction {
 public:
  FsmVarRef<float> variable;
  FsmFloat add = 1.0f;
  bool everyFrame = false;
  bool perSecond = false;
  void OnEnter() override;
  void OnUpdate() override;

 private:
  void Apply(bool frame);
};

// Flips a bool variable.
class FsmToggleBool : public FsmAction {
 public:
  FsmVarRef<bool> variable;
  void OnEnter() override;
};

// Compares `a` with `b` and sends one of the events to its own machine.
class FsmIntCompare : public FsmAction {
 public:
  FsmInt a, b;
  std::string equal, less, greater;
  bool everyFrame = false;
  void OnEnter() override;
  void OnUpdate() override;

 private:
  void Compare();
};
class FsmFloatCompare : public FsmAction {
 public:
  FsmFloat a, b;
  FsmFloat tolerance = 0.0f;
  std::string equal, less, greater;
  bool everyFrame = false;
  void OnEnter() override;
  void OnUpdate() override;

 private:
  void Compare();
};
class FsmBoolTest : public FsmAction {
 public:
  FsmBool value;
  std::string isTrue, isFalse;
  bool everyFrame = false;
  void OnEnter() override;
  void OnUpdate() override;

 private:
  void Test();
};
class FsmStringCompare : public FsmAction {
 public:
  FsmString a, b;
  bool ignoreCase = false;
  std::string equal, notEqual;
  bool everyFrame = false;
  void OnEnter() override;
  void OnUpdate() override;

 private:
  void Compare();
};

// Sends the event of the first case equal to `value`, else `defaultEvent`.
struct FsmIntCase {
  int value = 0;
  std::string event;
};
void from_json(const nlohmann::json& j, FsmIntCase& c);
class FsmIntSwitch : public FsmAction {
 public:
  FsmInt value;
  std::vector<FsmIntCase> cases;
  std::string defaultEvent;
  bool everyFrame = false;
  void OnEnter() override;
  void OnUpdate() override;

 private:
  void Switch();
};

// Activates or deactivates an object; with resetOnExit, undoes it when the
// state is left.
class FsmActivateGameObject : public FsmAction {
 public:
  FsmTarget target;
  FsmBool activate = true;
  bool resetOnExit = false;
  void OnEnter() override;
  void OnExit() override;

 private:
  WeakRef<GameObject> m_Done;
};

// An argument of a call by name: a literal (boxed as int, float, bool,
// string, Vec2/Vec3 from 2/3 numbers, an object from {"ref": id}, or a
// resource from {"resource": path, "kind": name} as std::shared_ptr<T>) or
// any variable.
struct FsmArg {
  std::any literal;
  FsmObjectValue object;
  bool isObject = false;
  FsmVariable* variable = nullptr;
  std::any Boxed() const;
};

// Calls `method` on a component of `target` through the type registry. With
// `component` empty, the first component that has the method. The result,
// if any, goes to `store`.
class FsmCallMethod : public FsmAction {
 public:
  FsmTarget target;
  std::string component;
  std::string method;
  std::vector<FsmArg> args;
  FsmAnyVar store;
  bool everyFrame = false;
  void OnEnter() override;
  void OnUpdate() override;

 private:
  void Call();
};

// The easing curve of a tween action, by name ("linear", "outBack", ...).
struct FsmEase {
  Ease value = Ease::OutQuad;
};

// Plays a scale or move tween on `target`. With finishOnComplete the action
// finishes (and sends finishEvent) when the tween ends; otherwise at once.
// Leaving the state kills a tween that the action still waits for.
class FsmTweenAction : public FsmAction {
 public:
  FsmTarget target;
  FsmVector3 to;
  FsmFloat duration = 0.3f;
  FsmFloat delay = 0.0f;
  FsmEase ease;
  bool finishOnComplete = true;
  std::string finishEvent;
  void OnEnter() override;
  void OnExit() override;

 protected:
  virtual Tween Start(Transform& t, Vec3 to, float duration) = 0;

 private:
  Tween m_Tween;
  std::uint64_t m_Serial = 0;
};
class FsmScaleTween : public FsmTweenAction {
 protected:
  Tween Start(Transform& t, Vec3 to, float duration) override;
};
class FsmMoveTween : public FsmTweenAction {
 protected:
  Tween Start(Transform& t, Vec3 to, float duration) override;
};

// Sets the sprite of the target's SpriteRenderer: a sprite path, or an
// object value holding a sprite (unset or anything else clears it).
class FsmSetSprite : public FsmAction {
 public:
  FsmTarget target;
  FsmResource<Sprite> sprite;
  void OnEnter() override;
};

// Sets the text of the target's UI Text (through its registered "SetText"
// method, or its "text" field).
class FsmSetText : public FsmAction {
 public:
  FsmTarget target;
  FsmString text;
  void OnEnter() override;
};

// A random integer in [min, max) (or [min, max] with inclusiveMax) into
// `store`, from the engine's FsmGlobals random source.
class FsmRandomInt : public FsmAction {
 public:
  FsmInt min = 0;
  FsmInt max = 100;
  bool inclusiveMax = false;
  FsmVarRef<int> store;
  void OnEnter() override;
};

// Writes `text` (and `value`, if given) to the log at `level` ("info",
// "warning" or "error").
class FsmLog : public FsmAction {
 public:
  FsmString text;
  FsmAnyVar value;
  std::string level = "info";
  void OnEnter() override;
};

template <>
struct FieldCodec<FsmArg> {
  static void Read(const nlohmann::json& j, FsmArg& out, LoadContext& ctx);
};
template <>
struct FieldCodec<FsmEase> {
  static void Read(const nlohmann::json& j, FsmEase& out, LoadContext& ctx);
};

void RegisterFsmActions(TypeRegistry& registry);

}  // namespace engine
