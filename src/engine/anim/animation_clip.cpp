#include "engine/anim/animation_clip.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <stdexcept>

#include "engine/core/box.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/graphic.h"

namespace engine {

namespace {

using PropertyMap = std::map<std::string, AnimPropertyDef, std::less<>>;

AnimSetter TransformSetter(GameObject& go, Vec3 (Transform::*get)() const, void (Transform::*set)(Vec3), int axis) {
  WeakRef<Transform> t(&go.transform());
  return [t, get, set, axis](const float* v) {
    Transform* tr = t.Get();
    if (!tr) return;
    if (axis < 0) {
      (tr->*set)({v[0], v[1], v[2]});
      return;
    }
    Vec3 p = (tr->*get)();
    (axis == 0 ? p.x : axis == 1 ? p.y : p.z) = v[0];
    (tr->*set)(p);
  };
}

PropertyMap& Properties() {
  static PropertyMap map = [] {
    PropertyMap m;
    const char* axes[] = {"x", "y", "z"};
    for (int a = -1; a < 3; ++a) {
      std::string suffix = a < 0 ? "" : std::string(".") + axes[a];
      m["position" + suffix] = {a < 0 ? 3 : 1, [a](GameObject& go) {
                                  return TransformSetter(go, &Transform::localPosition, &Transform::SetLocalPosition,
                                                         a);
                                }};
      m["scale" + suffix] = {a < 0 ? 3 : 1, [a](GameObject& go) {
                               return TransformSetter(go, &Transform::localScale, &Transform::SetLocalScale, a);
                             }};
    }
    m["rotation"] = {1, [](GameObject& go) -> AnimSetter {
                       WeakRef<Transform> t(&go.transform());
                       return [t](const float* v) {
                         if (Transform* tr = t.Get()) tr->SetLocalRotation(v[0]);
                       };
                     }};
    // Colour of a sprite renderer, or else of a UI graphic (image, text).
    auto colorSetter = [](GameObject& go, int channel) -> AnimSetter {
      auto apply = [channel](Color c, const float* v) {
        if (channel < 0) return Color{v[0], v[1], v[2], v[3]};
        c.a = v[0];
        return c;
      };
      if (auto* sr = go.GetComponent<SpriteRenderer>()) {
        WeakRef<SpriteRenderer> r(sr);
        return [r, apply](const float* v) {
          if (SpriteRenderer* s = r.Get()) s->SetColor(apply(s->color(), v));
        };
      }
      if (auto* gr = go.GetComponent<Graphic>()) {
        WeakRef<Graphic> g(gr);
        return [g, apply](const float* v) {
          if (Graphic* s = g.Get()) s->SetColor(apply(s->color(), v));
        };
      }
      return {};
    };
    m["color"] = {4, [colorSetter](GameObject& go) { return colorSetter(go, -1); }};
    m["color.a"] = {1, [colorSetter](GameObject& go) { return colorSetter(go, 3); }};
    return m;
  }();
  return map;
}

float Number(const nlohmann::json& j, const std::string& what) {
  if (!j.is_number()) throw std::runtime_error(what + " must be a number");
  if (!(std::abs(j.get<double>()) <= std::numeric_limits<float>::max()))
    throw std::runtime_error(what + " does not fit a float: " + j.dump());
  return j.get<float>();
}

}  // namespace

void RegisterAnimProperty(const std::string& name, int channels, AnimPropertyBinder bind) {
  Properties()[name] = {channels, std::move(bind)};
}

const AnimPropertyDef* FindAnimProperty(std::string_view name) {
  auto& m = Properties();
  auto it = m.find(name);
  return it == m.end() ? nullptr : &it->second;
}

int AnimStringToHash(std::string_view name) {
  // FNV-1a: stable across runs and platforms, which std::hash is not.
  std::uint32_t h = 2166136261u;
  for (unsigned char c : name) {
    h ^= c;
    h *= 16777619u;
  }
  return static_cast<int>(h);
}

std::optional<CurveWrap> ParseCurveWrap(std::string_view text) {
  if (text == "Clamp") return CurveWrap::Clamp;
  if (text == "Loop") return CurveWrap::Loop;
  if (text == "PingPong") return CurveWrap::PingPong;
  return std::nullopt;
}

float AnimCurve::WrapTime(float t) const {
  if (times.empty() || !std::isfinite(t)) return times.empty() ? 0.0f : times.front();
  const float first = times.front(), last = times.back();
  const float span = last - first;
  if (span <= 0) return first;
  const CurveWrap mode = t < first ? preWrap : t > last ? postWrap : CurveWrap::Clamp;
  switch (mode) {
    case CurveWrap::Clamp:
      return std::clamp(t, first, last);
    case CurveWrap::Loop: {
      // In double, so that times far from the keys still land in the span.
      double r = std::fmod(static_cast<double>(t) - first, static_cast<double>(span));
      if (r < 0) r += span;
      return first + static_cast<float>(r);
    }
    case CurveWrap::PingPong: {
      double r = std::fmod(static_cast<double>(t) - first, 2.0 * span);
      if (r < 0) r += 2.0 * span;
      if (r > span) r = 2.0 * span - r;
      return first + static_cast<float>(r);
    }
  }
  return t;
}

float AnimCurve::Evaluate(float t) const {
  if (times.empty() || values.size() < times.size() * static_cast<std::size_t>(channels)) return 0;
  std::vector<float> out(static_cast<std::size_t>(channels));
  Sample(t, out.data());
  return out[0];
}

void from_json(const nlohmann::json& j, AnimCurve& curve) {
  using nlohmann::json;
  if (!j.is_object()) throw json::type_error::create(302, "a curve is {\"keys\": [...]}", &j);
  AnimCurve c;
  for (auto& [k, v] : j.items()) {
    (void)v;
    if (k != "keys" && k != "preWrap" && k != "postWrap")
      throw json::other_error::create(501, "curve: unknown key '" + k + "'", &j);
  }
  const json& keys = j.at("keys");
  if (!keys.is_array() || keys.empty())
    throw json::type_error::create(302, "curve: \"keys\" must be a non-empty array", &j);
  for (const json& kj : keys) {
    if (!kj.is_object() || !kj.contains("time") || !kj.contains("value") || !kj["time"].is_number() ||
        !kj["value"].is_number())
      throw json::type_error::create(302, "curve: a key is {\"time\": t, \"value\": v}", &j);
    const float t = kj["time"].get<float>(), v = kj["value"].get<float>();
    if (!std::isfinite(t) || !std::isfinite(v)) throw json::out_of_range::create(406, "curve: a key is not finite", &j);
    if (!c.times.empty() && t < c.times.back())
      throw json::other_error::create(501, "curve: keys must be in time order", &j);
    c.times.push_back(t);
    c.values.push_back(v);
  }
  for (const char* name : {"preWrap", "postWrap"}) {
    if (!j.contains(name)) continue;
    const json& w = j[name];
    std::optional<CurveWrap> mode = w.is_string() ? ParseCurveWrap(w.get<std::string>()) : std::nullopt;
    if (!mode)
      throw json::other_error::create(
          501, std::string("curve: \"") + name + "\" must be \"Clamp\", \"Loop\" or \"PingPong\"", &j);
    (std::string_view(name) == "preWrap" ? c.preWrap : c.postWrap) = *mode;
  }
  curve = std::move(c);
}

void AnimCurve::Sample(float t, float* out) const {
  t = WrapTime(t);
  const std::size_t n = times.size();
  const int c = channels;
  if (t <= times.front()) {
    std::copy_n(values.begin(), c, out);
    return;
  }
  if (t >= times.back()) {
    std::copy_n(values.begin() + static_cast<std::ptrdiff_t>((n - 1) * c), c, out);
    return;
  }
  std::size_t hi = static_cast<std::size_t>(std::upper_bound(times.begin(), times.end(), t) - times.begin());
  std::size_t lo = hi - 1;
  float span = times[hi] - times[lo];
  float f = span > 0 ? (t - times[lo]) / span : 1.0f;
  for (int i = 0; i < c; ++i) {
    float a = values[lo * c + i], b = values[hi * c + i];
    out[i] = a + (b - a) * f;
  }
}

std::size_t AnimCurve::KeyAt(float t) const {
  t = WrapTime(t);
  auto it = std::upper_bound(times.begin(), times.end(), t);
  return it == times.begin() ? 0 : static_cast<std::size_t>(it - times.begin()) - 1;
}

std::shared_ptr<AnimationClip> AnimationClip::FromJson(const nlohmann::json& j, std::string name,
                                                       Resources* resources) {
  auto clip = std::make_shared<AnimationClip>();
  clip->name = std::move(name);
  if (!j.is_object()) throw std::runtime_error("a clip must be a JSON object");
  for (auto& [k, v] : j.items()) {
    (void)v;
    if (k != "length" && k != "loop" && k != "curves" && k != "events")
      throw std::runtime_error("unknown key '" + k + "'");
  }
  float last = 0;
  if (j.contains("loop")) {
    if (!j["loop"].is_boolean()) throw std::runtime_error("\"loop\" must be true or false");
    clip->loop = j["loop"].get<bool>();
  }
  if (j.contains("curves")) {
    if (!j["curves"].is_array()) throw std::runtime_error("\"curves\" must be an array");
    for (std::size_t ci = 0; ci < j["curves"].size(); ++ci) {
      const auto& cj = j["curves"][ci];
      std::string where = "curve " + std::to_string(ci + 1);
      if (!cj.is_object() || !cj.contains("property") || !cj["property"].is_string())
        throw std::runtime_error(where + ": a curve needs a \"property\"");
      AnimCurve curve;
      curve.property = cj["property"].get<std::string>();
      where += " '" + curve.property + "'";
      for (auto& [k, v] : cj.items()) {
        (void)v;
        if (k != "path" && k != "property" && k != "keys" && k != "preWrap" && k != "postWrap")
          throw std::runtime_error(where + ": unknown key '" + k + "'");
      }
      for (const char* wrapKey : {"preWrap", "postWrap"}) {
        if (!cj.contains(wrapKey)) continue;
        const auto& w = cj[wrapKey];
        std::optional<CurveWrap> mode = w.is_string() ? ParseCurveWrap(w.get<std::string>()) : std::nullopt;
        if (!mode)
          throw std::runtime_error(where + ": \"" + wrapKey + "\" must be \"Clamp\", \"Loop\" or \"PingPong\"");
        (std::string_view(wrapKey) == "preWrap" ? curve.preWrap : curve.postWrap) = *mode;
      }
      if (cj.contains("path")) {
        if (!cj["path"].is_string()) throw std::runtime_error(where + ": \"path\" must be a string");
        curve.path = cj["path"].get<std::string>();
      }
      if (curve.property == "sprite") {
        curve.kind = AnimCurve::Kind::Sprite;
      } else if (curve.property == "active") {
        curve.kind = AnimCurve::Kind::Active;
      } else if (const AnimPropertyDef* def = FindAnimProperty(curve.property)) {
        curve.channels = def->channels;
      } else {
        throw std::runtime_error(where + ": unknown property");
      }
      if (!cj.contains("keys") || !cj["keys"].is_array() || cj["keys"].empty())
        throw std::runtime_error(where + ": \"keys\" must be a non-empty array");
      for (std::size_t ki = 0; ki < cj["keys"].size(); ++ki) {
        const auto& kj = cj["keys"][ki];
        std::string kwhere = where + " key " + std::to_string(ki + 1);
        if (!kj.is_object() || !kj.contains("time") || !kj.contains("value") || kj.size() != 2)
          throw std::runtime_error(kwhere + ": a key is {\"time\": t, \"value\": v}");
        float t = Number(kj["time"], kwhere + " time");
        if (t < 0) throw std::runtime_error(kwhere + ": time must not be negative");
        if (!curve.times.empty() && t < curve.times.back())
          throw std::runtime_error(kwhere + ": keys must be in time order");
        curve.times.push_back(t);
        last = std::max(last, t);
        const auto& v = kj["value"];
        switch (curve.kind) {
          case AnimCurve::Kind::Sprite: {
            if (v.is_null()) {
              curve.sprites.push_back(nullptr);
              break;
            }
            if (!v.is_string()) throw std::runtime_error(kwhere + ": a sprite value is its path");
            if (!resources) throw std::runtime_error(kwhere + ": no resources to load sprites from");
            auto sprite = resources->Load<Sprite>(v.get<std::string>());
            if (!sprite)
              throw std::runtime_error(kwhere + ": sprite '" + v.get<std::string>() + "': " + resources->lastError());
            curve.sprites.push_back(std::move(sprite));
            break;
          }
          case AnimCurve::Kind::Active:
            if (!v.is_boolean()) throw std::runtime_error(kwhere + ": an active value is true or false");
            curve.values.push_back(v.get<bool>() ? 1.0f : 0.0f);
            break;
          case AnimCurve::Kind::Number:
            if (curve.channels == 1) {
              curve.values.push_back(Number(v, kwhere + " value"));
            } else {
              if (!v.is_array() || static_cast<int>(v.size()) != curve.channels)
                throw std::runtime_error(kwhere + ": value must be " + std::to_string(curve.channels) + " numbers");
              for (auto& e : v) curve.values.push_back(Number(e, kwhere + " value"));
            }
            break;
        }
      }
      clip->curves.push_back(std::move(curve));
    }
  }
  if (j.contains("events")) {
    if (!j["events"].is_array()) throw std::runtime_error("\"events\" must be an array");
    for (std::size_t ei = 0; ei < j["events"].size(); ++ei) {
      const auto& ej = j["events"][ei];
      std::string where = "event " + std::to_string(ei + 1);
      if (!ej.is_object() || !ej.contains("time") || !ej.contains("function") || !ej["function"].is_string())
        throw std::runtime_error(where + ": an event is {\"time\": t, \"function\": name(, \"argument\": v)}");
      for (auto& [k, v] : ej.items()) {
        (void)v;
        if (k != "time" && k != "function" && k != "argument")
          throw std::runtime_error(where + ": unknown key '" + k + "'");
      }
      AnimEvent e;
      e.time = Number(ej["time"], where + " time");
      if (e.time < 0) throw std::runtime_error(where + ": time must not be negative");
      e.function = ej["function"].get<std::string>();
      if (ej.contains("argument")) {
        try {
          e.argument = BoxFromJson(ej["argument"]);
        } catch (const BoxError& err) {
          throw std::runtime_error(where + ": " + err.what());
        }
      }
      last = std::max(last, e.time);
      clip->events.push_back(std::move(e));
    }
    std::stable_sort(clip->events.begin(), clip->events.end(),
                     [](const AnimEvent& a, const AnimEvent& b) { return a.time < b.time; });
  }
  clip->length = last;
  if (j.contains("length")) {
    clip->length = Number(j["length"], "\"length\"");
    if (clip->length < last) throw std::runtime_error("\"length\" is shorter than the last key or event");
  }
  return clip;
}

const AnimatorStateDef* AnimatorLayerDef::Find(std::string_view state) const {
  for (auto& s : states)
    if (s.name == state) return &s;
  return nullptr;
}

std::shared_ptr<AnimatorController> AnimatorController::FromJson(const nlohmann::json& j, std::string path,
                                                                 Resources& resources) {
  auto ctrl = std::make_shared<AnimatorController>();
  ctrl->path = std::move(path);
  if (!j.is_object() || !j.contains("layers") || !j["layers"].is_array())
    throw std::runtime_error("a controller must be an object with a \"layers\" array");
  if (j.size() != 1) throw std::runtime_error("a controller has only \"layers\"");
  for (std::size_t li = 0; li < j["layers"].size(); ++li) {
    const auto& lj = j["layers"][li];
    AnimatorLayerDef layer;
    layer.name = "Layer " + std::to_string(li);
    if (!lj.is_object()) throw std::runtime_error("layer " + std::to_string(li) + " must be an object");
    if (lj.contains("name")) {
      if (!lj["name"].is_string())
        throw std::runtime_error("layer " + std::to_string(li) + ": \"name\" must be a string");
      layer.name = lj["name"].get<std::string>();
    }
    std::string where = "layer '" + layer.name + "'";
    for (auto& [k, v] : lj.items()) {
      (void)v;
      if (k != "name" && k != "defaultState" && k != "states")
        throw std::runtime_error(where + ": unknown key '" + k + "'");
    }
    if (!lj.contains("states") || !lj["states"].is_array())
      throw std::runtime_error(where + ": needs a \"states\" array");
    for (const auto& sj : lj["states"]) {
      if (!sj.is_object() || !sj.contains("name") || !sj["name"].is_string() || !sj.contains("clip") ||
          !sj["clip"].is_string())
        throw std::runtime_error(where + ": a state is {\"name\", \"clip\"(, \"loop\", \"speed\")}");
      AnimatorStateDef s;
      s.name = sj["name"].get<std::string>();
      s.nameHash = AnimStringToHash(s.name);
      std::string swhere = where + " state '" + s.name + "'";
      for (auto& [k, v] : sj.items()) {
        (void)v;
        if (k != "name" && k != "clip" && k != "loop" && k != "speed")
          throw std::runtime_error(swhere + ": unknown key '" + k + "'");
      }
      if (layer.Find(s.name)) throw std::runtime_error(swhere + ": defined twice");
      std::string clipPath = sj["clip"].get<std::string>();
      s.clip = resources.Load<AnimationClip>(clipPath);
      if (!s.clip) throw std::runtime_error(swhere + ": clip '" + clipPath + "': " + resources.lastError());
      s.loop = s.clip->loop;
      if (sj.contains("loop")) {
        if (!sj["loop"].is_boolean()) throw std::runtime_error(swhere + ": \"loop\" must be true or false");
        s.loop = sj["loop"].get<bool>();
      }
      if (sj.contains("speed")) s.speed = Number(sj["speed"], swhere + " speed");
      layer.states.push_back(std::move(s));
    }
    if (lj.contains("defaultState")) {
      if (!lj["defaultState"].is_string() || !layer.Find(lj["defaultState"].get<std::string>()))
        throw std::runtime_error(where + ": \"defaultState\" must name one of its states");
      layer.defaultState = lj["defaultState"].get<std::string>();
    } else if (!layer.states.empty()) {
      layer.defaultState = layer.states.front().name;
    }
    ctrl->layers.push_back(std::move(layer));
  }
  return ctrl;
}

void RegisterAnimResources(Resources& resources) {
  Resources* res = &resources;
  resources.RegisterLoader<AnimationClip>({".anim.json"},
                                          [res](const std::filesystem::path& f, const std::string& path) {
                                            return AnimationClip::FromJson(Resources::ReadJsonFile(f), path, res);
                                          });
  resources.RegisterLoader<AnimatorController>(
      {".controller.json"}, [res](const std::filesystem::path& f, const std::string& path) {
        return AnimatorController::FromJson(Resources::ReadJsonFile(f), path, *res);
      });
}

}  // namespace engine
