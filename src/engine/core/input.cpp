#include "engine/core/input.h"

#include <algorithm>

namespace engine {

void Input::FeedTouchDown(int fingerId, Vec2 position) { m_PendingTouches.push_back({PendingTouch::Down, fingerId, position}); }
void Input::FeedTouchMove(int fingerId, Vec2 position) { m_PendingTouches.push_back({PendingTouch::Move, fingerId, position}); }
void Input::FeedTouchUp(int fingerId, Vec2 position, bool canceled) {
  m_PendingTouches.push_back({canceled ? PendingTouch::Cancel : PendingTouch::Up, fingerId, position});
}

void Input::FeedMouseMove(Vec2 position) {
  m_PendingMouse = position;
  if (m_MouseAsTouch && m_FeedLeftHeld) FeedTouchMove(0, position);
}

void Input::FeedMouseButton(int button, bool down) {
  if (!Valid(button)) return;
  m_PendingButtons.emplace_back(button, down);
  if (button == 0) {
    bool was = m_FeedLeftHeld;
    m_FeedLeftHeld = down;
    if (!m_MouseAsTouch || was == down) return;
    if (down) FeedTouchDown(0, m_PendingMouse);
    else FeedTouchUp(0, m_PendingMouse);
  }
}

void Input::FeedMouseWheel(Vec2 delta) { m_PendingWheel += delta; }
void Input::FeedKey(KeyCode key, bool down) { m_PendingKeys.emplace_back(key, down); }

void Input::ApplyTouch(const PendingTouch& p, float now) {
  auto it = std::find_if(m_Touches.begin(), m_Touches.end(), [&](const Touch& t) { return t.fingerId == p.fingerId; });
  switch (p.kind) {
    case PendingTouch::Down: {
      if (it != m_Touches.end() && it->phase != TouchPhase::Ended && it->phase != TouchPhase::Canceled) return;
      if (!m_MultiTouch && p.fingerId != 0 &&
          std::any_of(m_Touches.begin(), m_Touches.end(), [](const Touch& t) {
            return t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled;
          }))
        return;  // with multi-touch off only the first finger counts
      Touch t;
      t.fingerId = p.fingerId;
      t.position = t.rawPosition = p.position;
      t.phase = TouchPhase::Began;
      if (it != m_Touches.end()) *it = t;
      else m_Touches.push_back(t);
      m_TouchLastTime[p.fingerId] = now;
      break;
    }
    case PendingTouch::Move:
      if (it == m_Touches.end() || it->phase == TouchPhase::Ended || it->phase == TouchPhase::Canceled) return;
      it->deltaPosition += p.position - it->position;
      it->position = p.position;
      if (it->phase != TouchPhase::Began) it->phase = TouchPhase::Moved;
      break;
    case PendingTouch::Up:
    case PendingTouch::Cancel:
      if (it == m_Touches.end() || it->phase == TouchPhase::Ended || it->phase == TouchPhase::Canceled) return;
      it->deltaPosition += p.position - it->position;
      it->position = p.position;
      it->phase = p.kind == PendingTouch::Up ? TouchPhase::Ended : TouchPhase::Canceled;
      break;
  }
}

void Input::BeginFrame(float now) {
  // A touch that ended is reported in the frame it ends and is gone after.
  std::erase_if(m_Touches, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
  for (Touch& t : m_Touches) {
    t.deltaPosition = {};
    t.phase = TouchPhase::Stationary;
  }
  // A touch that begins and ends between two frames is still seen beginning:
  // its end is kept for the next frame.
  std::vector<PendingTouch> later;
  for (const PendingTouch& p : m_PendingTouches) {
    auto it = std::find_if(m_Touches.begin(), m_Touches.end(), [&](const Touch& t) { return t.fingerId == p.fingerId; });
    bool begunThisFrame = it != m_Touches.end() && it->phase == TouchPhase::Began;
    if (!later.empty() && std::any_of(later.begin(), later.end(), [&](auto& l) { return l.fingerId == p.fingerId; })) {
      later.push_back(p);
    } else if ((p.kind == PendingTouch::Up || p.kind == PendingTouch::Cancel) && begunThisFrame) {
      it->position = p.position;
      later.push_back(p);
    } else {
      ApplyTouch(p, now);
    }
  }
  m_PendingTouches = std::move(later);
  for (Touch& t : m_Touches) {
    auto last = m_TouchLastTime.find(t.fingerId);
    t.deltaTime = last == m_TouchLastTime.end() ? 0 : now - last->second;
    m_TouchLastTime[t.fingerId] = now;
  }

  m_MousePosition = m_PendingMouse;
  m_Wheel = m_PendingWheel;
  m_PendingWheel = {};
  m_MouseDown.fill(false);
  m_MouseUp.fill(false);
  for (auto [b, down] : m_PendingButtons) {
    auto i = static_cast<std::size_t>(b);
    if (down && !m_MouseHeld[i]) m_MouseDown[i] = true;
    if (!down && m_MouseHeld[i]) m_MouseUp[i] = true;
    m_MouseHeld[i] = down;
  }
  m_PendingButtons.clear();

  m_KeysDown.clear();
  m_KeysUp.clear();
  for (auto [k, down] : m_PendingKeys) {
    if (down && !m_KeysHeld.contains(k)) {
      m_KeysDown.insert(k);
      m_KeysHeld.insert(k);
    } else if (!down && m_KeysHeld.contains(k)) {
      m_KeysUp.insert(k);
      m_KeysHeld.erase(k);
    }
  }
  m_PendingKeys.clear();
}

void Input::ReleaseAll() {
  for (auto& t : m_Touches)
    if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled)
      m_PendingTouches.push_back({PendingTouch::Cancel, t.fingerId, t.position});
  for (int b = 0; b < kMouseButtons; ++b)
    if (m_MouseHeld[static_cast<std::size_t>(b)]) m_PendingButtons.emplace_back(b, false);
  m_FeedLeftHeld = false;
  for (KeyCode k : m_KeysHeld) m_PendingKeys.emplace_back(k, false);
}

float Input::GetAxisRaw(std::string_view axis) const {
  auto held = [&](KeyCode a, KeyCode b) { return GetKey(a) || GetKey(b); };
  if (axis == "Horizontal")
    return (held(KeyCode::RightArrow, KeyCode::D) ? 1.0f : 0.0f) - (held(KeyCode::LeftArrow, KeyCode::A) ? 1.0f : 0.0f);
  if (axis == "Vertical")
    return (held(KeyCode::UpArrow, KeyCode::W) ? 1.0f : 0.0f) - (held(KeyCode::DownArrow, KeyCode::S) ? 1.0f : 0.0f);
  return 0;
}

bool Input::GetButtonDown(std::string_view button) const {
  if (button == "Submit") return GetKeyDown(KeyCode::Return) || GetKeyDown(KeyCode::Space);
  if (button == "Cancel") return GetKeyDown(KeyCode::Escape);
  return false;
}

}  // namespace engine
