#include "engine/tween/tween.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"

namespace engine {

float Evaluate(Ease ease, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  constexpr float c1 = 1.70158f;       // the usual overshoot of the back curves
  constexpr float c2 = c1 * 1.525f;
  constexpr float c3 = c1 + 1;
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return 1 - (1 - t) * (1 - t);
    case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.0f) / 2;
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: return 1 - std::pow(1 - t, 3.0f);
    case Ease::InOutCubic: return t < 0.5f ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3.0f) / 2;
    case Ease::InQuart: return t * t * t * t;
    case Ease::OutQuart: return 1 - std::pow(1 - t, 4.0f);
    case Ease::InOutQuart: return t < 0.5f ? 8 * t * t * t * t : 1 - std::pow(-2 * t + 2, 4.0f) / 2;
    case Ease::InSine: return 1 - std::cos(t * kPi / 2);
    case Ease::OutSine: return std::sin(t * kPi / 2);
    case Ease::InOutSine: return -(std::cos(kPi * t) - 1) / 2;
    case Ease::InBack: return c3 * t * t * t - c1 * t * t;
    case Ease::OutBack: return 1 + c3 * std::pow(t - 1, 3.0f) + c1 * std::pow(t - 1, 2.0f);
    case Ease::InOutBack:
      return t < 0.5f ? (std::pow(2 * t, 2.0f) * ((c2 + 1) * 2 * t - c2)) / 2
                      : (std::pow(2 * t - 2, 2.0f) * ((c2 + 1) * (t * 2 - 2) + c2) + 2) / 2;
    case Ease::OutBounce: {
      constexpr float n1 = 7.5625f, d1 = 2.75f;
      if (t < 1 / d1) return n1 * t * t;
      if (t < 2 / d1) {
        t -= 1.5f / d1;
        return n1 * t * t + 0.75f;
      }
      if (t < 2.5f / d1) {
        t -= 2.25f / d1;
        return n1 * t * t + 0.9375f;
      }
      t -= 2.625f / d1;
      return n1 * t * t + 0.984375f;
    }
  }
  return t;
}

// ---- Tween handle --------------------------------------------------------------

Tween& Tween::SetEase(Ease ease) {
  if (auto* e = m_Owner ? m_Owner->Find(m_Id) : nullptr) e->ease = ease;
  return *this;
}
Tween& Tween::SetDelay(float seconds) {
  if (auto* e = m_Owner ? m_Owner->Find(m_Id) : nullptr) e->delay = std::max(0.0f, seconds);
  return *this;
}
Tween& Tween::SetUnscaled(bool unscaled) {
  if (auto* e = m_Owner ? m_Owner->Find(m_Id) : nullptr) e->unscaled = unscaled;
  return *this;
}
Tween& Tween::OnComplete(std::function<void()> fn) {
  if (auto* e = m_Owner ? m_Owner->Find(m_Id) : nullptr) e->onComplete = std::move(fn);
  return *this;
}
void Tween::Kill(bool complete) {
  auto* e = m_Owner ? m_Owner->Find(m_Id) : nullptr;
  if (!e) return;
  if (complete && e->target) {
    if (!e->started) m_Owner->Start(*e);
    m_Owner->Apply(*e, 1);
  }
  e->done = true;
}
bool Tween::IsActive() const { return m_Owner && m_Owner->Find(m_Id) != nullptr; }

// ---- Tweens ------------------------------------------------------------------------

Tweens::Tweens(Engine& engine) : m_Engine(engine) {
  m_Hook = engine.AddHook(Engine::Phase::Tweens, [this] {
    Advance(m_Engine.time().deltaTime, m_Engine.time().unscaledDeltaTime);
  });
}

Tweens::~Tweens() = default;  // the hook goes with the engine that owns this

Tweens& Tweens::Of() { return Engine::Current().GetSystem<Tweens>(); }

Tween Tweens::Add(Transform& target, Property p, std::uint8_t axes, Vec3 to, float duration) {
  Entry e;
  e.id = m_NextId++;
  e.target = &target;
  e.property = p;
  e.axes = axes;
  e.to = to;
  e.duration = std::max(0.0f, duration);
  m_Entries.push_back(std::move(e));
  return Tween(this, m_Entries.back().id);
}

Tweens::Entry* Tweens::Find(std::uint64_t id) {
  for (auto& e : m_Entries)
    if (e.id == id && !e.done) return &e;
  return nullptr;
}

void Tweens::Start(Entry& e) {
  Transform& t = *e.target;
  e.from = e.property == Property::LocalScale ? t.localScale() : t.localPosition();
  e.started = true;
}

void Tweens::Apply(Entry& e, float fraction) {
  Transform& t = *e.target;
  float k = Evaluate(e.ease, fraction);
  Vec3 cur = e.property == Property::LocalScale ? t.localScale() : t.localPosition();
  auto mix = [&](float a, float b) { return a + (b - a) * k; };
  if (e.axes & X) cur.x = mix(e.from.x, e.to.x);
  if (e.axes & Y) cur.y = mix(e.from.y, e.to.y);
  if (e.axes & Z) cur.z = mix(e.from.z, e.to.z);
  if (e.property == Property::LocalScale) t.SetLocalScale(cur);
  else t.SetLocalPosition(cur);
}

int Tweens::KillTweensOf(const Transform& target, bool complete) {
  int n = 0;
  for (auto& e : m_Entries)
    if (!e.done && e.target.Get() == &target) {
      Tween(this, e.id).Kill(complete);
      ++n;
    }
  return n;
}

std::size_t Tweens::activeCount() const {
  return static_cast<std::size_t>(std::count_if(m_Entries.begin(), m_Entries.end(), [](const Entry& e) {
    return !e.done && e.target;
  }));
}

void Tweens::Advance(float dt, float unscaledDt) {
  // Completion callbacks may add tweens; those start advancing next frame.
  const std::size_t n = m_Entries.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (m_Entries[i].done) continue;
    if (!m_Entries[i].target) {
      m_Entries[i].done = true;  // the target went: the tween goes with it
      continue;
    }
    Entry& e = m_Entries[i];
    float step = e.unscaled ? unscaledDt : dt;
    if (e.delay > 0) {
      e.delay -= step;
      if (e.delay > 0) continue;
      step = -e.delay;  // the part of this frame after the delay
      e.delay = 0;
    }
    if (!e.started) Start(e);
    e.elapsed += step;
    float fraction = e.duration > 0 ? e.elapsed / e.duration : 1;
    Apply(e, std::min(fraction, 1.0f));
    if (fraction >= 1) {
      e.done = true;
      if (e.onComplete) {
        auto fn = std::move(m_Entries[i].onComplete);
        fn();
      }
    }
  }
  std::erase_if(m_Entries, [](const Entry& e) { return e.done; });
}

}  // namespace engine
