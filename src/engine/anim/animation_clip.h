#pragma once
// Animation clips and animator controllers, both JSON resources.
//
// A clip ("<path>.anim.json") holds curves of key frames on properties of
// the animator's object or of its children, and events at clip times:
//
//   {"length": 1.0,            // optional: the last key or event time
//    "loop": false,            // what states playing the clip default to
//    "curves": [{"path": "",   // child path ("Arm/Hand"); "" is the object
//                "property": "position",
//                "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [1, 0, 0]}]}],
//    "events": [{"time": 0.5, "function": "OnHit", "argument": 3}]}
//
// Properties: position, scale (3 values; .x/.y/.z for one), rotation
// (degrees), color (the SpriteRenderer's, else the UI graphic's; [r, g, b, a];
// color.a alone), sprite (a
// sprite path, held until the next key), active (true/false, held), and any
// registered with RegisterAnimProperty. Number curves interpolate linearly
// and hold their first and last values outside the keys, unless the curve
// says how it wraps before its first key and after its last one:
// "preWrap"/"postWrap": "Clamp" (hold, the default), "Loop" (repeat the keys'
// span) or "PingPong" (repeat it forth and back).
//
// A controller ("<path>.controller.json") lists layers of states:
//
//   {"layers": [{"name": "Base", "defaultState": "Idle",
//                "states": [{"name": "Idle", "clip": "Anim/Idle", "loop": true, "speed": 1}]}]}

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

class GameObject;
class Resources;
class Sprite;

// Applies the values of a number curve to one object; made per object by a
// property binder, which returns an empty function when the object lacks
// what the property needs.
using AnimSetter = std::function<void(const float* values)>;
using AnimPropertyBinder = std::function<AnimSetter(GameObject& target)>;

struct AnimPropertyDef {
  int channels = 1;
  AnimPropertyBinder bind;
};
// Adds (or replaces) an animatable number property, e.g. a UI colour.
void RegisterAnimProperty(const std::string& name, int channels, AnimPropertyBinder bind);
const AnimPropertyDef* FindAnimProperty(std::string_view name);

// How a curve is read outside its keys' span.
enum class CurveWrap { Clamp, Loop, PingPong };
// "Clamp", "Loop", "PingPong"; nullopt for anything else.
std::optional<CurveWrap> ParseCurveWrap(std::string_view text);

struct AnimCurve {
  enum class Kind { Number, Sprite, Active };
  std::string path;
  std::string property;
  Kind kind = Kind::Number;
  int channels = 1;
  std::vector<float> times;                      // ascending
  std::vector<float> values;                     // channels per key (active: 0 or 1)
  std::vector<std::shared_ptr<Sprite>> sprites;  // per key, sprite curves
  CurveWrap preWrap = CurveWrap::Clamp;          // before the first key
  CurveWrap postWrap = CurveWrap::Clamp;         // after the last key

  // The time inside the keys' span that `t` reads, by the wrap modes.
  float WrapTime(float t) const;
  // Number curves: linear between keys; outside them as the wrap modes say.
  void Sample(float t, float* out) const;
  // The first channel at t (curves of one number); 0 for a curve without keys.
  float Evaluate(float t) const;
  // Held curves: the last key at or before t (the first before any key).
  std::size_t KeyAt(float t) const;
};

// A curve of one number as a scene field:
//   {"keys": [{"time": 0, "value": 1}, ...], "preWrap": "Loop", "postWrap": "Loop"}
// Keys ascend in time (negative times allowed); throws nlohmann::json
// exceptions (type_error, out_of_range, other_error) naming the problem.
void from_json(const nlohmann::json& j, AnimCurve& curve);

struct AnimEvent {
  float time = 0;
  std::string function;
  std::any argument;  // empty: the method is called without an argument
};

class AnimationClip {
 public:
  std::string name;
  float length = 0;
  bool loop = false;
  std::vector<AnimCurve> curves;
  std::vector<AnimEvent> events;  // by time

  // Throws std::runtime_error naming the curve or event at fault. Sprite
  // keys are loaded through `resources`.
  static std::shared_ptr<AnimationClip> FromJson(const nlohmann::json& j, std::string name, Resources* resources);
};

struct AnimatorStateDef {
  std::string name;
  int nameHash = 0;
  std::shared_ptr<AnimationClip> clip;
  bool loop = false;
  float speed = 1;
};

struct AnimatorLayerDef {
  std::string name;
  std::string defaultState;
  std::vector<AnimatorStateDef> states;
  const AnimatorStateDef* Find(std::string_view state) const;
};

class AnimatorController {
 public:
  std::string path;
  std::vector<AnimatorLayerDef> layers;

  // Throws std::runtime_error naming the layer or state at fault; clips are
  // loaded through `resources`.
  static std::shared_ptr<AnimatorController> FromJson(const nlohmann::json& j, std::string path, Resources& resources);
};

// The hash of a state name, as AnimatorStateInfo reports it.
int AnimStringToHash(std::string_view name);

// Registers the loaders of clips (.anim.json) and controllers
// (.controller.json).
void RegisterAnimResources(Resources& resources);

}  // namespace engine
