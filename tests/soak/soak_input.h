#pragma once
// Random player input for the soak: taps, drags (held, moved through random
// points, paused while held, released anywhere, off the screen included),
// long presses, waits and, on a touch screen, a second and a third finger
// held at the same time. Gestures are drawn from a seeded engine::Random, so
// a seed gives the same input every time, and are played through the
// engine's ScriptedInput, the path the replays and the test host use.
//
// A run's input is written as a soak input file (JSON, see ToJson), which
// the soak test plays again instead of drawing (ZARN_SOAK_INPUT).

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/math.h"
#include "engine/core/random.h"

namespace engine {
class ScriptedInput;
}

namespace soak {

struct Step {
  enum class Kind { Press, Move, Release, Wait };
  Kind kind = Kind::Wait;
  bool mouse = false;  // the mouse's left button, else a finger
  int finger = 0;
  engine::Vec2 at;     // press: where; move: the end point
  int frames = 1;      // move and wait; press and release take one frame
};

struct Gesture {
  std::string name;  // "tap", "drag", "hold", "wait", "two-finger", "three-finger"
  std::vector<Step> steps;
  int Frames() const;
};

// The frames of the soak's screen and how a gesture's points are drawn.
struct Screen {
  int width = 640;
  int height = 1136;
  bool touch = false;  // a touch screen (fingers, several at once); else the mouse
};

class Generator {
 public:
  Generator(std::uint32_t seed, Screen screen);
  // `targets`: screen points of what the screen offers to touch now (buttons,
  // tappable and draggable objects). About half the presses and a third of
  // the drops aim at one of them, as a player aims at what they see; the
  // rest land anywhere.
  Gesture Next(const std::vector<engine::Vec2>& targets = {});

 private:
  engine::Vec2 Point();         // mostly on the screen, now and then just off it
  engine::Vec2 OnScreenPoint();
  engine::Vec2 Aimed(int percent);  // a target near `percent` of the time, else Point()
  int Frames(int least, int most) { return m_Random.Between(least, most); }
  Gesture Tap();
  Gesture Drag();
  Gesture Hold();
  Gesture Wait();
  Gesture Fingers(int count);

  engine::Random m_Random;
  Screen m_Screen;
  std::vector<engine::Vec2> m_Targets;
};

// Queues the gesture's steps on the scripted input.
void Feed(engine::ScriptedInput& input, const Gesture& gesture);

// One line for a failure message: the gesture's name and steps.
std::string Describe(const Gesture& gesture);

// What a soak run was: the scene, the profile, the seed, the screen and the
// gestures played so far.
struct Run {
  std::string scene;
  std::string profile;  // "fresh" or "unlocked"
  std::uint32_t seed = 0;
  Screen screen;
  std::vector<Gesture> gestures;
};

nlohmann::json ToJson(const Run& run);
// Throws std::runtime_error naming the file and the problem.
Run FromJson(const nlohmann::json& j, const std::string& file);

}  // namespace soak
