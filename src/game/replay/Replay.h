#pragma once
// Replays: a scripted play of the game from a file, for the solution of each
// shipped level and for reproducing a player's steps. See docs/replays.md.
//
// A replay runs inside the normal frame loop: input steps are handed to the
// engine's ScriptedInput, waits count frames or game time, and expectations
// are checked at the end of a frame, after its updates (optionally waiting up
// to `within` seconds for them to come true). The first failed expectation
// stops the replay with a message naming the file, the step and what was
// found.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/math.h"

namespace engine {
class Engine;
}

namespace replay {

struct Target {
  std::optional<engine::Vec2> point;  // screen pixels, origin bottom-left
  std::string object;                 // name or "Parent/Child" path
};

struct Step {
  enum class Kind { Tap, Press, Release, Drag, WaitFrames, WaitSeconds, Expect };
  enum class Check { Active, Inactive, State, Won, Scene };
  Kind kind = Kind::WaitFrames;
  Target at, to;         // at: tap, press, drag start; to: drag end
  int frames = 1;        // drag duration or wait
  float seconds = 0;     // wait
  // "device": as finger 0 or as the mouse; unset, finger 0 where the
  // screen has touch and the mouse's left button where it has not.
  std::optional<bool> mouse;
  Check check = Check::Active;
  std::string subject;   // object path, level id or scene name
  std::string machine;   // state checks
  std::string value;     // expected state
  float within = 0;      // seconds an expectation may take to come true
  std::string text;      // the step as written, for messages
};

struct Replay {
  std::string file;
  std::string name;
  std::vector<Step> steps;
  // The random source's seed for the run ("seed"); 0 when the file gives none.
  std::uint32_t seed = 0;

  // Throws std::runtime_error naming the file, the step and the problem,
  // for bad and hostile files alike (too deep, numbers out of range, two
  // kinds in one step).
  static Replay Parse(const nlohmann::json& j, const std::string& file);
  static Replay Load(const std::string& path);
};

// Runs a replay in an engine, one frame at a time.
class ReplayRunner {
 public:
  enum class Status { Running, Passed, Failed };

  ReplayRunner(engine::Engine& engine, Replay replay);
  ~ReplayRunner();
  ReplayRunner(const ReplayRunner&) = delete;
  ReplayRunner& operator=(const ReplayRunner&) = delete;

  Status status() const { return m_Status; }
  const std::string& failure() const { return m_Failure; }
  std::size_t stepIndex() const { return m_Index; }
  // When set, the engine is asked to quit once the replay ends.
  void SetQuitWhenDone(bool quit) { m_QuitWhenDone = quit; }

  // Advances the replay; installed as a hook after each frame's updates and
  // late updates, so that checks see this frame's scene load started.
  void Advance();

 private:
  bool Evaluate(const Step& s, std::string& found) const;
  void Fail(const std::string& why);
  void Finish(Status s);

  engine::Engine& m_Engine;
  Replay m_Replay;
  std::size_t m_Index = 0;
  bool m_StepStarted = false;
  std::uint64_t m_WaitUntilFrame = 0;
  std::uint64_t m_IdleFrame = 0;
  float m_WaitUntilTime = 0;
  Status m_Status = Status::Running;
  std::string m_Failure;
  bool m_QuitWhenDone = false;
  int m_Hook = 0;
};

}  // namespace replay
