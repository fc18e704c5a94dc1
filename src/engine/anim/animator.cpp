#include "engine/anim/animator.h"

#include <algorithm>

#include "engine/core/box.h"
#include "engine/core/log.h"
#include "engine/core/type_registry.h"
#include "engine/render/sprite_renderer.h"

namespace engine {

namespace {
// A frame step may pass over many loops of a very short clip; events of more
// passes than this in one step are dropped rather than stalling the frame.
constexpr double kMaxLoopsPerStep = 64;

double WrapLoop(double time, double length) {
  double t = std::fmod(time, length);
  if (t < 0) t += length;
  // The end of a pass shows the clip's last pose, not its first.
  if (t == 0 && time > 0) t = length;
  return t;
}
}  // namespace

void Animator::SetController(std::shared_ptr<AnimatorController> controller) {
  m_Controller = std::move(controller);
  m_Layers.clear();
  if (!m_Controller) return;
  m_Layers.resize(m_Controller->layers.size());
  for (std::size_t i = 0; i < m_Layers.size(); ++i) {
    const AnimatorLayerDef& def = m_Controller->layers[i];
    m_Layers[i].state = def.defaultState.empty() ? nullptr : def.Find(def.defaultState);
  }
}

bool Animator::HasState(int layer, std::string_view state) const {
  if (!m_Controller) return false;
  if (layer < 0) {
    for (auto& l : m_Controller->layers)
      if (l.Find(state)) return true;
    return false;
  }
  return layer < static_cast<int>(m_Controller->layers.size()) && m_Controller->layers[layer].Find(state);
}

void Animator::Play(std::string_view state, int layer, float normalizedTime) {
  const AnimatorStateDef* def = nullptr;
  if (m_Controller) {
    if (layer < 0) {
      for (std::size_t i = 0; i < m_Controller->layers.size() && !def; ++i)
        if ((def = m_Controller->layers[i].Find(state))) layer = static_cast<int>(i);
    } else if (layer < static_cast<int>(m_Controller->layers.size())) {
      def = m_Controller->layers[layer].Find(state);
    }
  }
  if (!def) {
    Log::Warningf("Animator on '{}': no state '{}'{}", gameObject().name(), state,
                  layer >= 0 ? " on layer " + std::to_string(layer) : std::string());
    return;
  }
  Layer& l = m_Layers[static_cast<std::size_t>(layer)];
  bool keep = !std::isfinite(normalizedTime);
  if (keep && l.state == def) return;
  l.state = def;
  l.time = keep ? 0.0 : static_cast<double>(normalizedTime) * def->clip->length;
  l.fireAtStart = true;
  ++l.serial;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) const {
  AnimatorStateInfo info;
  if (layer < 0 || layer >= static_cast<int>(m_Layers.size())) return info;
  const Layer& l = m_Layers[static_cast<std::size_t>(layer)];
  if (!l.state) return info;
  info.name = l.state->name;
  info.shortNameHash = l.state->nameHash;
  info.loop = l.state->loop;
  info.length = l.state->clip->length;
  info.speed = l.state->speed;
  info.normalizedTime = info.length > 0 ? static_cast<float>(l.time / info.length) : 0.0f;
  return info;
}

std::string Animator::currentClipName(int layer) const {
  if (layer < 0 || layer >= static_cast<int>(m_Layers.size()) || !m_Layers[static_cast<std::size_t>(layer)].state)
    return {};
  return m_Layers[static_cast<std::size_t>(layer)].state->clip->name;
}

void Animator::Bind(Layer& layer) {
  layer.bindings.clear();
  layer.boundSerial = layer.serial;
  for (const AnimCurve& c : layer.state->clip->curves) {
    Transform* t = c.path.empty() ? &transform() : transform().Find(c.path);
    if (!t) continue;  // a missing child is left alone, as a missing component is
    Binding b{&c, {}, {}, {}};
    GameObject& go = t->gameObject();
    switch (c.kind) {
      case AnimCurve::Kind::Number:
        if (const AnimPropertyDef* def = FindAnimProperty(c.property)) b.setter = def->bind(go);
        if (!b.setter) continue;
        break;
      case AnimCurve::Kind::Sprite:
        b.renderer = go.GetComponent<SpriteRenderer>();
        if (!b.renderer) continue;
        break;
      case AnimCurve::Kind::Active:
        b.object = &go;
        break;
    }
    layer.bindings.push_back(std::move(b));
  }
}

void Animator::Apply(Layer& layer, double time) {
  const AnimationClip& clip = *layer.state->clip;
  double len = clip.length;
  double t = len <= 0 ? 0.0 : layer.state->loop ? WrapLoop(time, len) : std::clamp(time, 0.0, len);
  float ft = static_cast<float>(t);
  float values[4];
  for (Binding& b : layer.bindings) {
    const AnimCurve& c = *b.curve;
    switch (c.kind) {
      case AnimCurve::Kind::Number:
        c.Sample(ft, values);
        b.setter(values);
        break;
      case AnimCurve::Kind::Sprite:
        if (SpriteRenderer* r = b.renderer.Get()) r->SetSprite(c.sprites[c.KeyAt(ft)]);
        break;
      case AnimCurve::Kind::Active:
        if (GameObject* go = b.object.Get()) {
          bool on = c.values[c.KeyAt(ft)] != 0;
          if (go->activeSelf() != on) go->SetActive(on);
        }
        break;
    }
  }
}

void Animator::Update(float dt) {
  for (std::size_t i = 0; i < m_Layers.size(); ++i) {
    Layer& l = m_Layers[i];
    if (!l.state) continue;
    double from = l.time;
    l.time += static_cast<double>(dt) * m_Speed * l.state->speed;
    bool includeFrom = l.fireAtStart;
    l.fireAtStart = false;
    if (l.boundSerial != l.serial) Bind(l);
    Apply(l, l.time);
    FireEvents(i, from, l.time, includeFrom);
  }
}

void Animator::FireEvents(std::size_t layerIndex, double from, double to, bool includeFrom) {
  Layer& l = m_Layers[layerIndex];
  const AnimatorStateDef* state = l.state;
  std::shared_ptr<AnimationClip> clip = state->clip;  // kept alive if a handler swaps the controller
  if (clip->events.empty()) return;
  const std::uint64_t serial = l.serial;
  const double len = clip->length;
  // Stops the pass once a handler has started another state (or controller).
  auto stillPlaying = [&] {
    return layerIndex < m_Layers.size() && m_Layers[layerIndex].serial == serial && m_Layers[layerIndex].state == state;
  };
  auto hit = [&](double occ, double lo, double hi, bool incLo) {
    return (occ > lo || (incLo && occ == lo)) && occ <= hi;
  };

  if (to >= from) {
    if (!state->loop || len <= 0) {
      double hi = std::min(to, len);
      for (const AnimEvent& e : clip->events) {
        if (!stillPlaying()) return;
        if (hit(e.time, from, hi, includeFrom)) Fire(e, *clip);
      }
      return;
    }
    double kFirst = std::floor(from / len), kLast = std::floor(to / len);
    kFirst = std::max(kFirst, kLast - kMaxLoopsPerStep);
    for (double k = kFirst; k <= kLast; ++k)
      for (const AnimEvent& e : clip->events) {
        if (!stillPlaying()) return;
        if (hit(k * len + e.time, from, to, includeFrom)) Fire(e, *clip);
      }
    return;
  }
  // Playing backwards: events in [to, from), latest first.
  auto hitBack = [&](double occ) { return occ >= to && (occ < from || (includeFrom && occ == from)); };
  if (!state->loop || len <= 0) {
    for (auto it = clip->events.rbegin(); it != clip->events.rend(); ++it) {
      if (!stillPlaying()) return;
      if (hitBack(it->time)) Fire(*it, *clip);
    }
    return;
  }
  double kFirst = std::floor(from / len), kLast = std::floor(to / len);
  kLast = std::max(kLast, kFirst - kMaxLoopsPerStep);
  for (double k = kFirst; k >= kLast; --k)
    for (auto it = clip->events.rbegin(); it != clip->events.rend(); ++it) {
      if (!stillPlaying()) return;
      if (hitBack(k * len + it->time)) Fire(*it, *clip);
    }
}

void Animator::Fire(const AnimEvent& e, const AnimationClip& clip) {
  const TypeRegistry& reg = TypeRegistry::Global();
  bool received = false;
  std::vector<WeakRef<Component>> receivers;
  for (auto& c : gameObject().components())
    if (!c->IsBeingDestroyed() && reg.HasMethod(*c, e.function)) receivers.emplace_back(c.get());
  for (auto& ref : receivers) {
    Component* c = ref.Get();
    if (!c) continue;
    received = true;
    const MethodInfo* m = reg.TypeOf(*c)->FindMethod(e.function);
    try {
      if (m->arity == 0 || !e.argument.has_value()) {
        if (m->arity == 0)
          reg.Invoke(*c, e.function, {});
        else {
          std::any none;
          reg.Invoke(*c, e.function, std::span<const std::any>(&none, 1));
        }
      } else {
        reg.Invoke(*c, e.function, std::span<const std::any>(&e.argument, 1));
      }
    } catch (const BoxError& err) {
      Log::Errorf("Animation event '{}' of clip '{}' on '{}': {}", e.function, clip.name, gameObject().name(),
                  err.what());
    }
  }
  if (!received &&
      std::find(m_WarnedFunctions.begin(), m_WarnedFunctions.end(), e.function) == m_WarnedFunctions.end()) {
    m_WarnedFunctions.push_back(e.function);
    Log::Warningf("Animation event '{}' of clip '{}' has no receiver on '{}'", e.function, clip.name,
                  gameObject().name());
  }
}

void Animator::RegisterType(TypeRegistry& r) {
  r.Register<Animator, Component>("Animator", "anim")
      .Property("controller", &Animator::SetController)
      .Property("speed", &Animator::SetSpeed)
      .Method("Play", &Animator::PlayState)
      .Method("PlayAt", &Animator::PlayStateAt)
      .Method("SetSpeed", &Animator::SetSpeed);
}

void RegisterAnimTypes(TypeRegistry& registry) { Animator::RegisterType(registry); }

}  // namespace engine
