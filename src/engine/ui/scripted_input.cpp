#include "engine/ui/scripted_input.h"

#include <algorithm>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/physics2d.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace engine {

ScriptedInput& ScriptedInput::Tap(const Target& at, Device device, int finger) {
  Press(at, device, finger);
  return Release(device, finger);
}

ScriptedInput& ScriptedInput::Press(const Target& at, Device device, int finger) {
  m_Ops.push_back(Op{Kind::Press, device, finger, at});
  return *this;
}

ScriptedInput& ScriptedInput::Release(Device device, int finger) {
  m_Ops.push_back(Op{Kind::Release, device, finger, {}});
  return *this;
}

ScriptedInput& ScriptedInput::MoveTo(const Target& to, int frames, Device device, int finger) {
  m_Ops.push_back(Op{Kind::Move, device, finger, to, std::max(frames, 1)});
  return *this;
}

ScriptedInput& ScriptedInput::Drag(const Target& from, const Target& to, int frames, Device device, int finger) {
  Press(from, device, finger);
  MoveTo(to, frames, device, finger);
  return Release(device, finger);
}

ScriptedInput& ScriptedInput::Wait(int frames) {
  if (frames > 0) m_Ops.push_back(Op{Kind::Wait, Device::Finger, 0, {}, frames});
  return *this;
}

void ScriptedInput::FeedDown(Device d, int finger, Vec2 p) {
  Input& in = m_Engine.input();
  if (d == Device::Mouse) {
    in.FeedMouseMove(p);
    in.FeedMouseButton(0, true);
  } else {
    in.FeedTouchDown(finger, p);
  }
  m_Positions[Key(d, finger)] = p;
}

void ScriptedInput::FeedMove(Device d, int finger, Vec2 p) {
  Input& in = m_Engine.input();
  if (d == Device::Mouse)
    in.FeedMouseMove(p);
  else
    in.FeedTouchMove(finger, p);
  m_Positions[Key(d, finger)] = p;
}

void ScriptedInput::FeedUp(Device d, int finger, Vec2 p) {
  Input& in = m_Engine.input();
  if (d == Device::Mouse) {
    in.FeedMouseMove(p);
    in.FeedMouseButton(0, false);
  } else {
    in.FeedTouchUp(finger, p);
  }
}

std::optional<Vec2> ScriptedInput::Resolve(const Target& t) const {
  if (t.point) return t.point;
  return ScreenPointOf(t.object);
}

void ScriptedInput::BeforeFrame() {
  if (m_Ops.empty()) return;
  Op& op = m_Ops.front();
  auto last = [&] {
    auto it = m_Positions.find(Key(op.device, op.finger));
    return it == m_Positions.end() ? (op.device == Device::Mouse ? m_Engine.input().MousePosition() : Vec2{})
                                   : it->second;
  };
  switch (op.kind) {
    case Kind::Press:
      if (auto p = Resolve(op.target)) FeedDown(op.device, op.finger, *p);
      m_Ops.pop_front();
      break;
    case Kind::Release:
      FeedUp(op.device, op.finger, last());
      m_Ops.pop_front();
      break;
    case Kind::Move: {
      if (op.done == 0) {
        auto p = Resolve(op.target);
        if (!p) {
          m_Ops.pop_front();
          break;
        }
        op.target.point = p;  // the end point stays where it was when the move began
        op.from = last();
      }
      ++op.done;
      FeedMove(op.device, op.finger, Vec2::Lerp(op.from, *op.target.point, static_cast<float>(op.done) / op.frames));
      if (op.done >= op.frames) m_Ops.pop_front();
      break;
    }
    case Kind::Wait:
      if (++op.done >= op.frames) m_Ops.pop_front();
      break;
  }
}

void ScriptedInput::StepFrames(int frames, float dt) {
  for (int i = 0; i < frames; ++i) {
    BeforeFrame();
    m_Engine.input().BeginFrame(m_Engine.time().unscaledTime + dt);
    m_Engine.Step(dt);
  }
}

namespace {
bool MatchesPath(GameObject& go, const std::vector<std::string_view>& parts) {
  Transform* t = &go.transform();
  for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
    if (!t || t->gameObject().name() != *it) return false;
    t = t->parent();
  }
  return true;
}
}  // namespace

GameObject* ScriptedInput::FindObject(std::string_view nameOrPath) {
  Engine* e = Engine::TryCurrent();
  if (!e || nameOrPath.empty()) return nullptr;
  std::vector<std::string_view> parts;
  for (std::size_t start = 0; start <= nameOrPath.size();) {
    std::size_t slash = nameOrPath.find('/', start);
    if (slash == std::string_view::npos) slash = nameOrPath.size();
    parts.push_back(nameOrPath.substr(start, slash - start));
    start = slash + 1;
  }
  GameObject* found = nullptr;
  e->ForEachObject([&](GameObject& go) {
    if (!found && go.activeInHierarchy() && !go.IsBeingDestroyed() && MatchesPath(go, parts)) found = &go;
  });
  return found;
}

std::optional<Vec2> ScriptedInput::ScreenPointOf(std::string_view nameOrPath) {
  GameObject* go = FindObject(nameOrPath);
  if (!go) {
    Log::Errorf("ScriptedInput: no active object '{}'", nameOrPath);
    return std::nullopt;
  }
  if (auto* rect = dynamic_cast<RectTransform*>(&go->transform())) {
    Vec3 corners[4];
    rect->GetWorldCorners(corners);
    const Vec3 centre = (corners[0] + corners[2]) * 0.5f;
    Canvas* canvas = go->GetComponentInParent<Canvas>();
    const Camera* cam = canvas ? canvas->eventCamera() : nullptr;
    return cam ? cam->WorldToScreenPoint(centre).xy() : centre.xy();
  }
  const Camera* cam = Camera::main();
  if (!cam) {
    Log::Errorf("ScriptedInput: no main camera to aim at '{}'", nameOrPath);
    return std::nullopt;
  }
  Vec3 world = go->transform().position();
  if (auto* col = go->GetComponent<Collider2D>()) world = Vec3(col->bounds().center(), world.z);
  return cam->WorldToScreenPoint(world).xy();
}

}  // namespace engine
