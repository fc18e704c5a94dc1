#pragma once
// The input state of one frame. The host (SDL events) or a scripted source
// (tests, replays) feeds raw events between frames; BeginFrame() turns what
// was fed into this frame's state.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };
enum class TouchType { Direct, Indirect, Stylus };

struct Touch {
  int fingerId = 0;
  Vec2 position;
  Vec2 rawPosition;
  Vec2 deltaPosition;
  float deltaTime = 0;
  int tapCount = 1;
  TouchPhase phase = TouchPhase::Began;
  TouchType type = TouchType::Direct;
  float pressure = 1;
};

enum class KeyCode : int {
  None = 0,
  Escape, Return, Space, Tab, Backspace, Delete,
  UpArrow, DownArrow, LeftArrow, RightArrow,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
  Count
};

class Input {
 public:
  static constexpr int kMouseButtons = 3;

  // ---- feeding (between frames) -------------------------------------------
  // Screen positions are in pixels with the origin at the bottom-left corner.
  void FeedTouchDown(int fingerId, Vec2 position);
  void FeedTouchMove(int fingerId, Vec2 position);
  void FeedTouchUp(int fingerId, Vec2 position, bool canceled = false);
  void FeedMouseMove(Vec2 position);
  void FeedMouseButton(int button, bool down);
  void FeedMouseWheel(Vec2 delta);
  void FeedKey(KeyCode key, bool down);

  // Applies what was fed since the last call; `now` is the frame's unscaled time.
  void BeginFrame(float now);
  // Forgets every held key, button and touch (focus loss).
  void ReleaseAll();

  // ---- reading (during a frame) --------------------------------------------
  int TouchCount() const { return static_cast<int>(m_Touches.size()); }
  const Touch& GetTouch(int index) const { return m_Touches.at(static_cast<std::size_t>(index)); }
  const std::vector<Touch>& Touches() const { return m_Touches; }

  Vec2 MousePosition() const { return m_MousePosition; }
  Vec2 MouseScrollDelta() const { return m_Wheel; }
  bool GetMouseButton(int b) const { return Valid(b) && m_MouseHeld[static_cast<std::size_t>(b)]; }
  bool GetMouseButtonDown(int b) const { return Valid(b) && m_MouseDown[static_cast<std::size_t>(b)]; }
  bool GetMouseButtonUp(int b) const { return Valid(b) && m_MouseUp[static_cast<std::size_t>(b)]; }

  bool GetKey(KeyCode k) const { return m_KeysHeld.contains(k); }
  bool GetKeyDown(KeyCode k) const { return m_KeysDown.contains(k); }
  bool GetKeyUp(KeyCode k) const { return m_KeysUp.contains(k); }

  // Navigation axes "Horizontal" and "Vertical" (arrow keys and WASD, -1..1)
  // and buttons "Submit" (return, space) and "Cancel" (escape).
  float GetAxisRaw(std::string_view axis) const;
  bool GetButtonDown(std::string_view button) const;

  // ---- settings -------------------------------------------------------------
  bool TouchSupported() const { return m_TouchSupported; }
  void SetTouchSupported(bool v) { m_TouchSupported = v; }
  bool MousePresent() const { return m_MousePresent; }
  void SetMousePresent(bool v) { m_MousePresent = v; }
  bool MultiTouchEnabled() const { return m_MultiTouch; }
  void SetMultiTouchEnabled(bool v) { m_MultiTouch = v; }
  // When true (the desktop default) the left mouse button also acts as finger
  // 0, so the game sees a phone's touches.
  bool MouseAsTouch() const { return m_MouseAsTouch; }
  void SetMouseAsTouch(bool v) { m_MouseAsTouch = v; }

 private:
  struct PendingTouch {
    enum Kind { Down, Move, Up, Cancel } kind;
    int fingerId;
    Vec2 position;
  };
  static bool Valid(int b) { return b >= 0 && b < kMouseButtons; }
  void ApplyTouch(const PendingTouch& p, float now);

  std::vector<Touch> m_Touches;
  std::vector<PendingTouch> m_PendingTouches;
  std::unordered_map<int, float> m_TouchLastTime;
  Vec2 m_MousePosition, m_PendingMouse, m_Wheel, m_PendingWheel;
  std::array<bool, kMouseButtons> m_MouseHeld{}, m_MouseDown{}, m_MouseUp{};
  std::vector<std::pair<int, bool>> m_PendingButtons;
  std::unordered_set<KeyCode> m_KeysHeld, m_KeysDown, m_KeysUp;
  std::vector<std::pair<KeyCode, bool>> m_PendingKeys;
  bool m_TouchSupported = false;
  bool m_MousePresent = true;
  bool m_MultiTouch = true;
  bool m_MouseAsTouch = true;
  bool m_FeedLeftHeld = false;  // left button as fed so far, ahead of BeginFrame
};

}  // namespace engine
